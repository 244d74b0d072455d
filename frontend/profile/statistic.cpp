#include "frontend/profile/statistic.h"

std::vector<Ref<TStatistic>>& StatisticList()
{
    static std::vector<Ref<TStatistic>> list;
    return list;
}
