/*
 * Turns item costs into spawn chances and picks items by them. GenerateSpawnWeightTable repeats an
 * item once per unit of weight, so ChooseSpawnItem needs only a uniform pick. Bought items stay in
 * the table and are passed over when drawn.
 */
#include "world/items/item.h"

#include "platform/random.h"
#include "world/items/item_lists.h"

#include <algorithm>

void TItem::GenerateSpawnWeightTable()
{
    const auto items = ItemList.ToVector();
    int32_t highestCost = 0;
    for (const auto& item : items) highestCost = std::max(highestCost, item->Settings_Cost);

    ItemSpawnTable.clear();
    for (const auto& item : items) {
        // A negative weight asks for one derived from cost: with a highest cost of 5000, an item
        // at 1500 gets 5 - 1 + 1 = 5 and the dearest gets 1.
        if (item->Settings_Spawn_Weight < 0)
            item->Settings_Spawn_Weight = highestCost / 1000 - item->Settings_Cost / 1000 + 1;
        if (item->Settings_AutoBought == 1) item->Settings_Spawn_Weight = 0;
        for (int32_t i = 0; i < item->Settings_Spawn_Weight; ++i) ItemSpawnTable.push_back(item);
    }
}

std::shared_ptr<TItem> TItem::ChooseSpawnItem()
{
    const bool anyLeft =
        std::any_of(ItemSpawnTable.begin(), ItemSpawnTable.end(), [](const auto& item) { return item->Bought == 0; });
    if (!anyLeft) return nullptr;
    const int32_t last = static_cast<int32_t>(ItemSpawnTable.size()) - 1;
    // Ends only because anyLeft proved that an unbought entry exists.
    while (true) {
        const auto& item = ItemSpawnTable[Rand(0, last)];
        if (item->Bought == 0) return item;
    }
}

void TItem::AutoBuyItems(const std::vector<std::string>& usergroups)
{
    for (const auto& item : ItemList.ToVector()) {
        if (item->Bought != 0 || item->Settings_AutoBought != 1) continue;
        if (item->IsForUsergroups(usergroups)) item->Bought = 1;
    }
}
