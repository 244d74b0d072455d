#include "net/start_map_file.h"

#include "engine/game_ini_file.h"
#include "engine/pak_disk.h"
#include "net/network.h"
#include "platform/filesystem.h"
#include "platform/text.h"

namespace {

bool NamesDiskFile(const std::string& value)
{
    return !value.empty() && value.find("pak::") == std::string::npos && DiskFileExists(value);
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
