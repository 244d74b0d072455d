// The profile as it travels inside a participant's record: rank, equipped slots and the
// stat points spent. Values from peers are held to what a real profile can hold.
#include "frontend/profile/profile.h"
#include "frontend/profile/profile_slots.h"
#include "platform/stream.h"
#include "world/items/equipped_item.h"

#include <algorithm>
#include <array>

namespace {

// Bytes reckoned for each slot record when LoadState checks the length before reading.
constexpr int64_t SLOT_RECORD_BYTES = 14;
constexpr int STAT_COUNT = 8;

// The order here is the order of the stat bytes in the stream. SaveState and LoadState both walk
// it, so reordering it on one side alone would mix up the stats.
std::array<int32_t TProfile::*, STAT_COUNT> StatFields()
{
    return {&TProfile::StatHealth,      &TProfile::StatSpeed,       &TProfile::StatDamage, &TProfile::StatAmmoCapacity,
            &TProfile::StatRateOfFire, &TProfile::StatReloadSpeed, &TProfile::StatXP,     &TProfile::StatPrice};
}

// Clamps before narrowing: 300 becomes 255, where a bare cast would wrap to 44.
uint8_t ByteOf(int32_t value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

void TProfile::SaveState(TStream& stream) const
{
    stream.WriteByte(ByteOf(Rank));
    const std::size_t slots = std::min<std::size_t>(Items.size(), 255);
    stream.WriteByte(static_cast<uint8_t>(slots));
    // A null slot is written as a default record, so the later slots keep their index.
    for (std::size_t i = 0; i < slots; ++i) (Items[i] ? *Items[i] : TEquippedItem()).Save(stream);
    for (auto field : StatFields()) stream.WriteByte(ByteOf(this->*field));
}

// Everything is read into locals first, so a stream that throws midway leaves the profile
// unchanged.
void TProfile::LoadState(TStream& stream)
{
    const int32_t rank = stream.ReadByte();
    const int32_t count = stream.ReadByte();
    // With 3 slots, 3 * 14 + 8 = 50 bytes must still follow.
    if (stream.Size() - stream.Pos() < count * SLOT_RECORD_BYTES + STAT_COUNT) throw TStreamReadException();

    std::vector<Ref<TEquippedItem>> slots;
    for (int32_t i = 0; i < count; ++i) {
        auto slot = std::make_shared<TEquippedItem>();
        slot->Load(stream);
        // Surplus slots are read but dropped, so that the stat bytes behind them line up; missing
        // ones are filled with empty records below.
        if (i < PROFILE_SLOT_COUNT) slots.push_back(slot);
    }
    while (static_cast<int32_t>(slots.size()) < PROFILE_SLOT_COUNT) slots.push_back(std::make_shared<TEquippedItem>());
    std::array<int32_t, STAT_COUNT> stats{};
    for (auto& stat : stats) stat = stream.ReadByte();

    Rank = std::clamp(rank, 0, MAX_RANK);
    Items = std::move(slots);
    const auto fields = StatFields();
    for (int i = 0; i < STAT_COUNT; ++i) this->*fields[i] = std::clamp(stats[i], 0, MAX_STATS);
}

// Leaves XP alone, so a later AddXP would work the rank out from XP again.
void TProfile::SetParticipantRank(int32_t rank) { Rank = std::clamp(rank, 0, MAX_RANK); }
