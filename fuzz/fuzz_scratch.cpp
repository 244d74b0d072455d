/*
 * Gives the process a temporary working folder that is deleted at exit, and a way to abort with a
 * message.
 */
#include "fuzz_scratch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

std::filesystem::path& ScratchPath()
{
    static std::filesystem::path path;
    return path;
}

void RemoveScratchFolder()
{
    std::error_code ignored;
    // The error_code form reports failure without throwing, which matters in an exit handler.
    if (!ScratchPath().empty()) std::filesystem::remove_all(ScratchPath(), ignored);
}

}  // namespace

void EnterScratchFolder()
{
    static const bool entered = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "drovask-fuzz-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern then holds the real path.
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        ScratchPath() = pattern;
        std::filesystem::current_path(ScratchPath());
        // ScratchPath's static was built before this registration, so it is destroyed only after
        // the handler has run.
        std::atexit(RemoveScratchFolder);
        return true;
    }();
    (void)entered;
}

void FuzzCheckFailed(const char* what)
{
    std::fprintf(stderr, "Harness check failed: %s\n", what);
    std::abort();
}
