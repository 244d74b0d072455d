#pragma once
// The built game and its data in a folder of a test's own, which becomes the program folder of
// the game started from there: its logs and the files it keeps beside itself stay in it.
#include <filesystem>
#include <string>
#include <system_error>

// The game's path in the folder. Files already there are kept, so a second game can share it.
inline std::string ProgramInFolder(const std::filesystem::path& folder)
{
    const std::filesystem::path built = std::filesystem::path(DROVASK_GAME_EXE).parent_path();
    std::filesystem::create_directories(folder / "data");
    std::filesystem::create_directories(folder / "cfg");
    for (const char* file : {"drovask", "data/game.dat"}) {
        if (std::filesystem::exists(folder / file)) continue;
        std::error_code linkFailed;
        std::filesystem::create_hard_link(built / file, folder / file, linkFailed);
        if (linkFailed) std::filesystem::copy_file(built / file, folder / file);
    }
    for (const char* file : {"cfg/drovask.ini", "cfg/console.cfg", "config.cfg"})
        std::filesystem::copy_file(built / file, folder / file, std::filesystem::copy_options::skip_existing);
    return (folder / "drovask").string();
}
