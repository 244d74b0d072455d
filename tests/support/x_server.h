#pragma once
// A private Xvfb server for tests that draw through the real OpenGL device, with the pieces
// such a test needs around it.
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "platform/process.h"

// GCC says AddressSanitizer is on by __SANITIZE_ADDRESS__, clang 14 only by __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define DROVASK_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DROVASK_TEST_ASAN 1
#endif
#endif
#if defined(DROVASK_TEST_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>


inline bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        if (FileType(folders.substr(start, end - start) + "/" + program) == FILETYPE_FILE) return true;
        start = end + 1;
    }
    return false;
}

// An X server of its own on a free display number, ended with the object.
class TPrivateXServer {
public:
    // screen: Xvfb's width x height x depth.
    bool Start(const std::string& screen = "640x480x24")
    {
        for (int n = 150; n < 250; ++n) {
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (FileType(socket) != FILETYPE_NONE || FileType("/tmp/.X" + std::to_string(n) + "-lock") != FILETYPE_NONE)
                continue;
            // No reset when the last client leaves: a test that checks for a display (open, close)
            // and then opens its window would otherwise meet the server in the middle of one.
            // The server ends with this process even when it dies without its destructors: a
            // left-over server would keep the test runner's output open, and the runner waiting.
            // Tests side by side may pick the same number, each in a process namespace of its
            // own, where the lock's pid means nothing: the server itself says on its standard
            // output (-displayfd) once it serves the display, and one that finds it taken ends
            // without a word.
            server_ = TProcess::Create({"setpriv", "--pdeathsig", "TERM", "--", "Xvfb", ":" + std::to_string(n),
                                        "-screen", "0", screen, "-nolisten", "tcp", "-noreset", "-displayfd", "1"});
            if (!server_) return false;
            std::string served;
            if (server_->ReadOutputLine(served) && served == std::to_string(n)) {
                display_ = ":" + std::to_string(n);
                return true;
            }
            server_->Terminate();
            server_.reset();
        }
        return false;
    }
    ~TPrivateXServer()
    {
        if (server_) server_->Terminate();
    }
    const std::string& Display() const { return display_; }

private:
    std::shared_ptr<TProcess> server_;
    std::string display_;
};

// Sets an environment variable for the object's life.
class TScopedEnv {
public:
    TScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~TScopedEnv()
    {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A private X server as this process's display for the object's life, for a test that shows
// native GUI windows: Reason() says why it cannot ("" when it can).
class TPrivateDisplay {
public:
    TPrivateDisplay()
    {
        if (!OnPath("Xvfb")) {
            reason_ = "needs Xvfb";
        } else if (!server_.Start()) {
            reason_ = "no X server could be started";
        } else {
            display_.emplace("DISPLAY", server_.Display());
            if (!DisplayAvailable()) reason_ = "this process already decided it has no display";
        }
    }
    const std::string& Reason() const { return reason_; }

private:
    TPrivateXServer server_;
    std::optional<TScopedEnv> display_;
    std::string reason_;
};

// The system's GL driver keeps a few blocks until it is unloaded at exit; they are not
// ours to free, so leak checking skips what this thread allocates while GL is in use.
class TDriverAllocations {
public:
#if defined(DROVASK_TEST_ASAN)
    TDriverAllocations() { __lsan_disable(); }
    ~TDriverAllocations() { __lsan_enable(); }
#endif
};

