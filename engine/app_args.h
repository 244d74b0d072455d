#pragma once
// Program-wide values that start-up sets before the program's entry runs.
#include "platform/app_title.h"

#include <string>
#include <vector>

// The command line: element 0 is the program path, the arguments follow.
std::vector<std::string>& AppArgs();
// Folder of the running executable (also the working directory) and its full path.
std::string& ProgramFolder();
std::string& ProgramFile();
// The running executable's file name without folder and extension.
std::string ExecutableName();
