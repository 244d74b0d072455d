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
    process->detached_ = detached;
    process->stdinFd_ = inPipe[1];
    process->stdoutFd_ = outPipe[0];
    if (errorPipe[0] >= 0) {
        process->errors_ = std::make_shared<TErrorCopy>();
        std::thread(CopyErrors, errorPipe[0], process->errors_).detach();
    }
    return process;
}

TProcess::~TProcess() { Dispose(); }

void TProcess::Dispose()
{
    ClosePipes();
    if (pid_ <= 0 || reaped_) return;
    if (detached_) {
        // Left running on purpose; something still has to reap it when it ends.
        std::thread([pid = pid_] { waitpid(pid, nullptr, 0); }).detach();
        reaped_ = true;
        return;
    }
    Terminate();
}

bool TProcess::Running()
{
    if (pid_ <= 0 || reaped_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        status_ = ExitStatusOf(status);
    }
    return !reaped_;
}

void TProcess::Terminate() { TerminateTarget(pid_); }

void TProcess::TerminateGroup() { TerminateTarget(-pid_); }

void TProcess::TerminateTarget(int target)
{
    if (!Running()) return;
    kill(target, SIGTERM);
    // A child that ignores the request is killed after a grace period, so we never hang here.
    for (int waited = 0; waited < 2000 && Running(); waited += 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (Running()) kill(target, SIGKILL);
    Wait();
}

void TProcess::Release() { detached_ = true; }

void TProcess::ClosePipes()
{
    CloseInput();
    CloseFd(stdoutFd_);
}

int TProcess::Wait()
{
    if (pid_ <= 0) return -1;
    // Keep draining its output while waiting, so a child blocked on a full pipe still ends.
    while (!reaped_) {
        int status = 0;
        pid_t result = waitpid(pid_, &status, stdoutFd_ >= 0 ? WNOHANG : 0);
        if (result == pid_) {
            reaped_ = true;
            status_ = ExitStatusOf(status);
        } else if (result < 0 && errno != EINTR) {
            reaped_ = true;
            status_ = -1;
        } else if (result == 0) {
            pollfd watch{stdoutFd_, POLLIN, 0};
            if (poll(&watch, 1, 20) > 0) ReadIntoPending();
        }
    }
    return status_;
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
