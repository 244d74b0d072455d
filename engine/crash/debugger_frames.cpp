#include "engine/crash/debugger_frames.h"

#include "engine/crash/safe_text.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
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
// The argument after "-p": the crashed thread's id, written by the handler.
char threadWord[24];
char outputBuffer[4096];
char debuggerLineBuffer[2048];
char framesBuffer[256 * 1024];

int64_t MillisecondsNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Keeps the debugger's stack lines ("#0 ...") from its output; its other chatter stays out.
// The frames down to the signal's are the handler's own, waiting for the debugger, and are
// dropped; the first such mark counts, since a later one belongs to an earlier signal.
class TFrameLineFilter {
public:
    TFrameLineFilter() : line_(debuggerLineBuffer, sizeof(debuggerLineBuffer)), frames_(framesBuffer, sizeof(framesBuffer)) {}
    void Take(const char* bytes, ssize_t count)
    {
        for (ssize_t i = 0; i < count; ++i) {
            if (bytes[i] != '\n') {
                line_.Append(bytes[i]);
                continue;
            }
            if (line_.Text()[0] == '#') Keep();
            line_.Clear();
        }
    }
    const TSafeText& Frames() const { return frames_; }

private:
    void Keep()
    {
        if (!signalSeen_ && std::strstr(line_.Text(), "<signal handler called>")) {
            signalSeen_ = true;
            frames_.Clear();
            return;
        }
        frames_.Append(line_.Text()).Append('\n');
    }

    TSafeText line_;
    TSafeText frames_;
    bool signalSeen_ = false;
};

void DrainInto(int pipe, TFrameLineFilter& filter)
{
    for (ssize_t count; (count = read(pipe, outputBuffer, sizeof(outputBuffer))) > 0;) filter.Take(outputBuffer, count);
}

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
    // No symbol server is asked: a crash report stays on this machine until the player sends it.
    prepared->Words = {debugger, "--batch", "--nx", "-q", "-iex", "set debuginfod enabled off",
                       "-ex", "bt " + std::to_string(DEBUGGER_FRAME_LIMIT), "-p"};
    for (auto& word : prepared->Words) prepared->Argv.push_back(word.data());
    prepared->Argv.push_back(threadWord);
    prepared->Argv.push_back(nullptr);
    // A replaced command stays allocated: a handler on another thread may still read it.
    command = prepared;
}

void WriteDebuggerFrames(int fd)
{
    if (!command) return;
    TSafeText thread(threadWord, sizeof(threadWord));
    thread.AppendDecimal(static_cast<uint64_t>(gettid()));
    int output[2], go[2];
    if (pipe2(output, O_CLOEXEC) != 0) return;
    if (pipe2(go, O_CLOEXEC) != 0) {
        close(output[0]);
        close(output[1]);
        return;
    }
    const pid_t child = _Fork();
    if (child == 0) {
        // The debugger starts once this process has let it in (below): the read ends when the
        // parent closes its end.
        close(go[1]);
        char ignored;
        while (read(go[0], &ignored, 1) < 0 && errno == EINTR) {
        }
        dup2(output[1], STDOUT_FILENO);
        const int quiet = open("/dev/null", O_RDWR);
        if (quiet >= 0) {
            dup2(quiet, STDIN_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        // The debugger keeps its output pipe and nothing else of ours: not the game's sockets,
        // log or terminal.
        closefrom(STDERR_FILENO + 1);
        execve(command->Argv[0], command->Argv.data(), environ);
        _exit(127);
    }
    close(output[1]);
    close(go[0]);
    if (child < 0) {
        close(go[1]);
        close(output[0]);
        return;
    }
    // Where the kernel lets only a process's ancestors trace it (Yama), this debugger alone is
    // let in; without Yama the call fails and nothing needs it.
    prctl(PR_SET_PTRACER, child, 0, 0, 0);
    close(go[1]);
    fcntl(output[0], F_SETFL, O_NONBLOCK);
    WriteText(fd, "\nStack With Parameters:\n");
    TFrameLineFilter filter;
    const int64_t deadline = MillisecondsNow() + DEBUGGER_TIME_LIMIT_MS;
    bool ended = false;
    while (!ended) {
        DrainInto(output[0], filter);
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
    DrainInto(output[0], filter);
    close(output[0]);
    WriteText(fd, filter.Frames().Length() > 0 ? filter.Frames().Text() : "Unavailable\n");
}
