#include "engine/crash/debugger_frames.h"

#include "engine/crash/safe_text.h"

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Everything the handler needs, made at preparation and never freed.
struct TDebuggerCommand {
    std::vector<std::string> Words;
    std::vector<char*> Argv;
};
TDebuggerCommand* command = nullptr;
char outputBuffer[4096];
char debuggerLineBuffer[2048];

int64_t MillisecondsNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Copies the debugger's stack lines ("#0 ...") from its output; its other chatter stays out.
class TFrameLineFilter {
public:
    explicit TFrameLineFilter(int fd) : fd_(fd), line_(debuggerLineBuffer, sizeof(debuggerLineBuffer)) {}
    void Take(const char* bytes, ssize_t count)
    {
        for (ssize_t i = 0; i < count; ++i) {
            if (bytes[i] != '\n') {
                line_.Append(bytes[i]);
                continue;
            }
            if (line_.Text()[0] == '#') WriteText(fd_, line_.Append('\n'));
            line_.Clear();
        }
    }

private:
    int fd_;
    TSafeText line_;
};

}  // namespace

std::string FindDebugger()
{
    const char* path = std::getenv("PATH");
    const std::string folders = path && path[0] ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/gdb";
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

void PrepareDebuggerFrames(const std::string& debugger)
{
    if (debugger.empty()) {
        command = nullptr;
        return;
    }
    auto* prepared = new TDebuggerCommand;
    prepared->Words = {debugger, "--batch", "--nx", "-q", "-p", std::to_string(getpid()), "-ex", "bt"};
    for (auto& word : prepared->Words) prepared->Argv.push_back(word.data());
    prepared->Argv.push_back(nullptr);
    // A replaced command stays allocated: a handler on another thread may still read it.
    command = prepared;
}

void WriteDebuggerFrames(int fd)
{
    if (!command) return;
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) return;
    // Where the kernel lets only a process's ancestors trace it, the debugger is let in.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const pid_t child = _Fork();
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        execve(command->Argv[0], command->Argv.data(), environ);
        _exit(127);
    }
    close(output[1]);
    if (child < 0) {
        close(output[0]);
        return;
    }
    fcntl(output[0], F_SETFL, O_NONBLOCK);
    WriteText(fd, "\nStack With Parameters:\n");
    TFrameLineFilter filter(fd);
    const int64_t deadline = MillisecondsNow() + DEBUGGER_TIME_LIMIT_MS;
    bool ended = false;
    while (!ended) {
        for (ssize_t count; (count = read(output[0], outputBuffer, sizeof(outputBuffer))) > 0;) filter.Take(outputBuffer, count);
        int status = 0;
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended && MillisecondsNow() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ended = true;
        }
        const timespec pause{0, 20 * 1000 * 1000};
        if (!ended) nanosleep(&pause, nullptr);
    }
    for (ssize_t count; (count = read(output[0], outputBuffer, sizeof(outputBuffer))) > 0;) filter.Take(outputBuffer, count);
    close(output[0]);
}
