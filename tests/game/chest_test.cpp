// The chest: coins from its loot table, poured in portions after half a second; its key is the
// opener's own; the item roll happens on the opener's machine only; the map script hears of it.
#include "engine/core/engine_services.h"
#include "engine/log_capture.h"
#include "game/carried_pickups.h"
#include "game/objects/chest.h"
#include "game/objects/coin_services.h"
#include "platform/random.h"
#include "script/script_thread.h"
#include "player_test_support.h"
#include "support/temp_dir.h"
#include "world/items/item.h"
#include "world/items/item_lists.h"

namespace {

// A chest is followed from loading to payout: LoadedChest passes a record through Save and Load,
// which settles the coin amount from the loot table, Interact unlocks it, and repeated Update
// calls on the test's clock pour the coins on the host or roll for an item on the opener's client.
// The fixture works in a temporary folder and replaces the coin splash and autosave hooks, so the
// tests read portions_ and autoSaves_ instead of real effects. The last test loads a whole map to
// reach its script.
class ChestTest : public PlayerTest {
protected:
    void SetUp() override
    {
        savedFolder_ = ProgramFolder();
        ProgramFolder() = folder_.Path().string();
        InstallPakStreamFactory();
        PlayerTest::SetUp();
        // A fixed seed makes draws from a range, such as 7000 to 9000 coins, repeat from run to
        // run.
        SeedRnd(1234);
        CoinServices().CreateCoinSplash = [this](float, float, float, float, int, int amount, float) {
            portions_.push_back({now_, amount});
        };
        EngineServices().Profile.AutoSave = [this] { ++autoSaves_; };
    }
    void TearDown() override
    {
        // The hooks capture this fixture and the item lists are shared by the process, so both are
        // emptied before the next test can meet them. The folder is restored last, as it was
        // redirected first.
        CoinServices() = TCoinServices();
        EngineServices().Profile.AutoSave = nullptr;
        ItemSpawnTable.clear();
        ItemList.Clear();
        PlayerTest::TearDown();
        ProgramFolder() = savedFolder_;
    }
    static void WriteLoot(const std::string& name, const std::string& text)
    {
        // The table has to be on disk before LoadedChest runs, because the coin amount is already
        // fixed when loading returns.
        std::filesystem::create_directories("Bin/Config/Loot");
        std::ofstream("Bin/Config/Loot/" + name + ".ini") << text;
    }
    // A chest as a map holding that record loads it.
    static Ref<TChest> LoadedChest(const std::string& lootType, int requireKey)
    {
        TChest saved;
        saved._lootType = lootType;
        saved._requireKey = requireKey;
        TBankStream stream(std::make_shared<TBank>());
        saved.Save(stream);
        // Save leaves the stream at its end, so it is rewound before the second chest reads the
        // record. That chest gets its values through Load, which is where the loot name is
        // checked.
        stream.Seek(0);
        auto chest = NewEntity<TChest>();
        chest->Load(stream);
        return chest;
    }
    Ref<TChestKeyPickup> GiveChestKey(const Ref<TPlayer>& holder)
    {
        // Holder and inventory entry are set by hand, which gives a carried key without running a
        // pick-up.
        auto key = NewEntity<TChestKeyPickup>();
        key->_pickedUpByPlayer = holder;
        state_->_inventory.push_back(key);
        return key;
    }
    // Updates the chest every 10 ms for the time given.
    void RunFor(TChest& chest, int64_t ms)
    {
        for (int64_t end = now_ + ms; now_ < end;) {
            // The clock moves before the update, so RunFor(490) makes 49 updates, the first at 10
            // ms and the last at 490.
            now_ += 10;
            chest.Update();
        }
    }

    struct TPortion {
        int64_t At;
        int Amount;
    };
    TTempDir folder_;
    std::string savedFolder_;
    std::vector<TPortion> portions_;
    int autoSaves_ = 0;
};

TEST_F(ChestTest, TheLootTableDecidesTheCoinsAndOnlyAPlainNameIsLookedUp)
{
    WriteLoot("Standard", "[Money]\nMin=1000\nMax=1000\n");
    WriteLoot("Rich", "[Money]\nMin=7000\nMax=9000\n");
    std::filesystem::create_directories("Bin/Config/Other");
    std::ofstream("Bin/Config/Other/Rich.ini") << "[Money]\nMin=50\nMax=50\n";
    struct TLootCase {
        const char* LootType;
        int32_t MinCoins, MaxCoins;
        bool Logged;
    };
    // A missing table and a refused name both give 2000 coins; the log line tells them apart.
    // Other/Rich.ini exists and holds 50, so a name that climbed out of the Loot folder could show
    // up as 50.
    const TLootCase cases[] = {
        {"Standard", 1000, 1000, false},
        {"Rich", 7000, 9000, false},
        {"No Such Table", 2000, 2000, false},
        {"..\\Other\\Rich", 2000, 2000, true},
        {"Other/Rich", 2000, 2000, true},
        {"", 2000, 2000, true},
    };
    for (const auto& c : cases) {
        TLogCapture log;
        const auto chest = LoadedChest(c.LootType, 0);
        EXPECT_GE(chest->_coinsToGive, c.MinCoins) << c.LootType;
        EXPECT_LE(chest->_coinsToGive, c.MaxCoins) << c.LootType;
        EXPECT_EQ(chest->_lootType, c.LootType);
        EXPECT_EQ(log.HasLineWith("no plain name"), c.Logged) << c.LootType;
    }
}

TEST_F(ChestTest, TheHostPours1000CoinsAs300300300And100FromHalfASecondOn)
{
    BeHost();
    WriteLoot("Standard", "[Money]\nMin=1000\nMax=1000\n");
    auto chest = LoadedChest("Standard", 0);
    auto opener = PlayerWithBoxAt(0, 0, 0);
    const int64_t opened = now_;
    ASSERT_EQ(chest->CanInteract(opener), 1);
    chest->Interact(opener);
    RunFor(*chest, 2000);
    ASSERT_EQ(portions_.size(), 4u);
    const int amounts[4] = {300, 300, 300, 100};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(portions_[i].Amount, amounts[i]) << i;
    // A portion holds at most 300, so 1000 splits into three of 300 and a rest of 100. A timer has
    // to be passed, not just met, and updates come every 10 ms: 500 is first exceeded at 510, and
    // 150 at 160.
    EXPECT_EQ(portions_[0].At, opened + 510) << "the first after 500 ms";
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(portions_[i].At - portions_[i - 1].At, 160) << "then every 150 ms";
    EXPECT_EQ(chest->InteractDescription, "Unlocked");
    EXPECT_EQ(chest->CanInteract(opener), 0) << "it never closes again";
}

TEST_F(ChestTest, AKeyChestTakesOneOfTheOpenersOwnKeysOnly)
{
    BeHost();
    auto keyless = PlayerWithBoxAt(0, 0, 0);
    auto holder = PlayerWithBoxAt(1, 0, 0);
    auto chest = LoadedChest("Standard", 1);
    // InteractDescription is worked out in Update, so the chest is updated after each change of
    // keys before the text is read.
    chest->Update();
    EXPECT_EQ(chest->InteractDescription, "Key Required");
    const auto key = GiveChestKey(holder);
    const auto lockKey = NewEntity<TKeyPickup>();  // a plain key opens no chest
    lockKey->_pickedUpByPlayer = keyless;
    state_->_inventory.push_back(lockKey);
    chest->Update();
    EXPECT_EQ(chest->InteractDescription, "Open Chest - (1 Key)");
    EXPECT_EQ(chest->CanInteract(keyless), 0) << "another's key is not his";
    // Interact is called although CanInteract refused, because it has to check the key itself. The
    // prompt gives no such protection: it shows "(1 Key)" for the holder's key whoever is asking,
    // and leaves the plain key uncounted.
    chest->Interact(keyless);
    EXPECT_EQ(chest->_unlocked, 0);

    ASSERT_EQ(chest->CanInteract(holder), 1);
    chest->Interact(holder);
    EXPECT_EQ(chest->_unlocked, 1);
    // A null player stands for any holder, so an empty result means nobody carries a chest key.
    EXPECT_TRUE(TChest::ChestKeysOf(nullptr).empty()) << "the holder's key is used up";
    EXPECT_EQ(state_->_inventory.size(), 1u) << "the plain key stays";
    GiveChestKey(holder);
    chest->Interact(holder);
    EXPECT_EQ(TChest::ChestKeysOf(nullptr).size(), 1u) << "an open chest takes no second key";
}

TEST_F(ChestTest, OnlyTheOpenersMachineRollsForAnItem)
{
    // Chances of 1 and 0 fix the outcome of the roll, which leaves just the choice between the two
    // hats to the random numbers.
    WriteLoot("Lucky", "[Items]\nSpawn_Chance=1\n");
    WriteLoot("Never", "[Items]\nSpawn_Chance=0\n");
    for (int i = 0; i < 2; ++i) {
        auto item = std::make_shared<TItem>();
        item->Settings_Name = "Hat " + std::to_string(i);
        item->Settings_Slot = 1;
        ItemSpawnTable.push_back(item);
    }
    auto own = OwnAvatarWithBoxAt(0, 0);
    auto other = PlayerWithBoxAt(1, 0, 0);
    struct TRollCase {
        const char* Name;
        const char* LootType;
        bool Host;
        bool OwnOpens;
        bool Found;
    };
    const TRollCase cases[] = {
        {"the opener's machine, chance 1", "Lucky", false, true, true},
        {"another's opening", "Lucky", false, false, false},
        {"chance 0", "Never", false, true, false},
        {"no loot table", "Missing", false, true, false},
        {"the host", "Lucky", true, true, false},
    };
    for (const auto& c : cases) {
        CurrentNetwork().SetIsServer(c.Host ? 1 : 0);
        // The cases share the items and the game state, so the traces of an earlier find are
        // wiped; a hat still marked as bought could not be found again.
        for (const auto& item : ItemSpawnTable) item->Bought = 0;
        state_->_messageBoxLines.clear();
        autoSaves_ = 0;
        auto chest = LoadedChest(c.LootType, 0);
        chest->Interact(c.OwnOpens ? own : other);
        RunFor(*chest, 490);
        EXPECT_EQ(chest->_giveItem, 0) << c.Name << ": not before 500 ms";
        // This brings the total to 510 ms, the first step past the half second.
        RunFor(*chest, 20);
        EXPECT_EQ(chest->_giveItem, c.Found ? 1 : 0) << c.Name;
        EXPECT_EQ(autoSaves_, c.Found ? 1 : 0) << c.Name;
        if (!c.Found) continue;
        ASSERT_TRUE(chest->_itemToGive) << c.Name;
        EXPECT_EQ(chest->_itemToGive->Bought, 1);
        EXPECT_EQ(state_->_messageBoxItem, chest->_itemToGive);
        std::string shown;
        for (const auto& line : state_->_messageBoxLines) shown += line;
        EXPECT_EQ(shown, "You found a new item: \"[c=64,255,64]" + chest->_itemToGive->Settings_Name + "[/c]\"");
    }

    // With every item bought the roll still succeeds but finds nothing.
    CurrentNetwork().SetIsServer(0);
    for (const auto& item : ItemSpawnTable) item->Bought = 1;
    autoSaves_ = 0;
    auto chest = LoadedChest("Lucky", 0);
    chest->Interact(own);
    RunFor(*chest, 600);
    // _giveItem records that the roll succeeded, not that there is an item: it is 1 here while
    // _itemToGive is null, so a reader of the item has to test the pointer.
    EXPECT_EQ(chest->_giveItem, 1);
    EXPECT_FALSE(chest->_itemToGive);
    EXPECT_EQ(autoSaves_, 0);
}

TEST_F(ChestTest, AClientTakesTheHostsOpeningEvenWhenTheOpenedStateArrivedFirst)
{
    WriteLoot("Lucky", "[Items]\nSpawn_Chance=1\n");
    auto item = std::make_shared<TItem>();
    ItemSpawnTable.push_back(item);
    auto own = OwnAvatarWithBoxAt(0, 0);
    auto chest = LoadedChest("Lucky", 1);  // the key is gone here already
    chest->_unlocked = 1;                  // and the snapshot said it is open
    chest->Update();
    // Neither the missing key nor the state already being open may turn this call away, or the
    // client would lose its item roll.
    chest->Interact(own);
    RunFor(*chest, 600);
    EXPECT_EQ(chest->_giveItem, 1);
    EXPECT_EQ(item->Bought, 1);
    chest->Interact(own);
    // The timer is back at 0 once the first opening has been worked off; a restart here would lead
    // to a second roll.
    EXPECT_EQ(chest->_unlockGiveTimer, 0) << "a second opening event changes nothing";
}

class ChestScriptTest : public GameFolderTest {};

TEST_F(ChestScriptTest, OpeningTellsTheMapScriptOnce)
{
    WriteFile("maps/yard.mc", "var opened = 0;\nfunction OnChestUnlocked(chest) { opened++; }\n");
    SaveMapFile("maps/yard.map", [](TMap& map) { map.ScriptPath = "maps/yard.mc"; });
    state_->LoadMap("maps/yard.map");
    ASSERT_TRUE(state_->_mapScriptThread);
    BeHost();
    auto participant = Participant(0);
    CurrentNetwork().ClientList.AddLast(participant);
    auto opener = GiveAvatar(participant);
    auto chest = NewEntity<TChest>();
    // No Update is called by the test, so the script hears of the opening from Interact itself.
    // The counter would read 2 if the second call on the open chest were reported too.
    chest->Interact(opener);
    chest->Interact(opener);
    EXPECT_EQ(state_->_mapScriptThread->GetVariableInteger("opened"), 1);
}

}  // namespace
