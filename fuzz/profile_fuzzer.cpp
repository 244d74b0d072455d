// The player's profile file as the start-up loads it, with the rank table and the item and
// weapon definitions loaded first, as the start-up does: taken apart and applied, or kept as
// damaged with the backup loaded instead.
#include "frontend/profile/profile.h"
#include "frontend/profile/rank_statistic.h"
#include "fuzz_support.h"
#include "platform/dialogs.h"
#include "world/items/item_lists.h"
#include "world/weapons/weapon_lists.h"

#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const bool prepared = [] {
        MountGameData();
        EnterScratchFolder();
        SetDialogsHeadless(true);
        TRankStatistic::LoadStats("pak::Bin\\Config\\Ranks.ini");
        LoadWeaponDefinitions();
        LoadItemDefinitions();
        return true;
    }();
    (void)prepared;
    // What the last input left (a damaged copy, a backup, a saved profile) is not this one's.
    for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry.path());
    std::ofstream("profile.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    auto profile = std::make_shared<TProfile>();
    profile->Load("profile.dat");
    return 0;
}
