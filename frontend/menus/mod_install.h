#pragma once
// Downloaded mods: which locations a game server may send us to, where the file goes, and
// its installation. The location comes from a server, so it only ever names a file inside
// "data\Mod\" under the program folder, and a file is kept only when it is a mod archive.
#include "platform/bank.h"

#include <cstdint>
#include <string>

constexpr int64_t MAX_MOD_DOWNLOAD_BYTES = int64_t{256} * 1024 * 1024;

// The mod's name (the location's last path part without its extension), or "" with the
// reason in problem: only http and https, no query, and a last part of letters, digits,
// "-", "_" and "." that is not empty and holds no "..".
std::string ModNameFromLocation(const std::string& location, std::string& problem);

// "data\Mod\<name>.dvmod" under the program folder.
std::string ModInstallPath(const std::string& name);

// Writes the data beside path, keeps it only when it loads as a pak archive, then keeps the
// old file as path + ".old", releases the archive that has the old file open and puts the
// new one in its place. False (the old mod untouched, nothing left behind) with the reason
// in problem.
bool InstallModFile(const TBank& data, const std::string& path, std::string& problem);
