#pragma once
// The outside programs of the build modes, each an argument vector (never a shell line).
// A build machine may set its own through the environment, as words split at blanks:
// DROVASK_VIDEO_ENCODER, DROVASK_SYMBOL_GENERATOR, DROVASK_EXECUTABLE_BUILDER; and the
// signing key's path through DROVASK_UPDATE_SIGNING_KEY.
#include <string>
#include <vector>

struct TBuildCommands {
    // Converts one video; "{source}" stands for its path.
    std::vector<std::string> VideoEncoder;
    // Run after the version file is written; none by default, because the crash reporter
    // takes its symbols from the executable itself.
    std::vector<std::string> SymbolGenerator;
    // Builds one executable of this project into the program folder; "{target}" stands
    // for its build target, which is also the file name it gets there.
    std::vector<std::string> ExecutableBuilder;
    // The private key file "-compile" signs the update file with; by default the one the
    // build was configured with (cmake/UpdateKeys.cmake).
    std::string UpdateSigningKey;
};

TBuildCommands DefaultBuildCommands();
// The commands the modes run; DefaultBuildCommands() until someone replaces them.
TBuildCommands& BuildCommands();

// The command with every occurrence of placeholder in its words replaced by value.
std::vector<std::string> ExpandCommand(const std::vector<std::string>& command, const std::string& placeholder,
                                       const std::string& value);
