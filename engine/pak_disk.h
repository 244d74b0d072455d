#pragma once
// Loose files on disk as the pak layer sees them: paths are written with "\" and may come
// from archives or resource names that a map or mod chose, so every lookup that stands in
// for an archive entry is kept inside the program's folder.
#include "platform/bank.h"

#include <memory>
#include <string>

class TStream;

// True when path names a regular file on disk.
bool DiskFileExists(const std::string& path);
// True when path names a regular file that stays inside the program's folder.
bool ConfinedDiskFileExists(const std::string& path);
// The whole file as a new bank, or null when it cannot be read.
std::shared_ptr<TBank> ReadDiskBank(const std::string& path);
// Opens a disk file for reading and/or writing, or null.
std::shared_ptr<TStream> OpenDiskFile(const std::string& path, bool readable, bool writeable);
