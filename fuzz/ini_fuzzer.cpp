// INI files: the same text read as each kind of definition the game loads from archives
// (weapons, items with their spawn table) and as the game's configuration.
#include "engine/game_ini_file.h"
#include "fuzz_support.h"
#include "platform/stream.h"
#include "world/items/item_lists.h"
#include "world/weapons/weapon_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    MountGameData();
    EnterScratchFolder();
    const std::string url = ServeBytes("fuzz.ini", data, size);

    auto config = std::make_shared<TGameINIFile>();
    config->Load(url);

    if (auto weapon = LoadWeaponDefinition(url)) weapon->Dispose();

    if (auto item = LoadItemDefinition(url)) {
        ItemList.AddLast(item);
        TItem::GenerateSpawnWeightTable();
        ItemList.Clear();
        ItemSpawnTable.clear();
    }
    return 0;
}
