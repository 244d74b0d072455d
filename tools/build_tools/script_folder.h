#pragma once
// Compiling every script of a folder tree next to its source, and removing the results.
#include <string>

// Compiles source with the script compiler and saves the result to target. A compile error
// is printed with its file and position and gives false; target is then left absent.
bool COmpileScript(const std::string& source, const std::string& target);
// Compiles every file with the extension "mc" (so written) under folder, which ends with a
// separator, to its path + ".c", printing "Compiling script: " and the path; the common
// script header is left out. Returns the number of scripts that failed to compile.
int CompileScriptsInFolder(const std::string& folder);
// Deletes every file under folder whose name ends with ".mc.c" (so written).
void DeleteScriptsInFolder(const std::string& folder);
