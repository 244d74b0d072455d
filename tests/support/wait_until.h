#pragma once
// Waiting for something another process does, on the real clock.
#include <chrono>
#include <functional>
#include <thread>

inline void PauseFor(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Checks the condition every quarter second until it holds; false once timeoutMs have passed.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        PauseFor(250);
    }
    return true;
}
