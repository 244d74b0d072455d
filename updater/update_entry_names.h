#pragma once
// Entry names of an update archive as the updater writes them. An archive is checked whole
// before anything is written: one name that would land outside the game folder stops the
// update.
#include <filesystem>
#include <string>

// The path an entry is written to: its stored path without a leading ".\", with "/" for "\".
std::string UpdateEntryTarget(const std::string& storedPath);

// Why the entry may not be written inside gameFolder, or "" when it may: a name that ends
// in no file name ("", ".", "a/"), an absolute one, a ".." part, a broken link on its way, or
// a path whose existing folders and links resolve outside the folder (or to the folder).
std::string UnsafeEntryReason(const std::string& target, const std::filesystem::path& gameFolder);
