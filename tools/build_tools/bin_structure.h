#pragma once
// The start-up check of the data layout in the program folder: each missing folder or file
// gets a notice naming it, and the start goes on.
#include <string>

void ValidateFolder(const std::string& path);
void ValidateFile(const std::string& path);
// With a "Bin" folder (a developer's copy) its layout first; always the configuration and
// the data archive.
void ValidateBinStructure();
