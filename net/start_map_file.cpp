/*
 * Tells a start map given as a disk file from one given by name, and turns it into a path, a
 * session name or a message of why it will not load.
 */
#include "net/start_map_file.h"

#include "engine/game_ini_file.h"
#include "engine/pak_disk.h"
#include "engine/pak_file_api.h"
#include "net/network.h"
#include "platform/filesystem.h"
#include "platform/text.h"
#include "world/map.h"

namespace {

bool NamesDiskFile(const std::string& value)
{
    // "pak::" anywhere in the value rules out a disk file before the disk is asked.
    return !value.empty() && value.find("pak::") == std::string::npos && DiskFileExists(value);
}

// A value meant as a file of its own rather than a map's name: a folder or the extension.
bool NamesAFile(const std::string& value)
{
    return value.find_first_of("/\\") != std::string::npos || ToLower(ExtractExt(value)) == "map";
}

}  // namespace

std::string StartMapFile()
{
    const std::string& startMap = NetworkConfig().Game_StartMap;
    return NamesDiskFile(startMap) ? startMap : "";
}

std::string SessionMapName(const std::string& startMap)
{
    return NamesDiskFile(startMap) ? StripAll(startMap) : startMap;
}

std::string StartMapFileNamed(const std::string& sessionName)
{
    const std::string file = StartMapFile();
    return !file.empty() && SessionMapName(file) == sessionName ? file : "";
}

std::string StartMapProblem(const std::string& startMap)
{
    if (Trim(startMap).empty()) return "No map was chosen to host.";
    const bool named = startMap.find("pak::") == std::string::npos && !NamesAFile(startMap);
    // "x" becomes pak::Bin\Maps\x.map, while "x.map" and "maps/x" are taken as paths as they
    // stand.
    const std::string path = named ? "pak::Bin\\Maps\\" + startMap + ".map" : startMap;
    // Only a bare name is tested for existence first; a path goes straight to MapFileProblem,
    // whose text is then used.
    const std::string problem =
        named && !FileExists(path) ? std::string("the game has no map of that name") : MapFileProblem(path);
    if (problem.empty()) return "";
    return "Unable to load map '" + startMap + "'" + (named ? " (" + path + ")" : "") + ": " + problem + ".";
}
