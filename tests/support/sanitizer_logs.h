#pragma once
// The sanitizer reports of the programs a test starts, written to files in a folder of the
// test's own instead of being mixed into their output, so the test can ask whether a program
// ended without a word from them. Programs started while the object lives write there.
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "support/x_server.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Every report written so far into the folder.
inline std::vector<std::string> SanitizerReports(const std::filesystem::path& folder)
{
    std::vector<std::string> reports;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("sanitizer", 0) == 0) reports.push_back(LoadText(entry.path().string()));
    return reports;
}

// Programs started while the object lives report into the folder.
class TSanitizerLogs {
public:
    explicit TSanitizerLogs(const std::filesystem::path& folder) : logPath_("log_path=" + (folder / "sanitizer").string()) {}

private:
    static std::string Inherited(const char* name) { return std::getenv(name) ? std::getenv(name) : ""; }

    std::string logPath_;
    TScopedEnv asan_{"ASAN_OPTIONS", Inherited("ASAN_OPTIONS") + ":" + logPath_};
    TScopedEnv ubsan_{"UBSAN_OPTIONS", "print_stacktrace=1:" + logPath_};
    TScopedEnv lsan_{"LSAN_OPTIONS", "print_suppressions=0:suppressions=" DROVASK_TEST_SUPPORT_DIR "/system_library_leaks.supp"};
};
