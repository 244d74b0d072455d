#pragma once
// A dedicated server (`drovask -server 1`) with its own profile folder and no display, its
// output lines collected as they come. Tests start it only inside a network namespace of
// their own, so its start-up discovery stays there.
#include "support/process_lines.h"

#include <cstdlib>
#include <string>
#include <vector>

class TGameServerProcess : public TProcessLines {
public:
    TGameServerProcess(const std::string& home, std::vector<std::string> switches)
    {
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("DISPLAY");
        switches.insert(switches.begin(), {DROVASK_GAME_EXE, "-server", "1"});
        Process = TProcess::Create(switches);
    }
    ~TGameServerProcess()
    {
        if (Process) Process->Terminate();
    }
};
