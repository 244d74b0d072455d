#pragma once
// The real drovask-master on 127.0.0.1, on a port of its own choosing, with its database at
// the given path (created on its first start).
#include "platform/process.h"

#include <memory>
#include <string>

class TMasterProcess {
public:
    explicit TMasterProcess(const std::string& database)
    {
        Process = TProcess::Create({DROVASK_MASTER_EXE, "-port", "0", "-database", database});
        for (std::string line; Process && Port == 0 && Process->ReadOutputLine(line);)
            if (line.rfind("listening ", 0) == 0) Port = std::stoi(line.substr(10));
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
