/*
 * Maps a loot type to the path of its table and ties each setting to a "Section:Key" name through
 * reflection.
 */
#include "game/objects/loot_ini_file.h"

#include "platform/reflection.h"

#include <algorithm>
#include <cctype>

std::string TLootINIFile::PathFor(const std::string& lootType)
{
    // The empty test is needed because all_of accepts an empty range. "Rare_2" passes, while "a/b"
    // fails at the slash. The cast keeps isalnum defined for negative chars.
    const bool plain = !lootType.empty() && std::all_of(lootType.begin(), lootType.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '-';
    });
    return plain ? "pak::Bin\\Config\\Loot\\" + lootType + ".ini" : std::string();
}

void RegisterLootINIFileClass()
{
    RegisterType<TLootINIFile, TINIFile>("TLootINIFile")
        .Field("Money_Spawn_Min", &TLootINIFile::Money_Spawn_Min, {{"name", "Money:Min"}})
        .Field("Money_Spawn_Max", &TLootINIFile::Money_Spawn_Max, {{"name", "Money:Max"}})
        .Field("Items_Spawn_Chance", &TLootINIFile::Items_Spawn_Chance, {{"name", "Items:Spawn_Chance"}})
        .Field("Items_Price_Min", &TLootINIFile::Items_Price_Min, {{"name", "Items:Price_Min"}})
        .Field("Items_Price_Max", &TLootINIFile::Items_Price_Max, {{"name", "Items:Price_Max"}});
}
