#pragma once
// What loading and saving the profile file share.
#include <string>

// The message box (and error line) of a profile file that cannot be written or read.
void ShowProfileFileError(const std::string& message);
