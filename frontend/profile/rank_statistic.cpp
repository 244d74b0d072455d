/*
 * Parses the rank table and keeps, for each rank, the combined effect of the entries up to it.
 * LoadStats turns lines into entries through ParseRankLine and hands them to SetRankStatisticList,
 * which swaps the table and rebuilds the cache in one go. Table and cache are shared by the whole
 * process. Changing an entry in place does not reach the cache until the next rebuild.
 */
#include "frontend/profile/rank_statistic.h"

#include "engine/text_format.h"
#include "frontend/profile/profile.h"
#include "platform/stream.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

namespace {

constexpr int32_t RANK_COUNT = TProfile::MAX_RANK + 1;

// Built tells a cache that was never filled from one made out of an empty table.
struct TRankCache {
    std::array<Ref<TRankStatistic>, RANK_COUNT> Ranks;
    bool Built = false;
};

TRankCache& RankCache()
{
    static TRankCache cache;
    return cache;
}

void RebuildRankCache()
{
    auto& cache = RankCache();
    // Each rank gets a new object, accumulated from the whole table.
    for (int32_t rank = 0; rank < RANK_COUNT; ++rank) cache.Ranks[rank] = AccumulatedRankStatistic(rank);
    cache.Built = true;
}

// One table line as an entry; null for a line that makes none.
Ref<TRankStatistic> ParseRankLine(const std::string& line)
{
    // For example "5,health,1.1" makes an entry of rank 5 whose HealthModifier is 1.1 and whose
    // other multipliers stay 1.0.
    const auto parts = SplitString(line, ',', false);
    if (parts.size() != 3) return nullptr;
    const std::string& key = parts[1];
    const std::string lowerKey = ToLower(key);
    if (lowerKey == "none") return nullptr;

    auto entry = TRankStatistic::CreateDefault(TextToInt(parts[0]), key);
    const float value = static_cast<float>(TextToDouble(parts[2]));
    // A key that matches none of these names an extra perk: it is kept as spelled and its value is
    // ignored.
    if (lowerKey == "ammocapacity") entry->AmmoCapacityModifier = value;
    else if (lowerKey == "health") entry->HealthModifier = value;
    else if (lowerKey == "speed") entry->SpeedModifier = value;
    else if (lowerKey == "rateoffire") entry->RateOfFireModifier = value;
    else if (lowerKey == "reloadspeed") entry->ReloadSpeedModifier = value;
    else if (lowerKey == "damage") entry->DamageModifier = value;
    else if (lowerKey == "price") entry->PriceModifier = value;
    else if (lowerKey == "credits") entry->Credits = static_cast<int32_t>(std::trunc(TextToDouble(parts[2])));
    else if (lowerKey == "xp") entry->XPModifier = value;
    else entry->ExtraModifiers.push_back(key);
    return entry;
}

}  // namespace

namespace {

std::vector<Ref<TRankStatistic>>& RankTable()
{
    static std::vector<Ref<TRankStatistic>> table;
    return table;
}

}  // namespace

const std::vector<Ref<TRankStatistic>>& RankStatisticList() { return RankTable(); }

void SetRankStatisticList(std::vector<Ref<TRankStatistic>> entries)
{
    // The table must be replaced first, because the rebuild reads it.
    RankTable() = std::move(entries);
    RebuildRankCache();
}

Ref<TRankStatistic> TRankStatistic::CreateDefault(int32_t rank, const std::string& key)
{
    auto statistic = std::make_shared<TRankStatistic>();
    // Needed because a new object's multipliers are 0, which would wipe out every product they
    // enter.
    statistic->ResetDefault();
    statistic->Rank = rank;
    statistic->Modifier = key;
    return statistic;
}

// Rank and Modifier are left as they are.
void TRankStatistic::ResetDefault()
{
    AmmoCapacityModifier = HealthModifier = SpeedModifier = RateOfFireModifier = 1.0f;
    DamageModifier = PriceModifier = ReloadSpeedModifier = XPModifier = 1.0f;
    Credits = 0;
    ExtraModifiers.clear();
}

// Multipliers compound while credits add up: two entries of 1.1 health and 1 credit each raise a
// default target to 1.21 and 2. Extra perks named twice stay in the list twice.
void TRankStatistic::AddToStatistic(TRankStatistic& target) const
{
    target.AmmoCapacityModifier *= AmmoCapacityModifier;
    target.HealthModifier *= HealthModifier;
    target.SpeedModifier *= SpeedModifier;
    target.RateOfFireModifier *= RateOfFireModifier;
    target.DamageModifier *= DamageModifier;
    target.PriceModifier *= PriceModifier;
    target.ReloadSpeedModifier *= ReloadSpeedModifier;
    target.XPModifier *= XPModifier;
    target.Credits += Credits;
    target.ExtraModifiers.insert(target.ExtraModifiers.end(), ExtraModifiers.begin(), ExtraModifiers.end());
}

std::string TRankStatistic::GetDescription() const
{
    // Matched without regard to case, as in ParseRankLine; an unknown key is shown in its own
    // spelling.
    const std::string key = ToLower(Modifier);
    if (key == "ammocapacity") return FloatToPercent(AmmoCapacityModifier) + "% Ammo Capacity";
    if (key == "health") return FloatToPercent(HealthModifier) + "% Health";
    if (key == "speed") return FloatToPercent(SpeedModifier) + "% Speed";
    if (key == "rateoffire") return FloatToPercent(RateOfFireModifier) + "% Rate of Fire";
    if (key == "reloadspeed") return FloatToPercent(ReloadSpeedModifier) + "% Reload Speed";
    if (key == "damage") return FloatToPercent(DamageModifier) + "% Damage";
    if (key == "price") return FloatToPercent(PriceModifier) + "% Price";
    // An experience multiplier is a perk of the table like the others, not a named perk.
    if (key == "xp") return FloatToPercent(XPModifier) + "% XP";
    if (key == "credits") return '+' + std::to_string(Credits) + " Stat Points";
    if (key == "none") return "No Perks";
    return Modifier + " Available";
}

std::string TRankStatistic::FloatToPercent(float value)
{
    // Rounds the size down, so 1.259 shows as 125. Only values above zero get the plus sign, so
    // zero shows as "-0".
    const double percent = std::floor(std::fabs(static_cast<double>(value)) * 100.0);
    return (value > 0 ? '+' : '-') + std::to_string(static_cast<int64_t>(percent));
}

void TRankStatistic::LoadStats(const std::string& path)
{
    std::string text;
    if (!LoadText(path, text)) return;
    std::vector<Ref<TRankStatistic>> entries;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line = Trim(line);
        // Comes after the trim, so indented comments are skipped too; the empty test protects
        // line[0].
        if (line.empty() || line[0] == ';') continue;
        if (auto entry = ParseRankLine(line)) entries.push_back(entry);
    }
    // A readable file without a single usable line still replaces the table, leaving it empty.
    SetRankStatisticList(std::move(entries));
}

Ref<TRankStatistic> ExactRankStatistic(int32_t rank)
{
    // Returns the table's own entry, shared with the caller.
    for (const auto& entry : RankStatisticList())
        if (entry->Rank == rank) return entry;
    return TRankStatistic::CreateDefault(rank, "none");
}

// With 1.1 health entries at ranks 1 and 3, rank 2 gets 1.1 and rank 3 gets 1.21. The rank is not
// clamped here.
Ref<TRankStatistic> AccumulatedRankStatistic(int32_t rank)
{
    auto statistic = TRankStatistic::CreateDefault(rank);
    for (const auto& entry : RankStatisticList())
        if (entry->Rank <= rank) entry->AddToStatistic(*statistic);
    return statistic;
}

// The reference points into the cache, and a rebuild replaces the object behind it, so it should
// not be kept across a table load.
const TRankStatistic& CachedRankStatistic(int32_t rank)
{
    // Only needed when a rank is asked for before any table was set.
    if (!RankCache().Built) RebuildRankCache();
    return *RankCache().Ranks[std::clamp(rank, 0, RANK_COUNT - 1)];
}
