/*
 * Keeps each program-wide value in a function-local static, built on first use, so it can be read
 * even during static initialization.
 */
#include "engine/app_args.h"

#include "platform/filesystem.h"

std::vector<std::string>& AppArgs()
{
    static std::vector<std::string> args;
    return args;
}

std::string& ProgramFolder()
{
    static std::string folder;
    return folder;
}

std::string& ProgramFile()
{
    static std::string file;
    return file;
}

std::string ExecutableName()
{
    // ProgramFile() wins once it is set; until then the name comes from ExecutablePath().
    return StripAll(ProgramFile().empty() ? ExecutablePath() : ProgramFile());
}
