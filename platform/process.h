#pragma once
// Child processes, always started from an argument vector (never through a shell), with
// their standard input and output on pipes. A child gets none of our other open files.
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TErrorCopy;
struct TChildEnd;

class TProcess : public TObject {
public:
    // argv[0] is the program; returns null when it could not be started. A detached child
    // has a session of its own and no pipes, and is handed over at once (see Release).
    static std::shared_ptr<TProcess> Create(const std::vector<std::string>& argv, bool detached = false);
    // Like Create, with pipes, but the child leads a process group of its own, so that
    // TerminateGroup also reaches whatever it starts and our terminal's signals do not.
    // environment: "NAME=value" entries the child gets besides ours (over ours of that name),
    // for what must not stand on a command line that every user of the machine can read.
    // Its standard error passes through us to ours, its end kept for RecentErrors.
    static std::shared_ptr<TProcess> CreateGroupLeader(const std::vector<std::string>& argv,
                                                       const std::vector<std::string>& environment = {});
    ~TProcess() override;

    // False once the child has ended (reaped here if nothing has reaped it yet); never waits.
    bool Running();
    // Sends SIGTERM and reaps the child.
    void Terminate();
    // Terminate for the child's whole process group (a group leader's).
    void TerminateGroup();
    // Hands the child over to its owner: disposing the object no longer ends it; only
    // Terminate and TerminateGroup do. A thread of its own reaps it as soon as it ends, so
    // it never lingers as a zombie however long the object is kept; Running and Wait still
    // tell how it ended.
    void Release();
    // Waits for the end; returns the exit status (-1 when killed by a signal). Running in
    // another thread meanwhile still answers at once.
    int Wait();
    int Pid() const { return pid_; }

    // Pipe to the child's standard input, and from its standard output.
    bool WriteInput(const std::string& bytes);
    void CloseInput();
    // Both pipes; a child that writes afterwards gets EPIPE.
    void ClosePipes();
    // Reads what is available without blocking (empty when nothing is), at most about
    // maxBytes, so a child that writes without end cannot keep the caller reading.
    std::string ReadAvailableOutput(std::size_t maxBytes = SIZE_MAX);
    // Blocks until a whole line is read or the output ends; false at the end.
    bool ReadOutputLine(std::string& line);
    // The last RECENT_ERROR_BYTES a group leader wrote to its standard error ("" for other
    // children), so its owner can tell why it ended. Once it has ended, all it wrote up to
    // its end (what is still on the way is waited for, a moment at most).
    std::string RecentErrors();
    static constexpr std::size_t RECENT_ERROR_BYTES = 4096;

    void Dispose() override;

private:
    static std::shared_ptr<TProcess> Start(const std::vector<std::string>& argv, bool detached, bool ownGroup,
                                           const std::vector<std::string>& environment = {});
    // Reads once from the output pipe into pending_; false at its end.
    bool ReadIntoPending();
    // SIGTERM to target (a pid, or a negated group id), SIGKILL after a grace period.
    void TerminateTarget(int target);
    // Sends the signal to target unless the child has ended; false when it has.
    bool SignalWhileRunning(int target, int signal);
    // Reaps the child when it has ended, without waiting; true once it is reaped, by this
    // call or an earlier one.
    bool TakeEnd();

    int pid_ = -1;
    bool detached_ = false;
    int stdinFd_ = -1;
    int stdoutFd_ = -1;
    // How it ended, shared with the thread that reaps a child handed over.
    std::shared_ptr<TChildEnd> end_;
    std::string pending_;
    // Filled by the thread that passes a group leader's standard error on.
    std::shared_ptr<TErrorCopy> errors_;
};
