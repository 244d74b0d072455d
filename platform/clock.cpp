#include "platform/clock.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {
struct TClock {
    std::mutex mutex;
    std::function<int64_t()> source;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

TClock& Clock()
{
    static TClock clock;
    return clock;
}
}  // namespace

int64_t MilliSecs()
{
    TClock& clock = Clock();
    std::unique_lock lock(clock.mutex);
    if (clock.source) {
        auto source = clock.source;
        lock.unlock();
        return source();
    }
    lock.unlock();
    auto elapsed = std::chrono::steady_clock::now() - clock.start;
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

void SetClockSource(std::function<int64_t()> source)
{
    TClock& clock = Clock();
    std::lock_guard lock(clock.mutex);
    clock.source = std::move(source);
}

void Delay(int milliseconds)
{
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
