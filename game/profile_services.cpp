/*
 * Holds the profile callbacks in one shared table and wraps three of them, so that callers need
 * not test for an unset entry or a null participant.
 */
#include "game/profile_services.h"

TGameProfileServices& GameProfileServices()
{
    static TGameProfileServices services;
    return services;
}

TRankPerks RankPerksOf(const TNetworkClient* participant)
{
    const auto& perks = GameProfileServices().RankPerks;
    // An unset service, a null participant and an empty answer all end in the default perks.
    if (participant && perks)
        if (auto found = perks(*participant)) return *found;
    return {};
}

std::optional<TProfileLoadout> ProfileLoadoutOf(const TNetworkClient* participant)
{
    const auto& loadout = GameProfileServices().Loadout;
    if (participant && loadout) return loadout(*participant);
    return std::nullopt;
}

void IncreaseLocalStat(const std::string& name, float amount)
{
    if (const auto& increase = GameProfileServices().IncreaseStat) increase(name, amount);
}
