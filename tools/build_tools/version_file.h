#pragma once
// The version source file in the program folder: the build's version number and the MD5 of
// its data archive, as constants the program is compiled with.
#include <cstdint>
#include <string>

inline constexpr const char* VERSION_SOURCE_FILE = "game_version.h";

// The number after the "=" of the last line that mentions "version" (in any case); lines
// without a value after an "=" are skipped, and a file without such a line gives 0. Stops
// the mode when the file cannot be read.
int32_t ReadVersionNumber(const std::string& path);
// Replaces the file with the VERSION and GAME_HASH constants; the old file stays whole
// when the new one cannot be written.
void WriteVersionFile(const std::string& path, int32_t version, const std::string& gameHash);
