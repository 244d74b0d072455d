#pragma once
// What gameplay needs of the player profiles, which live in the front end: a participant's
// rank perks (the price factor and the named perks that objects may ask for), the local
// profile's statistics and achievements, and its experience. The front end fills these in at
// start-up; until then every rank has no perks (factor 1.0), nothing is counted and no
// experience is earned.
#include "script/runtime_value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TEquippedItem;
class TNetworkClient;
class TWeapon;

struct TRankPerks {
    float PriceModifier = 1.0f;
    std::vector<std::string> ExtraModifiers;
    // Factors of the avatar and its weapons.
    float HealthModifier = 1.0f;
    float SpeedModifier = 1.0f;
    float AmmoCapacityModifier = 1.0f;
    float RateOfFireModifier = 1.0f;
    float ReloadSpeedModifier = 1.0f;
    float DamageModifier = 1.0f;
};

// What a participant's equipped items give a new avatar.
struct TProfileLoadout {
    Ref<TWeapon> Weapon;    // none for no starting weapon
    Ref<TWeapon> Modifier;  // none for no starting modifier
    float Armour = 0;       // times 100
};

struct TGameProfileServices {
    // The perks of the rank in the participant's profile; nothing without a profile.
    std::function<std::optional<TRankPerks>(const TNetworkClient& participant)> RankPerks;
    // The starting equipment of the participant's profile; nothing without a profile.
    std::function<std::optional<TProfileLoadout>(const TNetworkClient& participant)> Loadout;
    // The items equipped in the participant's three loadout slots (null for an empty slot);
    // empty without a profile.
    std::function<std::vector<Ref<TEquippedItem>>(const TNetworkClient& participant)> EquippedItems;
    // Adds to a named statistic of the local profile ("player::spawn_count").
    std::function<void(const std::string& name, float amount)> IncreaseStat;
    // Hands a game event to the local profile's achievements, before the game mode sees it.
    std::function<void(const std::string& event, const std::vector<TRuntimeValue>& arguments)> SendAchievementStat;
    // Experience for the local player: nothing without an avatar or for a negative amount.
    std::function<void(int32_t amount)> AddXP;
};

TGameProfileServices& GameProfileServices();

// The perks of the participant's rank; no perks and factor 1.0 without a profile service.
TRankPerks RankPerksOf(const TNetworkClient* participant);
// The participant's starting equipment; nothing without a profile service or profile.
std::optional<TProfileLoadout> ProfileLoadoutOf(const TNetworkClient* participant);
void IncreaseLocalStat(const std::string& name, float amount);
