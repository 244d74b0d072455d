#pragma once
// The release builder's copies, each printing what it copies.
#include <string>

// Prints "FROM:" source " TO:" target and copies the file.
void CopyFileEx(const std::string& source, const std::string& target);
// Copies the files directly inside source (not its subfolders) into target, creating
// target with its parents when needed.
void CopyFilesInDir(const std::string& source, const std::string& target);
