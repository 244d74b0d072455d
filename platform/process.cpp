#include "platform/process.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <mutex>
#include <thread>
#include <unistd.h>

extern char** environ;

struct TErrorCopy {
    std::mutex Mutex;
    std::condition_variable Ended;
    std::string Recent;
    bool AtEnd = false;
};

// Every reaping of a child goes through this under its lock: whoever takes the end records it
// for the others, and the child's id cannot pass to another process while one holds the lock.
// Waiting for the end happens without it (see Wait), so nobody else waits meanwhile.
struct TChildEnd {
    std::mutex Mutex;
    bool Reaped = false;
    int Status = 0;
};

namespace {
void CloseFd(int& fd)
{
    if (fd >= 0) close(fd);
    fd = -1;
}

int ExitStatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Ours without the names the extra entries set, then the extra ones; null-terminated. The
// pointers are into environ and extra, which outlive the spawn.
std::vector<char*> ChildEnvironment(const std::vector<std::string>& extra)
{
    const auto setByExtra = [&](const char* entry) {
        for (const auto& own : extra) {
            const std::size_t name = own.find('=');
            if (name != std::string::npos && std::strncmp(entry, own.c_str(), name + 1) == 0) return true;
        }
        return false;
    };
    std::vector<char*> variables;
    for (char** entry = environ; *entry; ++entry)
        if (!setByExtra(*entry)) variables.push_back(*entry);
    for (const auto& own : extra) variables.push_back(const_cast<char*>(own.c_str()));
    variables.push_back(nullptr);
    return variables;
}

// Writes to a pipe whose reader may be gone without the process dying of SIGPIPE:
// the signal is blocked for this thread and a pending one is taken back.
bool WriteWithoutSigpipe(int fd, const char* data, std::size_t size)
{
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    bool ok = true;
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            ok = false;
            break;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    if (!ok && errno == EPIPE) {
        timespec noWait{0, 0};
        sigtimedwait(&pipeSignal, nullptr, &noWait);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}
// Passes what the child writes to its standard error on to ours until the pipe ends (the
// child and whatever it started have closed it), keeping the last of it. A thread of its own,
// so nothing is lost however long the child runs and nobody has to read it.
void CopyErrors(int fd, const std::shared_ptr<TErrorCopy>& copy)
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        WriteWithoutSigpipe(STDERR_FILENO, buffer, static_cast<std::size_t>(got));
        std::lock_guard lock(copy->Mutex);
        copy->Recent.append(buffer, static_cast<std::size_t>(got));
        if (copy->Recent.size() > TProcess::RECENT_ERROR_BYTES)
            copy->Recent.erase(0, copy->Recent.size() - TProcess::RECENT_ERROR_BYTES);
    }
    close(fd);
    {
        std::lock_guard lock(copy->Mutex);
        copy->AtEnd = true;
    }
    copy->Ended.notify_all();
}

// Takes the child's end when it has come, without waiting for it; true once it is taken.
// The caller holds end.Mutex.
bool TakeEndHeld(int pid, TChildEnd& end)
{
    if (end.Reaped) return true;
    int status = 0;
    pid_t result;
    do {
        result = waitpid(pid, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == pid) {
        end.Reaped = true;
        end.Status = ExitStatusOf(status);
    } else if (result < 0) {
        end.Reaped = true;  // no longer ours to wait for
        end.Status = -1;
    }
    return end.Reaped;
}

// Takes the end of a child that nobody else waits for as soon as it comes. The thread sleeps in
// the kernel until then; waitid leaves the end in place, so it is taken under the lock and
// the owner's Running and Wait still read how the child ended.
void ReapWhenItEnds(int pid, const std::shared_ptr<TChildEnd>& end)
{
    std::thread([pid, end] {
        siginfo_t ended{};
        while (waitid(P_PID, pid, &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        std::lock_guard lock(end->Mutex);
        TakeEndHeld(pid, *end);
    }).detach();
}

// A descriptor that becomes readable when the child ends; -1 once it has been reaped (or when
// none can be had). A pidfd names this very process, never one that is given its id later;
// opened under end.Mutex, which the caller holds, while the child cannot yet be reaped.
int EndWatchHeld(int pid, const TChildEnd& end)
{
    // Through syscall: this C library's declaration of pidfd_open lacks C linkage.
    return end.Reaped ? -1 : static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

}  // namespace

std::shared_ptr<TProcess> TProcess::Create(const std::vector<std::string>& argv, bool detached)
{
    return Start(argv, detached, false);
}

std::shared_ptr<TProcess> TProcess::CreateGroupLeader(const std::vector<std::string>& argv,
                                                      const std::vector<std::string>& environment)
{
    return Start(argv, false, true, environment);
}

std::shared_ptr<TProcess> TProcess::Start(const std::vector<std::string>& argv, bool detached, bool ownGroup,
                                          const std::vector<std::string>& environment)
{
    if (argv.empty() || argv[0].empty()) return nullptr;
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> variables = ChildEnvironment(environment);

    int inPipe[2] = {-1, -1};
    int outPipe[2] = {-1, -1};
    int errorPipe[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    bool ready = true;
    if (detached) {
        // Its own session, so it outlives us and our terminal's signals; no pipes to us.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    } else if (pipe2(inPipe, O_CLOEXEC) == 0 && pipe2(outPipe, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&actions, inPipe[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
        if (ownGroup) {
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
            posix_spawnattr_setpgroup(&attributes, 0);
            ready = pipe2(errorPipe, O_CLOEXEC) == 0;
            if (ready) posix_spawn_file_actions_adddup2(&actions, errorPipe[1], STDERR_FILENO);
        }
    } else {
        ready = false;
    }
    // Nothing but the standard streams set above reaches the child: not our log, sockets or the
    // files a library opened without close-on-exec, which a child that outlives us would keep.
    ready = ready && posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0;

    pid_t pid = -1;
    bool started = ready && posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), variables.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    CloseFd(inPipe[0]);
    CloseFd(outPipe[1]);
    CloseFd(errorPipe[1]);
    if (!started) {
        CloseFd(inPipe[1]);
        CloseFd(outPipe[0]);
        CloseFd(errorPipe[0]);
        return nullptr;
    }

    auto process = std::make_shared<TProcess>();
    process->pid_ = pid;
    process->end_ = std::make_shared<TChildEnd>();
    process->stdinFd_ = inPipe[1];
    process->stdoutFd_ = outPipe[0];
    if (errorPipe[0] >= 0) {
        process->errors_ = std::make_shared<TErrorCopy>();
        std::thread(CopyErrors, errorPipe[0], process->errors_).detach();
    }
    if (detached) process->Release();
    return process;
}

TProcess::~TProcess() { Dispose(); }

void TProcess::Dispose()
{
    ClosePipes();
    // A child handed over is left running; its own thread reaps it.
    if (!detached_) Terminate();
}

bool TProcess::TakeEnd()
{
    if (pid_ <= 0) return true;
    std::lock_guard lock(end_->Mutex);
    return TakeEndHeld(pid_, *end_);
}

bool TProcess::Running() { return !TakeEnd(); }

void TProcess::Terminate() { TerminateTarget(pid_); }

void TProcess::TerminateGroup() { TerminateTarget(-pid_); }

bool TProcess::SignalWhileRunning(int target, int signal)
{
    if (pid_ <= 0) return false;
    // Under the lock nothing reaps the child, so its id cannot pass to another process
    // between the look and the signal.
    std::lock_guard lock(end_->Mutex);
    if (TakeEndHeld(pid_, *end_)) return false;
    kill(target, signal);
    return true;
}

void TProcess::TerminateTarget(int target)
{
    if (!SignalWhileRunning(target, SIGTERM)) return;
    // A child that ignores the request is killed after a grace period, so we never hang here.
    for (int waited = 0; waited < 2000 && Running(); waited += 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SignalWhileRunning(target, SIGKILL);
    Wait();
}

void TProcess::Release()
{
    if (detached_ || pid_ <= 0) return;
    detached_ = true;
    ReapWhenItEnds(pid_, end_);
}

void TProcess::ClosePipes()
{
    CloseInput();
    CloseFd(stdoutFd_);
}

int TProcess::Wait()
{
    if (pid_ <= 0) return -1;
    int endWatch;
    {
        std::lock_guard lock(end_->Mutex);
        endWatch = EndWatchHeld(pid_, *end_);
    }
    // The lock is not held while waiting, so Running in another thread answers at once; the end
    // is taken under it by whoever comes first: this thread, Running or the reaper of a child
    // handed over. The output is drained meanwhile, so a child blocked on a full pipe still ends.
    // Without a watch we look again every 20 ms.
    while (!TakeEnd()) {
        pollfd watch[] = {{stdoutFd_, POLLIN, 0}, {endWatch, POLLIN, 0}};
        if (poll(watch, 2, endWatch >= 0 ? -1 : 20) > 0 && watch[0].revents != 0) ReadIntoPending();
    }
    CloseFd(endWatch);
    std::lock_guard lock(end_->Mutex);
    return end_->Status;
}

bool TProcess::WriteInput(const std::string& bytes)
{
    return stdinFd_ >= 0 && WriteWithoutSigpipe(stdinFd_, bytes.data(), bytes.size());
}

void TProcess::CloseInput() { CloseFd(stdinFd_); }

bool TProcess::ReadIntoPending()
{
    if (stdoutFd_ < 0) return false;
    char buffer[4096];
    ssize_t got;
    do {
        got = read(stdoutFd_, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        CloseFd(stdoutFd_);  // the output has ended
        return false;
    }
    pending_.append(buffer, static_cast<std::size_t>(got));
    return true;
}

std::string TProcess::ReadAvailableOutput(std::size_t maxBytes)
{
    while (pending_.size() < maxBytes) {
        pollfd watch{stdoutFd_, POLLIN, 0};
        if (stdoutFd_ < 0 || poll(&watch, 1, 0) <= 0 || !ReadIntoPending()) break;
    }
    std::string out;
    out.swap(pending_);
    return out;
}

std::string TProcess::RecentErrors()
{
    if (!errors_) return "";
    const bool ended = !Running();
    std::unique_lock lock(errors_->Mutex);
    // A child that ended has written all it will; the last of it may still be on its way
    // through the pipe, unless something it started holds the pipe open.
    if (ended) errors_->Ended.wait_for(lock, std::chrono::seconds(1), [this] { return errors_->AtEnd; });
    return errors_->Recent;
}

bool TProcess::ReadOutputLine(std::string& line)
{
    std::size_t end;
    while ((end = pending_.find('\n')) == std::string::npos) {
        if (!ReadIntoPending()) {
            if (pending_.empty()) return false;
            line.swap(pending_);
            pending_.clear();
            return true;
        }
    }
    line = pending_.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pending_.erase(0, end + 1);
    return true;
}
