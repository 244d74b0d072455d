#include "frontend/profile/statistic.h"

std::vector<Ref<TStatistic>>& StatisticList()
{
    // Never destroyed: the exit hooks save the profile, statistics included, after static
    // objects are gone.
    static auto* list = new std::vector<Ref<TStatistic>>();
    return *list;
}
