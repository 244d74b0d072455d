// The crash reporter's window, a program of its own: the crashed game starts it with the
// dump's path and the game's executable, and it adds the player's description to the dump
// and starts the game again when asked.
#include "engine/crash/crash_description.h"
#include "platform/crash_report_window.h"
#include "platform/process.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: " << argv[0] << " DUMP_FILE GAME_EXECUTABLE" << std::endl;
        return 2;
    }
    const TCrashReportAnswer answer = AskForCrashDescription();
    if (!answer.Description.empty() && !AppendCrashDescription(argv[1], answer.Description))
        std::cerr << "Unable to add the description to " << argv[1] << std::endl;
    if (answer.Restart && !TProcess::Create({argv[2]}, true)) std::cerr << "Unable to start " << argv[2] << std::endl;
    return 0;
}
