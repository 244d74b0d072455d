/*
 * Holds the one statistics object the overlay reads, made on first use with its zero defaults,
 * until a caller installs another in its place.
 */
#include "engine/console/console_statistics.h"

namespace {

std::shared_ptr<TConsoleStatistics>& Slot()
{
    static std::shared_ptr<TConsoleStatistics> statistics = std::make_shared<TConsoleStatistics>();
    return statistics;
}

}  // namespace

TConsoleStatistics& ConsoleStatistics()
{
    return *Slot();
}

void SetConsoleStatistics(std::shared_ptr<TConsoleStatistics> statistics)
{
    Slot() = statistics ? std::move(statistics) : std::make_shared<TConsoleStatistics>();
}
