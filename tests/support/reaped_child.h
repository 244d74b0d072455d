#pragma once
// Whether a child process has been reaped, asked without waiting for it ourselves (which would
// reap it): its entry leaves /proc only then, while a zombie keeps one.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

// True as soon as the child is reaped; false when it is still there after timeoutMs.
inline bool ChildReapedWithin(int pid, int timeoutMs)
{
    const std::filesystem::path entry = "/proc/" + std::to_string(pid);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::filesystem::exists(entry)) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
