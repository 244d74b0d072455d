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

class TNetworkClient;

struct TRankPerks {
    float PriceModifier = 1.0f;
    std::vector<std::string> ExtraModifiers;
};

struct TGameProfileServices {
    // The perks of the rank in the participant's profile; nothing without a profile.
    std::function<std::optional<TRankPerks>(const TNetworkClient& participant)> RankPerks;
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
void IncreaseLocalStat(const std::string& name, float amount);
