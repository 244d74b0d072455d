/*
 * Adds earned experience to the profile and, when AddXP reports a new rank, passes that rank on
 * through a replaceable hook.
 */
#include "frontend/profile/local_experience.h"

#include "frontend/profile/profile.h"
#include "frontend/profile/rank_statistic.h"
#include "world/objects/object_services.h"

TRankUpHooks& RankUpHooks()
{
    static TRankUpHooks hooks;
    return hooks;
}

void AddLocalPlayerXP(TProfile& profile, int32_t amount)
{
    if (!LocalAvatarExists() || amount < 0) return;
    if (profile.AddXP(amount)) RankUpLocalPlayer(profile);
}

void RankUpLocalPlayer(const TProfile& profile)
{
    const int32_t rank = profile.CurrentRank();
    const std::string perkText = TProfile::GetRankStatistics(rank, 1, 1)->GetDescription();
    // With no hook set nothing is announced, though the profile has already taken the experience.
    if (const auto& rankUp = RankUpHooks().RankUp) rankUp(rank, perkText);
}
