#pragma once
// A map a client can change to without the game's data: a small file in a folder of its own,
// made the start map (a map file elsewhere, as a map author plays one), with map loading left
// out. A test of what a change does to a session needs the map's name and hash, not a map.
#include "engine/digest.h"
#include "engine/game_ini_file.h"
#include "net/network.h"
#include "net/network_game_interface.h"
#include "support/temp_dir.h"

#include <fstream>
#include <string>

class TMapToChangeTo {
public:
    static constexpr const char* NAME = "Yard";

    TMapToChangeTo() : savedStartMap_(NetworkConfig().Game_StartMap)
    {
        const std::string path = (folder_.Path() / (std::string(NAME) + ".map")).string();
        std::ofstream(path, std::ios::binary) << "a yard";
        NetworkConfig().Game_StartMap = path;
        hash_ = FileMD5(path, TNetwork::MAP_HASH_BLOCK_SIZE);
        NetworkGameServices().LoadMap = [](const std::string&) {};
    }
    ~TMapToChangeTo()
    {
        NetworkGameServices().LoadMap = nullptr;
        NetworkConfig().Game_StartMap = savedStartMap_;
    }
    TMapToChangeTo(const TMapToChangeTo&) = delete;
    TMapToChangeTo& operator=(const TMapToChangeTo&) = delete;

    // The current session, a client's, changes to the map as the host's packet 9 tells it to.
    void ChangeTo() const { CurrentNetwork().ChangeMap(NAME, hash_, "", "", "", nullptr); }

private:
    TTempDir folder_;
    std::string savedStartMap_;
    std::string hash_;
};
