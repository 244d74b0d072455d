/*
 * Keeps the player's coins, named statistics and equipped items. Coins are two running totals,
 * picked up and spent, from which the balance is worked out on demand. Statistics are found by
 * name, ignoring letter case. A usergroup check that empties a slot leads to an autosave.
 */
#include "frontend/profile/profile.h"

#include "engine/core/game_engine.h"
#include "engine/core/session_flags.h"
#include "engine/log.h"
#include "frontend/profile/profile_slots.h"
#include "frontend/profile/statistic.h"
#include "platform/text.h"
#include "world/items/equipped_item.h"
#include "world/items/item.h"

#include <algorithm>
#include <limits>

// Callers add in 64 bits and come here to be held to the 32-bit range: 2147483647 plus 5 stays
// 2147483647.
int32_t SaturatedInt(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

bool ProfileSavingDisabled()
{
    return ServerFlag == 1 || (GameEngine && GameEngine->_configFile->Game_IsServer == 1);
}

TProfile::TProfile()
{
    for (int32_t slot = 0; slot < PROFILE_SLOT_COUNT; ++slot) Items.push_back(std::make_shared<TEquippedItem>());
}

void TProfile::AddCoins(int32_t amount)
{
    PickedUpCoins = SaturatedInt(int64_t{PickedUpCoins} + amount);
}

void TProfile::SpendCoins(int32_t amount)
{
    // A negative amount spends, a positive one gives back. With 100 picked up and 30 spent, -20
    // leaves a balance of 50 and 20 one of 90; -100 stops at 100 spent, a balance of 0.
    SpentCoins = std::min(SaturatedInt(int64_t{SpentCoins} - amount), PickedUpCoins);
    Log("Profile coins changed by " + std::to_string(amount) + " to " + std::to_string(Coins()) + ".", 3);
}

int32_t TProfile::Coins() const
{
    return SaturatedInt(std::max<int64_t>(0, int64_t{PickedUpCoins} - SpentCoins));
}

void TProfile::SetStat(const std::string& name, float value)
{
    auto& list = StatisticList();
    for (const auto& statistic : list) {
        if (EqualsIgnoreCase(statistic->Name, name)) {
            statistic->Value = value;
            return;
        }
    }
    auto statistic = std::make_shared<TStatistic>();
    statistic->Name = name;
    statistic->Value = value;
    list.push_back(statistic);
}

void TProfile::IncStat(const std::string& name, float amount)
{
    // An unknown name reads as 0, so the first increase creates the statistic with that amount.
    SetStat(name, GetStat(name) + amount);
}

float TProfile::GetStat(const std::string& name) const
{
    for (const auto& statistic : StatisticList())
        if (EqualsIgnoreCase(statistic->Name, name)) return statistic->Value;
    return 0.0f;
}

bool TProfile::ValidateForUsergroup(const std::vector<std::string>& usergroups)
{
    bool emptied = false;
    for (auto& slot : Items) {
        if (!slot || !slot->Item || slot->Item->Settings_Usergroup.empty()) continue;
        const std::string group = ToLower(slot->Item->Settings_Usergroup);
        const bool member = std::any_of(usergroups.begin(), usergroups.end(),
                                        [&](const std::string& each) { return ToLower(each) == group; });
        if (member) continue;
        // Replaced by an empty entry, not by null, just as the constructor fills the slots.
        slot = std::make_shared<TEquippedItem>();
        emptied = true;
    }
    // Saved once, after all slots are checked.
    if (emptied && ServerFlag != 1) AutoSave();
    return !emptied;
}

void TProfile::AutoSave()
{
    Log("Autosaving profile after significant change.", 3);
    if (!AutoSaveLocation.empty()) Save(AutoSaveLocation);
}
