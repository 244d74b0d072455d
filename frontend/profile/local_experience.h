#pragma once
// Experience the local player earns during a game. The rank arithmetic is the profile's; what
// a new rank shows and tells the session (the banner with the perk, "rankup.wav", the rank
// announcement in packet 20) belongs to the in-game state, which fills in RankUpHooks().
#include <cstdint>
#include <functional>
#include <string>

class TProfile;

struct TRankUpHooks {
    std::function<void(int32_t rank, const std::string& perkText)> RankUp;
};
TRankUpHooks& RankUpHooks();

// Nothing while the local participant has no avatar, or for a negative amount. Otherwise the
// profile's AddXP, and one rank-up for the rank it ends at, however many ranks one gain passed.
void AddLocalPlayerXP(TProfile& profile, int32_t amount);
// Hands the profile's current rank and that rank's perk text to the rank-up hook.
void RankUpLocalPlayer(const TProfile& profile);
