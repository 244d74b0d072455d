#pragma once
// Runs an outside program of a build mode and echoes its output.
#include <string>
#include <vector>

// The command as a reader would type it: arguments with blanks or quotes in double quotes,
// their own quotes escaped.
std::string CommandLineText(const std::vector<std::string>& argv);
// Starts argv in the current folder, prints every non-empty line of its standard output
// and returns its exit status. Stops the mode with "Unable to start "program"." when
// it cannot be started.
int RunEchoingOutput(const std::vector<std::string>& argv);
