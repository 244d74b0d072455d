// The process's entry: prepares what the program takes for granted (its folder as the
// working directory, the argument array, no SIGPIPE), then hands over to the program's
// entry with every subsystem's hooks.
#include "engine/app_args.h"
#include "engine/program_entry.h"
#include "platform/filesystem.h"
#include "platform/reflection.h"

#include <csignal>

void RegisterEmbeddedFiles();

namespace {

TProgramHooks MakeProgramHooks()
{
    TProgramHooks hooks;
    hooks.RegisterClasses = [] { RegisterPlatformClasses(); };
    return hooks;
}

}  // namespace

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    ProgramFile() = ExecutablePath();
    ProgramFolder() = ExtractDir(ProgramFile());
    ChangeDir(ProgramFolder());
    AppArgs().assign(argv, argv + argc);
    AppArgs()[0] = ProgramFile();
    RegisterEmbeddedFiles();
    return ProgramMain(MakeProgramHooks());
}
