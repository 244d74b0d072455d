// Update archives as the updater program unpacks them: "updater.pak" in the game folder, each
// entry's name judged before anything is written, then unpacked over the folder. The game
// folder is a folder inside the scratch folder, so an entry that escaped it would show.
#include "fuzz_scratch.h"
#include "updater/apply_update.h"
#include "updater/updater_actions.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const fs::path game = [] {
        EnterScratchFolder();
        // The updater's lines go nowhere; its waits are none and the game is not started.
        std::cout.rdbuf(nullptr);
        UpdaterActions().Wait = [](int) {};
        UpdaterActions().StartDetached = [](const std::string&) { return true; };
        return fs::current_path() / "game";
    }();
    fs::current_path(game.parent_path());
    fs::remove_all(game);
    fs::create_directory(game);
    fs::current_path(game);
    std::ofstream(UPDATE_ARCHIVE_NAME, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    UpdaterMain();

    for (const auto& entry : fs::directory_iterator(game.parent_path()))
        if (entry.path() != game) FuzzCheckFailed("the update wrote outside the game folder");
    return 0;
}
