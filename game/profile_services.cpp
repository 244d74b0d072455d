#include "game/profile_services.h"

TGameProfileServices& GameProfileServices()
{
    static TGameProfileServices services;
    return services;
}

TRankPerks RankPerksOf(const TNetworkClient* participant)
{
    const auto& perks = GameProfileServices().RankPerks;
    if (participant && perks)
        if (auto found = perks(*participant)) return *found;
    return {};
}

void IncreaseLocalStat(const std::string& name, float amount)
{
    if (const auto& increase = GameProfileServices().IncreaseStat) increase(name, amount);
}
