/*
 * Holds the global item list, the spawn table and the slot colours, and fills the first two from a
 * folder of INI files. A bad file costs only its own item: LoadItemDefinition turns the exception
 * into null, and LoadItemFolder leaves nulls out.
 */
#include "world/items/item_lists.h"

#include "engine/log.h"
#include "engine/pak_file.h"
#include "platform/filesystem.h"
#include "platform/text.h"

#include <exception>

TObjectList<TItem> ItemList;
std::vector<std::shared_ptr<TItem>> ItemSpawnTable;
std::shared_ptr<TImage> ItemSlotsImage;
const TItemSlotColour ItemSlotColours[4] = {{255, 64, 64}, {64, 255, 64}, {64, 64, 255}, {255, 255, 255}};

std::shared_ptr<TItem> LoadItemDefinition(const std::string& url)
{
    auto item = std::make_shared<TItem>();
    try {
        item->Load(url);
    } catch (const std::exception& error) {
        Log("Unable to load item '" + url + "': " + error.what(), 1);
        return nullptr;
    }
    return item;
}

std::vector<std::shared_ptr<TItem>> LoadItemFolder(const std::string& folder)
{
    std::vector<std::shared_ptr<TItem>> loaded;
    for (const std::string& name : TPakFile::GetFiles(folder)) {
        if (ToLower(ExtractExt(name)) != "ini") continue;
        // Folder and name are joined as they are, so the folder must end in a separator.
        if (auto item = LoadItemDefinition(folder + name)) loaded.push_back(item);
    }
    return loaded;
}

void LoadItemDefinitions()
{
    for (auto& item : LoadItemFolder("pak::Bin\\Config\\Items\\")) ItemList.AddLast(item);
    // Comes after the list is full, because default weights depend on the highest cost among all
    // items.
    TItem::GenerateSpawnWeightTable();
}
