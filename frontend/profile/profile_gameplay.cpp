/*
 * Answers questions about a participant's avatar from the TProfile attached to that participant.
 * It assigns the same three GameProfileServices() hooks as WireProfileIntoGame, so whichever runs
 * later supplies the lambdas, with the same answers either way. Nothing is cached: each call finds
 * the profile again through ProfileOf and works out its result anew.
 */
#include "frontend/profile/profile_gameplay.h"

#include "frontend/profile/profile.h"
#include "frontend/profile/rank_statistic.h"
#include "game/profile_services.h"
#include "net/network_client.h"
#include "world/items/equipped_item.h"

namespace {

const TProfile* ProfileOf(const TNetworkClient& participant)
{
    // Null for a missing profile or one of another type, which the callers turn into an empty
    // answer. The pointer is borrowed, so it is used only within the call.
    return dynamic_cast<const TProfile*>(participant._profile.get());
}

}  // namespace

void WireProfileForGameplay()
{
    auto& services = GameProfileServices();
    services.RankPerks = [](const TNetworkClient& participant) -> std::optional<TRankPerks> {
        const TProfile* profile = ProfileOf(participant);
        if (!profile) return std::nullopt;
        const auto stats = profile->GetRankStats();
        TRankPerks perks;
        perks.PriceModifier = stats->PriceModifier;
        perks.ExtraModifiers = stats->ExtraModifiers;
        perks.HealthModifier = stats->HealthModifier;
        perks.SpeedModifier = stats->SpeedModifier;
        perks.AmmoCapacityModifier = stats->AmmoCapacityModifier;
        perks.RateOfFireModifier = stats->RateOfFireModifier;
        perks.ReloadSpeedModifier = stats->ReloadSpeedModifier;
        perks.DamageModifier = stats->DamageModifier;
        return perks;
    };
    services.Loadout = [](const TNetworkClient& participant) -> std::optional<TProfileLoadout> {
        const TProfile* profile = ProfileOf(participant);
        if (!profile) return std::nullopt;
        // Either weapon is null when no enabled item names one that can be found; the loadout is
        // returned all the same.
        return TProfileLoadout{profile->GetStartingWeapon(), profile->GetStartingWeaponModifier(),
                               profile->GetStartingArmour()};
    };
    services.EquippedItems = [](const TNetworkClient& participant) -> std::vector<Ref<TEquippedItem>> {
        const TProfile* profile = ProfileOf(participant);
        return profile ? profile->Items : std::vector<Ref<TEquippedItem>>();
    };
}
