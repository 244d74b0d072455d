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
    // program: another path of the game (a link in a program folder of the test's own).
    TGameServerProcess(const std::string& home, std::vector<std::string> switches,
                       const std::string& program = DROVASK_GAME_EXE)
    {
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("DISPLAY");
        switches.insert(switches.begin(), {program, "-server", "1"});
        Process = TProcess::Create(switches);
    }
    ~TGameServerProcess()
    {
        if (Process) Process->Terminate();
    }
};
