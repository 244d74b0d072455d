#pragma once
// The items the game knows, filled at start-up from the INI files of "pak::Bin\Config\Items\",
// and the tables built from them.
#include "platform/object_list.h"
#include "world/items/item.h"

#include <memory>
#include <string>
#include <vector>

// In the listing order of the folder.
extern TObjectList<TItem> ItemList;
// Each item as many times as its spawn weight, in list order.
extern std::vector<std::shared_ptr<TItem>> ItemSpawnTable;

// The frame of an item's icon box, loaded when the first item is made.
extern std::shared_ptr<TImage> ItemSlotsImage;

struct TItemSlotColour {
    int Red, Green, Blue;
};
// The colour of each item slot's name: red, green, blue, white.
extern const TItemSlotColour ItemSlotColours[4];

// One definition file; null (with an error line) when it cannot be read or its id does not fit.
std::shared_ptr<TItem> LoadItemDefinition(const std::string& url);
// Loads every ".ini" file of the folder; a file that cannot be read or holds an id that
// does not fit logs an error line and is skipped.
std::vector<std::shared_ptr<TItem>> LoadItemFolder(const std::string& folder);
// Fills ItemList from "pak::Bin\Config\Items\" and builds the spawn table.
void LoadItemDefinitions();
