/*
 * Defines the path-search figures; the per-frame reset leaves TotalPathSearchTime running.
 */
#include "world/path_statistics.h"

int32_t PathSearchCount = 0;
float PathSearchTime = 0;
int32_t PathSearchFailures = 0;
int64_t TotalPathSearchTime = 0;

void ClearFramePathStatistics()
{
    PathSearchCount = 0;
    PathSearchTime = 0;
    PathSearchFailures = 0;
}
