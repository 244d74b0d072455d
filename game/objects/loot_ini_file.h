#pragma once
// A loot table: how many coins a chest of that loot type holds and how likely it is to hold a
// cosmetic item. Read from "Bin\Config\Loot\<loot type>.ini".
#include "engine/ini_file.h"

#include <cstdint>
#include <string>

class TLootINIFile : public TINIFile {
public:
    int32_t Money_Spawn_Min = 1000;
    int32_t Money_Spawn_Max = 5000;
    int32_t Items_Spawn_Chance = 0;  // one chance in this many; 0: never
    int32_t Items_Price_Min = 0;
    int32_t Items_Price_Max = 99999;

    // Where the table of a loot type lives; empty for a name that is not a plain one
    // (letters, digits, blank, "_" and "-"), so a map cannot point it at another file.
    static std::string PathFor(const std::string& lootType);
};

void RegisterLootINIFileClass();
