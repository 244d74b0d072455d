#pragma once
// Child processes, always started from an argument vector (never through a shell), with
// their standard input and output on pipes.
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TProcess : public TObject {
public:
    // argv[0] is the program; returns null when it could not be started.
    static std::shared_ptr<TProcess> Create(const std::vector<std::string>& argv, bool detached = false);
    ~TProcess() override;

    bool Running();
    // Sends SIGTERM and reaps the child.
    void Terminate();
    // Waits for the end; returns the exit status (-1 when killed by a signal).
    int Wait();
    int Pid() const { return pid_; }

    // Pipe to the child's standard input, and from its standard output.
    bool WriteInput(const std::string& bytes);
    void CloseInput();
    // Reads what is available without blocking (empty when nothing is), at most about
    // maxBytes, so a child that writes without end cannot keep the caller reading.
    std::string ReadAvailableOutput(std::size_t maxBytes = SIZE_MAX);
    // Blocks until a whole line is read or the output ends; false at the end.
    bool ReadOutputLine(std::string& line);

    void Dispose() override;

private:
    // Reads once from the output pipe into pending_; false at its end.
    bool ReadIntoPending();

    int pid_ = -1;
    bool detached_ = false;
    int stdinFd_ = -1;
    int stdoutFd_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    std::string pending_;
};
