/*
 * Tells elapsed milliseconds since the shared TClock was first used, or whatever a replacement
 * source reports. The atomic flag lets readers skip the mutex while no source is installed; the
 * mutex guards the source itself.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {
struct TClock {
    std::mutex mutex;
    std::function<int64_t()> source;
    // Read without the lock so the common case (no replacement) costs no more than the clock.
    std::atomic<bool> replaced{false};
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

TClock& Clock()
{
    static TClock clock;
    return clock;
}

int64_t SteadyMilliSecs(const TClock& clock)
{
    auto elapsed = std::chrono::steady_clock::now() - clock.start;
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}
}  // namespace

int64_t MilliSecs()
{
    TClock& clock = Clock();
    if (!clock.replaced.load(std::memory_order_acquire)) return SteadyMilliSecs(clock);
    std::unique_lock lock(clock.mutex);
    // The source may have been removed between the flag check and the lock; the steady clock then
    // answers.
    if (clock.source) {
        // Calling a copy after unlocking lets the source call SetClockSource without deadlocking.
        auto source = clock.source;
        lock.unlock();
        return source();
    }
    lock.unlock();
    return SteadyMilliSecs(clock);
}

double PreciseMilliSecs()
{
    TClock& clock = Clock();
    // A replacement source gives whole milliseconds; the steady clock keeps fractions, such as 1.5
    // where MilliSecs returns 1.
    if (clock.replaced.load(std::memory_order_acquire)) return static_cast<double>(MilliSecs());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - clock.start).count();
}

void SetClockSource(std::function<int64_t()> source)
{
    TClock& clock = Clock();
    std::lock_guard lock(clock.mutex);
    // Tested before the move below, which would leave source unspecified. An empty function
    // restores the steady clock.
    clock.replaced.store(static_cast<bool>(source), std::memory_order_release);
    clock.source = std::move(source);
}

void Delay(int milliseconds)
{
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
