/*
 * Formats the current time, converted by localtime_r into a local struct so that no static buffer
 * is shared.
 */
#include "engine/local_time.h"

#include <ctime>

std::string FormatLocalTime(const char* format)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, format, &local);
    return buffer;
}
