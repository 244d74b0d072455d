/*
 * Checks items from their ini files to their use in the game: tints, the binary record of an
 * equipped item, lookups, automatic buying and the weighted choice of spawns. Many tests create
 * items with Listed, which puts them on the global ItemList that lookups, record loading and the
 * spawn table work from. GenerateSpawnWeightTable must run before ChooseSpawnItem, which draws
 * from the table it fills. The fixture fixes the random seed before each test and empties both
 * globals after it.
 */
#include "weapon_test_support.h"
#include "platform/bank.h"
#include "platform/random.h"
#include "platform/stream.h"
#include "world/items/equipped_item.h"
#include "world/items/item.h"
#include "world/items/item_lists.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <tuple>

namespace {

class ItemTest : public ::testing::Test {
protected:
    TFakeImageLoader images_;
    void SetUp() override
    {
        SeedRnd(1234);
    }
    void TearDown() override
    {
        // The list and the table both hold shared pointers, so leftovers would keep items alive
        // and turn up in the next test's lookups.
        ItemList.Clear();
        ItemSpawnTable.clear();
    }

    static std::shared_ptr<TItem> Listed(int32_t id, int32_t cost, int32_t autoBought = 0, const std::string& group = "")
    {
        auto item = std::make_shared<TItem>();
        item->UniqueID = id;
        item->Settings_Cost = cost;
        item->Settings_AutoBought = autoBought;
        item->Settings_Usergroup = group;
        ItemList.AddLast(item);
        return item;
    }

    static std::tuple<int, int, int> Tint(const TItem& item, int index)
    {
        // Left unset on purpose of the check: GetTintForIndex has to write all three, even for an
        // index out of range.
        int r, g, b;
        item.GetTintForIndex(index, r, g, b);
        return {r, g, b};
    }
};

TEST_F(ItemTest, FileValuesAndConstantWords)
{
    TItem item;
    item.Load(WorldFixture("items/tinted.ini"));
    EXPECT_EQ(item.UniqueID, 40);
    EXPECT_EQ(item.Settings_Slot, 3);
    EXPECT_EQ(item.Settings_Action, 1);
    EXPECT_EQ(item.Settings_Cost, 1);
    EXPECT_EQ(item.Settings_Spawn_Weight, -1);
    EXPECT_EQ(item.Settings_Use_Direction, 1);
    EXPECT_FLOAT_EQ(item.Status_Starting_Armour, -1.0f);
    EXPECT_FLOAT_EQ(item.Status_Reload_Speed, 1.0f);
}

TEST_F(ItemTest, IdsOutsideTheRecordRangeAndHugeSpawnWeightsAreRejectedAtLoad)
{
    for (const char* name : {"items/id_too_large.ini", "items/id_negative.ini", "items/spawn_weight_too_large.ini"}) {
        TItem item;
        EXPECT_THROW(item.Load(WorldFixture(name)), std::runtime_error) << name;
    }
    // The folder also holds the three files rejected above. The folder loader leaves them out
    // instead of passing the exception on, so one item remains.
    const auto loaded = LoadItemFolder(WorldFixture("items/"));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]->Settings_Name, "Tinted");
}

TEST_F(ItemTest, TintByIndex)
{
    TItem item;
    item.Load(WorldFixture("items/tinted.ini"));
    EXPECT_EQ(Tint(item, 0), std::make_tuple(10, 20, 30));
    EXPECT_EQ(Tint(item, 1), std::make_tuple(1, 0, 0));
    EXPECT_EQ(Tint(item, 2), std::make_tuple(50, 60, 70));
    EXPECT_EQ(Tint(item, 3), std::make_tuple(80, 90, 100));
    EXPECT_EQ(Tint(item, 4), std::make_tuple(255, 255, 255));
    EXPECT_EQ(Tint(item, -1), std::make_tuple(255, 255, 255));

    // The second tint was (1, 0, 0), and this makes it black. A black second tint means the first
    // serves for indexes 0 to 3, so index 2 changes from (50, 60, 70) to (10, 20, 30).
    item.Settings_Tint_Red_2 = 0;
    for (int index = 0; index < 4; ++index) EXPECT_EQ(Tint(item, index), std::make_tuple(10, 20, 30)) << index;
}

TEST_F(ItemTest, EquippedItemTakesTruncatedDefaultsAndFollowsTheSameRule)
{
    TItem item;
    item.Load(WorldFixture("items/tinted.ini"));
    TEquippedItem equipped;
    equipped.Tint(item);
    EXPECT_EQ(equipped.Tint_Red, 10);
    EXPECT_EQ(equipped.Tint_Blue_4, 100);
    int r, g, b;
    equipped.GetTintForIndex(2, r, g, b);
    EXPECT_EQ(std::make_tuple(r, g, b), std::make_tuple(50, 60, 70));
    equipped.GetTintForIndex(7, r, g, b);
    EXPECT_EQ(std::make_tuple(r, g, b), std::make_tuple(255, 255, 255));
}

TEST_F(ItemTest, EquippedRecordRoundTrip)
{
    const auto item = Listed(513, 1);
    TEquippedItem equipped;
    equipped.Item = item;
    // Needs nine bits, but a tint takes one byte in the record, so 0x1FF is stored and read back
    // as 0xFF.
    equipped.Tint_Red = 0x1FF;
    equipped.Tint_Blue_4 = 7;

    TBankStream stream(TBank::Create(0));
    equipped.Save(stream);
    const auto& bytes = stream.Bank()->Bytes;
    // Two bytes of item id and four tints of three bytes: 2 + 4 * 3 = 14. The id goes low byte
    // first, so 513, or 0x0201, is written as 01 02.
    ASSERT_EQ(bytes.size(), 14u);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[1], 0x02);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[13], 7);

    // Save leaves the position at the end, so the stream is rewound before reading.
    stream.Seek(0);
    TEquippedItem back;
    back.Load(stream);
    // The record holds just the id. Load finds the item on ItemList, which is why the very same
    // pointer comes back.
    EXPECT_EQ(back.Item, item);
    EXPECT_EQ(back.Tint_Red, 0xFF);
    EXPECT_EQ(back.Tint_Blue_4, 7);
}

TEST_F(ItemTest, EquippedItemWithoutItemSavesFFFFAndLoadsWithoutItem)
{
    // FFFF read as a signed short is -1, so an item with that id is listed to show that the marker
    // is not looked up.
    Listed(-1, 1);
    TEquippedItem equipped;
    equipped.Tint_Green = 3;
    TBankStream stream(TBank::Create(0));
    equipped.Save(stream);
    const auto& bytes = stream.Bank()->Bytes;
    ASSERT_EQ(bytes.size(), 14u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[3], 3);

    stream.Seek(0);
    TEquippedItem back;
    // Starts with an item so that the test sees Load clear it.
    back.Item = std::make_shared<TItem>();
    back.Load(stream);
    EXPECT_EQ(back.Item, nullptr);
    EXPECT_EQ(back.Tint_Green, 3);
}

TEST_F(ItemTest, SpawnWeightsFromCost)
{
    struct Case {
        int32_t cost;
        int32_t autoBought;
        int32_t weight;
    };
    // Weights are measured from the dearest item, here 5000, which gets 1. A cost of 1000 lies
    // four thousands lower and gets 5, while 4999 already gets 2. The automatically bought item
    // gets 0.
    const Case cases[] = {{5000, 0, 1}, {500, 0, 6}, {4999, 0, 2}, {0, 1, 0}, {1000, 0, 5}};
    std::vector<std::shared_ptr<TItem>> items;
    for (const Case& c : cases) items.push_back(Listed(static_cast<int32_t>(items.size()), c.cost, c.autoBought));

    TItem::GenerateSpawnWeightTable();
    int32_t total = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->Settings_Spawn_Weight, cases[i].weight) << "cost " << cases[i].cost;
        total += cases[i].weight;
    }
    // An item stands in the table as many times as its weight, 1 + 6 + 2 + 0 + 5 = 14 entries
    // here, in list order.
    ASSERT_EQ(ItemSpawnTable.size(), static_cast<std::size_t>(total));
    EXPECT_EQ(ItemSpawnTable[0], items[0]);
    EXPECT_EQ(ItemSpawnTable[1], items[1]);
    for (const auto& entry : ItemSpawnTable) EXPECT_NE(entry, items[3]);
}

TEST_F(ItemTest, ExplicitSpawnWeightIsKept)
{
    const auto item = Listed(0, 1000);
    item->Settings_Spawn_Weight = 4;
    Listed(1, 3000);
    TItem::GenerateSpawnWeightTable();
    EXPECT_EQ(item->Settings_Spawn_Weight, 4);
    // Four entries for the weight that was set and one for the dearest item.
    EXPECT_EQ(ItemSpawnTable.size(), 5u);
}

TEST_F(ItemTest, ChooseSpawnItemSkipsBoughtItemsAndGivesNoneWhenAllAreBought)
{
    const auto cheap = Listed(0, 1000);
    const auto dear = Listed(1, 3000);
    TItem::GenerateSpawnWeightTable();
    cheap->Bought = 1;
    // The cheap item fills three of the four entries and was bought after the table was built, so
    // the draw itself must pass over it.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(TItem::ChooseSpawnItem(), dear);
    dear->Bought = 1;
    EXPECT_EQ(TItem::ChooseSpawnItem(), nullptr);
    ItemSpawnTable.clear();
    EXPECT_EQ(TItem::ChooseSpawnItem(), nullptr);
}

TEST_F(ItemTest, AutoBuyRespectsUserGroups)
{
    const auto everybody = Listed(0, 1, 1);
    const auto developers = Listed(1, 1, 1, "developer");
    const auto shopOnly = Listed(2, 1, 0);

    TItem::AutoBuyItems({"players"});
    EXPECT_EQ(everybody->Bought, 1);
    EXPECT_EQ(developers->Bought, 0);
    EXPECT_EQ(shopOnly->Bought, 0);

    // An empty group admits everybody, and group names are compared without case.
    TItem::AutoBuyItems({"players", "DEVELOPER"});
    EXPECT_EQ(developers->Bought, 1);
    EXPECT_EQ(shopOnly->Bought, 0);
}

TEST_F(ItemTest, LookupsAndDefaultItem)
{
    const auto a = Listed(5, 1);
    a->Settings_Name = "Cap";
    a->Settings_Slot = 0;
    a->Settings_Default_Item_Player_Index = 1;
    const auto b = Listed(6, 1);
    b->Settings_Name = "Vest";
    b->Settings_Slot = 1;

    EXPECT_EQ(TItem::GetByName("cap"), a);
    EXPECT_EQ(TItem::GetByID(6), b);
    EXPECT_EQ(TItem::GetByID(7), nullptr);
    EXPECT_EQ(TItem::GetDefaultItem(0, 1), a);
    EXPECT_EQ(TItem::GetDefaultItem(0, 0), nullptr);
    EXPECT_EQ(TItem::GetDefaultItem(1, -1), b);

    const auto copy = a->Copy();
    EXPECT_EQ(copy->Settings_Name, "Cap");
    EXPECT_EQ(copy->UniqueID, 5);
    a->Dispose();
    // The copy is also named Cap, so finding nothing shows both that Dispose took the original off
    // the list and that Copy never joined it.
    EXPECT_EQ(TItem::GetByName("cap"), nullptr);
}

TEST_F(ItemTest, ShippedItemsLoad)
{
    const auto items = LoadItemFolder(ContentFolder("Items"));
    ASSERT_GE(items.size(), 3u);
    for (const auto& item : items) ItemList.AddLast(item);
    TItem::GenerateSpawnWeightTable();
    EXPECT_FALSE(ItemSpawnTable.empty());
    ASSERT_TRUE(TItem::GetDefaultItem(0, 0));
}

}  // namespace
