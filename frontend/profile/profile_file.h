#pragma once
// What loading and saving the profile file share.
#include <string>

// The message box (and error line) of a profile folder that cannot be written or read.
void ShowProfileAccessError(const std::string& path);
