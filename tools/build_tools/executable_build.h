#pragma once
// Building one of this project's executables for a release.
#include <string>

// Deletes output, builds the target with TBuildCommands::ExecutableBuilder, echoing the
// build's output, and copies the built program (the target's name in the program folder)
// to output. Stops the mode with "Compilation failed!" when no output results. gui asks for
// a windowed program; on Linux windowed and console programs are built alike.
void CompileExecutable(const std::string& target, const std::string& output, int gui);
