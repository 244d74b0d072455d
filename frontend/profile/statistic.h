#pragma once
// Named counters that the game's hooks raise and the statistics screen and achievement
// scripts read. There is one list for the whole process: every profile object sees it, so a
// participant's profile received over the network has no statistics of its own.
#include "platform/object.h"

#include <string>
#include <vector>

class TStatistic : public TObject {
public:
    std::string Name;
    float Value = 0;
};

// In the order the statistics were first set.
std::vector<Ref<TStatistic>>& StatisticList();
