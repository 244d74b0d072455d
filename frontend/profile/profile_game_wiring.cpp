/*
 * Fills the game layer's hooks so that game code gets profile data through plain calls. The hooks
 * that take a participant read that participant's own profile and answer with nullopt or an empty
 * list when it is not a TProfile; statistics and XP go to EngineProfile() instead and are dropped
 * while there is none. The lambdas capture nothing and look up their objects at each call, so the
 * wiring keeps no profile or game state alive.
 */
#include "frontend/profile/profile_game_wiring.h"

#include "engine/core/engine_services.h"
#include "frontend/profile/achievement.h"
#include "frontend/profile/engine_profile.h"
#include "frontend/profile/local_experience.h"
#include "frontend/profile/profile.h"
#include "frontend/profile/profile_slots.h"
#include "frontend/profile/rank_statistic.h"
#include "game/game_state.h"
#include "game/profile_services.h"
#include "game/profile_slot_flags.h"
#include "net/network_client.h"
#include "world/items/equipped_item.h"

void WireProfileIntoGame()
{
    auto& services = GameProfileServices();
    services.RankPerks = [](const TNetworkClient& participant) -> std::optional<TRankPerks> {
        // The cast gives null both for a missing profile and for one of another type.
        const auto* profile = dynamic_cast<const TProfile*>(participant._profile.get());
        if (!profile) return std::nullopt;
        // Worked out afresh on each call with the limits already applied; XPModifier and Credits
        // are not passed on.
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
    // A new avatar's starting equipment and the items it wears.
    services.Loadout = [](const TNetworkClient& participant) -> std::optional<TProfileLoadout> {
        const auto* profile = dynamic_cast<const TProfile*>(participant._profile.get());
        if (!profile) return std::nullopt;
        return TProfileLoadout{profile->GetStartingWeapon(), profile->GetStartingWeaponModifier(),
                               profile->GetStartingArmour()};
    };
    services.EquippedItems = [](const TNetworkClient& participant) -> std::vector<Ref<TEquippedItem>> {
        const auto* profile = dynamic_cast<const TProfile*>(participant._profile.get());
        // Copies the list but shares the items, and keeps the entries of slots that are switched
        // off.
        return profile ? profile->Items : std::vector<Ref<TEquippedItem>>();
    };
    services.IncreaseStat = [](const std::string& name, float amount) {
        if (const auto& profile = EngineProfile()) profile->IncStat(name, amount);
    };
    services.SendAchievementStat = SendAchievementStat;
    EngineServices().Profile.CreateAchievement = CreateAchievement;
    services.AddXP = [](int32_t amount) {
        if (const auto& profile = EngineProfile()) AddLocalPlayerXP(*profile, amount);
    };
    RankUpHooks().RankUp = [](int32_t rank, const std::string& perkText) {
        if (TGameState* state = CurrentGameState()) state->RankUp(rank, perkText);
    };
    // Reads the switches at call time, so a change to them counts from the next query on.
    ProfileSlotFlagsSource() = [] { return ProfileSlotFlags; };
}
