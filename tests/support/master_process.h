#pragma once
// The real drovask-master on 127.0.0.1, on the given port or one of its own choosing, with its
// database at the given path (created on its first start).
#include "platform/process.h"

#include <memory>
#include <string>

class TMasterProcess {
public:
    // program: another path of the master program (a link beside its own settings file).
    explicit TMasterProcess(const std::string& database, const std::string& program = DROVASK_MASTER_EXE, int port = 0)
    {
        Process = TProcess::Create({program, "-port", std::to_string(port), "-database", database});
        for (std::string line; Process && Port == 0 && Process->ReadOutputLine(line);)
            if (line.rfind("listening ", 0) == 0) Port = std::stoi(line.substr(10));
        // It echoes its log (kept beside the database) to its output, which nobody reads from
        // here on: once the pipe filled, it stopped mid-write and answered nobody. Closed, the
        // pipe takes nothing more, and the master, which ignores SIGPIPE, goes on.
        if (Process) Process->ClosePipes();
    }
    ~TMasterProcess()
    {
        if (Process) Process->Terminate();
    }
    TMasterProcess(const TMasterProcess&) = delete;
    TMasterProcess& operator=(const TMasterProcess&) = delete;

    bool Started() const { return Process && Port != 0; }

    std::shared_ptr<TProcess> Process;
    int Port = 0;
};
