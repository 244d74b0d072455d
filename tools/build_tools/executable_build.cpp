/*
 * Builds a target with the configured command and copies the program to the requested output. The
 * old output is removed first, so a file found there at the end comes from this run.
 */
#include "tools/build_tools/executable_build.h"

#include "platform/filesystem.h"
#include "tools/build_tools/build_commands.h"
#include "tools/build_tools/build_output.h"
#include "tools/build_tools/checked_files.h"
#include "tools/build_tools/command_runner.h"

namespace {

void RemoveOldOutput(const std::string& output)
{
    // After the folder is gone, RemoveFile finds nothing and returns.
    if (FileType(output) == FILETYPE_DIR && !DeleteDir(output, false))
        throw TBuildFailure("Unable to delete the folder \"" + output + "\".");
    RemoveFile(output);
}

}  // namespace

void CompileExecutable(const std::string& target, const std::string& output, int gui)
{
    RemoveOldOutput(output);
    const auto command = ExpandCommand(BuildCommands().ExecutableBuilder, "{target}", target);
    PrintLine("");
    PrintLine("---- Compiling Source Files ----");
    PrintLine("CMD Line: " + CommandLineText(command));
    const int status = RunEchoingOutput(command);
    // A failed build skips the copy, so a program left from an earlier build isn't passed on.
    if (status == 0 && FileType(target) == FILETYPE_FILE) {
        const std::string folder = ExtractDir(output);
        // "Updater/Updater" needs the folder "Updater"; an output without a folder part skips
        // this.
        if (!folder.empty() && FileType(folder) != FILETYPE_DIR) CreateFolder(folder, true);
        CopyFile(target, output);
    }
    // Catches a bad status, a missing target and a failed copy alike.
    if (FileType(output) != FILETYPE_FILE) throw TBuildFailure("Compilation failed!");
}
