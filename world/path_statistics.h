#pragma once
// Path-search figures: the per-frame counters, cleared as each pass of the world update
// (TMap::Update) begins (the server status window shows the last pass's search time), and the
// running total of search time.
#include <cstdint>

extern int32_t PathSearchCount;      // completed searches this frame
extern float PathSearchTime;         // milliseconds (with fractions) spent in completed searches this frame
extern int32_t PathSearchFailures;   // failed searches this frame
extern int64_t TotalPathSearchTime;  // milliseconds of every search, early failures included

void ClearFramePathStatistics();
