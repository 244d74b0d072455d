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

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>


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

// How a test's X server runs.
struct TXServerOptions {
    std::string Screen = "640x480x24";  // Xvfb's width x height x depth
    // As on a headless machine: the server resets when its last client leaves. A test's server
    // otherwise runs on, since a test that checks for a display (open, close) and then opens its
    // window would meet the server in the middle of a reset.
    bool ResetsWhenIdle = false;
    // A folder where the server keeps its screen as a file (black, without a cursor, until
    // something is drawn) and the trail of its clients' comings and goings, which a test reads
    // without being one of its clients.
    std::string Folder{};
};

// An X server of its own on a free display number, ended with the object.
class TPrivateXServer {
public:
    bool Start(const std::string& screen = "640x480x24") { return Start(TXServerOptions{.Screen = screen}); }
    bool Start(const TXServerOptions& options)
    {
        for (int n = 150; n < 250; ++n) {
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (FileType(socket) != FILETYPE_NONE || FileType("/tmp/.X" + std::to_string(n) + "-lock") != FILETYPE_NONE)
                continue;
            // The server ends with this process even when it dies without its destructors: a
            // left-over server would keep the test runner's output open, and the runner waiting.
            // Tests side by side may pick the same number, each in a process namespace of its
            // own, where the lock's pid means nothing: the server itself says on its standard
            // output (-displayfd) once it serves the display, and one that finds it taken ends
            // without a word.
            std::vector<std::string> command = {"setpriv", "--pdeathsig", "TERM", "--"};
            if (!options.Folder.empty()) {
                // The trail (audit level 4 names each client that comes and goes) is the server's
                // standard error.
                trailFile_ = options.Folder + "/clients.log";
                screenFile_ = options.Folder + "/Xvfb_screen0";
                command.insert(command.end(), {"sh", "-c", "trail=$1; shift; exec \"$@\" 2>\"$trail\"", "sh", trailFile_});
            }
            command.insert(command.end(), {"Xvfb", ':' + std::to_string(n), "-screen", "0", options.Screen, "-nolisten",
                                           "tcp", "-displayfd", "1"});
            if (!options.ResetsWhenIdle) command.push_back("-noreset");
            if (!options.Folder.empty())
                command.insert(command.end(), {"-fbdir", options.Folder, "-br", "-nocursor", "-audit", "4"});
            server_ = TProcess::Create(command);
            if (!server_) return false;
            std::string served;
            if (server_->ReadOutputLine(served) && served == std::to_string(n)) {
                display_ = ':' + std::to_string(n);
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

    // Whether anything is drawn on the screen kept in its folder (a window shows).
    bool ScreenShowsAnything() const
    {
        std::ifstream file(screenFile_, std::ios::binary);
        // The screen is an XWD image: a header of big-endian 32-bit fields, the colour table,
        // then the pixels.
        std::vector<unsigned char> header(100);
        if (!file.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()))) return false;
        auto field = [&](int index) {
            const unsigned char* at = &header[static_cast<std::size_t>(index) * 4];
            return static_cast<std::size_t>(at[0]) << 24 | static_cast<std::size_t>(at[1]) << 16 |
                   static_cast<std::size_t>(at[2]) << 8 | at[3];
        };
        constexpr int HEADER_SIZE = 0, HEIGHT = 5, BYTES_PER_LINE = 12, COLOURS = 19;
        constexpr std::size_t COLOUR_SIZE = 12;
        file.seekg(static_cast<std::streamoff>(field(HEADER_SIZE) + field(COLOURS) * COLOUR_SIZE));
        std::vector<char> pixels(field(BYTES_PER_LINE) * field(HEIGHT));
        if (!file.read(pixels.data(), static_cast<std::streamsize>(pixels.size()))) return false;
        return std::any_of(pixels.begin(), pixels.end(), [](char byte) { return byte != 0; });
    }

    // Whether, by its trail so far, every client the server had left it at some point: a
    // server that resets when idle did then.
    bool LostEveryClient() const
    {
        std::ifstream trail(trailFile_);
        std::set<std::string> connected;
        for (std::string line; std::getline(trail, line);) {
            // "AUDIT: <time>: <server pid>: client 3 connected from local host ( ... )",
            // "AUDIT: <time>: <server pid>: client 3 disconnected".
            const std::size_t at = line.find(": client ");
            if (at == std::string::npos) continue;
            std::istringstream words(line.substr(at + 2));
            std::string client, number, what;
            words >> client >> number >> what;
            if (what == "connected") connected.insert(number);
            if (what == "disconnected" && connected.erase(number) == 1 && connected.empty()) return true;
        }
        return false;
    }

private:
    std::shared_ptr<TProcess> server_;
    std::string display_;
    std::string screenFile_;
    std::string trailFile_;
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
// ours to free, so leak checking skips what this thread allocates while GL is in use. Without
// leak checking it does nothing, so a guard no code reads is expected.
class [[maybe_unused]] TDriverAllocations {
public:
#if defined(DROVASK_TEST_ASAN)
    TDriverAllocations() { __lsan_disable(); }
    ~TDriverAllocations() { __lsan_enable(); }
#endif
};

