// Participants, inventory, scores, chat, shop and message box natives against a stand-in
// session.
#include "engine/core/game_engine.h"
#include "session_natives_test_support.h"
#include "world/items/item_lists.h"

namespace {

using SessionNatives = SessionNativesTest;

// Script bodies call the natives for participants, scores, items, chat and message boxes, and the
// tests compare the value, the recorded session calls or the error text. The fixture supplies
// three participants: the first is local, alive and has an avatar, the second is Bob, who has
// none, and the third counts as dead although it can hold items. Tests change the session's fields
// directly before running a body. The shop tests at the end work on the global ItemList instead
// and must take their items out again.
TEST_F(SessionNatives, EveryNativeTakesItsArgumentsAndNeedsAGameWhereItActsOnOne)
{
    // Whether a game is needed does not follow from reading or writing: GetTotalScore passes false
    // but GetScore true, and SetProfileSlotEnabled writes with false.
    CheckShapes({
        {"IsServer", 0, false},
        {"BroadcastChat", 4, false},
        {"GetLocalClient", 0, false},
        {"GetLocalPlayer", 0, false},
        {"GetClientCount", 0, false},
        {"GetClientByIndex", 1, false},
        {"GetClientByID", 1, false},
        {"GetClientScoreRanking", 1, false},
        {"GetClientUsername", 1, false},
        {"GetClientID", 1, false},
        {"GetClientPlayer", 1, false},
        {"IsClientDead", 1, false},
        {"GetClientDeathTime", 1, false},
        {"RespawnClient", 1, true},
        {"DespawnClient", 1, true},
        {"KillClient", 1, true},
        {"CountClientInventory", 2, true},
        {"GetClientInventoryItem", 2, true},
        {"RemoveClientInventoryItem", 2, true},
        {"AddClientInventoryItem", 2, true},
        {"GetClientScore", 1, false},
        {"SetClientScore", 2, true},
        {"GetTotalScore", 0, false},
        {"GetScore", 0, true},
        {"SetScore", 1, true},
        {"GetRank", 0, false},
        {"HasEnoughScore", 1, true},
        {"GetBoughtShopItemCount", 0, false},
        {"GetTotalShopItemCount", 0, false},
        {"SetProfileSlotEnabled", 2, false},
        {"OpenMessageBox", 2, true},
        {"CloseMessageBox", 0, true},
        {"IsMessageBoxOpen", 0, true},
    });
}

TEST_F(SessionNatives, ParticipantsScoresAndMessageBox)
{
    session.Score = 120;
    session.Rank = 7;
    // A rank is zero-based and ties go to whoever joined first: of the scores 10, 30 and 30, the
    // second participant gets 0, the third 1 and the first 2. The total of 70 is 10 + 30 + 30,
    // even though an earlier row asked for 70 as the first one's score, because that call too is
    // only recorded. An index outside 0 to 2 is an error, while an unknown ID gives null. Objects
    // or strings of the wrong kind are reported exactly like null.
    const TNativeCase cases[] = {
        {.Native = "IsServer", .Body = "return IsServer();", .Result = "0"},
        {.Native = "BroadcastChat", .Body = "BroadcastChat(\"hi\", -1, 2, 1);", .Calls = "chat 'hi' to -1 from 2 kind 1"},
        {.Native = "GetLocalClient", .Body = "return GetLocalClient();", .Result = "client 1"},
        {.Native = "GetLocalPlayer", .Body = "return GetLocalPlayer();", .Result = "avatar 1"},
        {.Native = "GetClientCount", .Body = "return GetClientCount();", .Result = "3"},
        {.Native = "GetClientByIndex", .Body = "return GetClientByIndex(2);", .Result = "client 3"},
        {.Native = "GetClientByIndex", .Body = "return GetClientByIndex(3);", .Error = "List index out of range"},
        {.Native = "GetClientByIndex", .Body = "return GetClientByIndex(-1);", .Error = "List index out of range"},
        {.Native = "GetClientByID", .Body = "return GetClientByID(2);", .Result = "client 2"},
        {.Native = "GetClientByID", .Body = "return GetClientByID(9);", .Result = "null"},
        // Scores 10, 30 and 30 in joining order.
        {.Native = "GetClientScoreRanking", .Body = "return GetClientScoreRanking(GetClientByIndex(0));", .Result = "2"},
        {.Native = "GetClientScoreRanking", .Body = "return GetClientScoreRanking(GetClientByIndex(1));", .Result = "0"},
        {.Native = "GetClientScoreRanking", .Body = "return GetClientScoreRanking(GetClientByIndex(2));", .Result = "1"},
        {.Native = "GetClientScoreRanking", .Body = "return GetClientScoreRanking(null);", .Error = "null parameter (index 0)"},
        {.Native = "GetClientScoreRanking", .Body = "return GetClientScoreRanking(GetLocalPlayer());",
         .Error = "null parameter (index 0)"},
        {.Native = "GetClientUsername", .Body = "return GetClientUsername(GetClientByIndex(1));", .Result = "Bob"},
        {.Native = "GetClientUsername", .Body = "return GetClientUsername(\"Bob\");", .Error = "null parameter (index 0)"},
        {.Native = "GetClientID", .Body = "return GetClientID(GetClientByIndex(2));", .Result = "3"},
        {.Native = "GetClientPlayer", .Body = "return GetClientPlayer(GetClientByIndex(0));", .Result = "avatar 1"},
        {.Native = "GetClientPlayer", .Body = "return GetClientPlayer(GetClientByIndex(1));", .Result = "null"},
        {.Native = "IsClientDead", .Body = "return IsClientDead(GetClientByIndex(0));", .Result = "0"},
        {.Native = "IsClientDead", .Body = "return IsClientDead(GetClientByIndex(1));", .Result = "1"},
        {.Native = "IsClientDead", .Body = "return IsClientDead(GetClientByIndex(2));", .Result = "1"},
        {.Native = "GetClientDeathTime", .Body = "return GetClientDeathTime(GetClientByIndex(0));", .Result = "5000"},
        {.Native = "GetClientDeathTime", .Body = "return GetClientDeathTime(GetClientByIndex(1));", .Result = "500"},
        {.Native = "RespawnClient", .Body = "RespawnClient(GetClientByIndex(1));", .Calls = "spawn 2"},
        {.Native = "RespawnClient", .Body = "RespawnClient(GetClientByIndex(0));"},
        {.Native = "RespawnClient", .Body = "RespawnClient(null);", .Error = "null parameter (index 0)"},
        {.Native = "DespawnClient", .Body = "DespawnClient(GetClientByIndex(0));", .Calls = "despawn 1"},
        {.Native = "DespawnClient", .Body = "DespawnClient(GetClientByIndex(1));"},
        {.Native = "DespawnClient", .Body = "DespawnClient(null);", .Error = "null parameter (index 0)"},
        {.Native = "KillClient", .Body = "KillClient(GetClientByIndex(0));", .Calls = "kill avatar 1"},
        {.Native = "KillClient", .Body = "KillClient(GetClientByIndex(1));"},
        {.Native = "KillClient", .Body = "KillClient(null);", .Error = "null parameter (index 0)"},
        {.Native = "GetClientScore", .Body = "return GetClientScore(GetClientByIndex(1));", .Result = "30"},
        {.Native = "GetClientScore", .Body = "return GetClientScore(null);", .Error = "null parameter (index 0)"},
        {.Native = "SetClientScore", .Body = "SetClientScore(GetClientByIndex(0), 70);",
         .Calls = "score of 1 = 70; client state changed"},
        {.Native = "SetClientScore", .Body = "SetClientScore(null, 70);", .Error = "null parameter (index 0)"},
        {.Native = "GetTotalScore", .Body = "return GetTotalScore();", .Result = "70"},
        {.Native = "GetScore", .Body = "return GetScore();", .Result = "120"},
        {.Native = "SetScore", .Body = "SetScore(5);", .Calls = "shared score = 5"},
        {.Native = "GetRank", .Body = "return GetRank();", .Result = "7"},
        {.Native = "HasEnoughScore", .Body = "return HasEnoughScore(120);", .Result = "1"},
        {.Native = "HasEnoughScore", .Body = "return HasEnoughScore(121);", .Result = "0"},
        {.Native = "SetProfileSlotEnabled", .Body = "SetProfileSlotEnabled(2, 0);", .Calls = "slot 2 = 0"},
        {.Native = "SetProfileSlotEnabled", .Body = "SetProfileSlotEnabled(3, 1);", .Error = "Profile slot 3 does not exist"},
        {.Native = "SetProfileSlotEnabled", .Body = "SetProfileSlotEnabled(-1, 1);", .Error = "Profile slot -1 does not exist"},
        // -1 is the local player's own portrait.
        {.Native = "OpenMessageBox", .Body = "OpenMessageBox(\"hello\", -1);", .Calls = "message box 'hello' portrait 1"},
        {.Native = "OpenMessageBox", .Body = "OpenMessageBox(\"hi\", 4);", .Calls = "message box 'hi' portrait 4"},
        {.Native = "CloseMessageBox", .Body = "CloseMessageBox();", .Calls = "close message box"},
        {.Native = "IsMessageBoxOpen", .Body = "return IsMessageBoxOpen();", .Result = "0"},
    };
    // Rows run in table order against the same session, so a new row that really changes the
    // session can affect those below it.
    for (const auto& c : cases) Check(c);
}

TEST_F(SessionNatives, GetLocalPlayerIsNullWithoutAnAvatarOrALocalParticipant)
{
    // Bob is a valid participant without an avatar, so the null comes from the avatar and not from
    // the participant.
    session.Local = session.Participants[1];
    Check({.Native = "GetLocalPlayer", .Body = "return GetLocalPlayer();", .Result = "null"});
    // Now the participant itself is missing; the native has to notice that before it asks for an
    // avatar.
    session.Local = nullptr;
    Check({.Native = "GetLocalPlayer", .Body = "return GetLocalPlayer();", .Result = "null"});
    // Without a local participant, the portrait -1 stays "none".
    Check({.Native = "OpenMessageBox", .Body = "OpenMessageBox(\"x\", -1);", .Calls = "message box 'x' portrait -1"});
}

TEST_F(SessionNatives, InventoryIsCountedByHolderAndExactClassName)
{
    // Called only for the first and third participants, the two that hold items in this test.
    auto avatarOf = [&](int index) { return session.Participants[static_cast<size_t>(index)]->Facts.Avatar; };
    // The holder is set on the shared pickup before it is returned as a plain entity, the type the
    // inventory list stores. A null holder stands for an item that nobody carries.
    auto pickup = [](Ref<TTestKeyPickup> p, Ref<TEntity> holder) {
        p->Holder = std::move(holder);
        return Ref<TEntity>(p);
    };
    // Class names match regardless of case, and the first participant's key and ammo pickups are
    // counted apart, one each. Bob's missing avatar must not be matched with the null holder of
    // the last pickup, or he would be given an item nobody carries; his count stays 0 even after
    // an item is added for him. Adding sets the holder, appends and then announces the change;
    // removing clears the holder, removes and then announces. Adding the same pickup twice creates
    // two entries, so the count goes from 1 to 3.
    const TNativeCase cases[] = {
        {.Native = "CountClientInventory", .Body = "return CountClientInventory(GetClientByIndex(0), \"ttestkeypickup\");",
         .Result = "1"},
        {.Native = "CountClientInventory", .Body = "return CountClientInventory(GetClientByIndex(0), \"TTestAmmoPickup\");",
         .Result = "1"},
        // Bob has no avatar: the pickup that nobody holds is not his.
        {.Native = "CountClientInventory", .Body = "return CountClientInventory(GetClientByIndex(1), \"TTestKeyPickup\");",
         .Result = "0"},
        {.Native = "CountClientInventory", .Body = "return CountClientInventory(null, \"TTestKeyPickup\");",
         .Error = "null parameter (index 0)"},
        {.Native = "GetClientInventoryItem", .Body = "return GetClientInventoryItem(GetClientByIndex(0), \"TTestAmmoPickup\");",
         .Result = "pickup 1"},
        {.Native = "GetClientInventoryItem", .Body = "return GetClientInventoryItem(GetClientByIndex(2), \"TTestKeyPickup\");",
         .Result = "pickup 2"},
        {.Native = "GetClientInventoryItem", .Body = "return GetClientInventoryItem(GetClientByIndex(1), \"TTestKeyPickup\");",
         .Result = "null"},
        // The participant need not be the holder.
        {.Native = "RemoveClientInventoryItem",
         .Body = "var p = GetClientInventoryItem(GetClientByIndex(0), \"TTestAmmoPickup\");\n"
                 "RemoveClientInventoryItem(GetClientByIndex(1), p); return p;",
         .Result = "pickup -", .Calls = "holder none; remove; inventory changed"},
        {.Native = "RemoveClientInventoryItem", .Body = "RemoveClientInventoryItem(null, a);", .Error = "null parameter (index 0)"},
        {.Native = "RemoveClientInventoryItem", .Body = "RemoveClientInventoryItem(GetClientByIndex(0), null);",
         .Error = "null parameter (index 1)"},
        {.Native = "RemoveClientInventoryItem", .Body = "RemoveClientInventoryItem(GetClientByIndex(0), GetLocalPlayer());",
         .Error = "null parameter (index 1)"},
        {.Native = "AddClientInventoryItem",
         .Body = "AddClientInventoryItem(GetClientByIndex(0), a); return CountClientInventory(GetClientByIndex(0), \"TTestKeyPickup\");",
         .Result = "2", .Calls = "holder avatar 1; append; inventory changed"},
        {.Native = "AddClientInventoryItem",
         .Body = "AddClientInventoryItem(GetClientByIndex(0), a); AddClientInventoryItem(GetClientByIndex(0), a);\n"
                 "return CountClientInventory(GetClientByIndex(0), \"TTestKeyPickup\");",
         .Result = "3",
         .Calls = "holder avatar 1; append; inventory changed; holder avatar 1; append; inventory changed"},
        // A participant without an avatar: the pickup joins the inventory held by nobody.
        {.Native = "AddClientInventoryItem",
         .Body = "AddClientInventoryItem(GetClientByIndex(1), a); return CountClientInventory(GetClientByIndex(1), \"TTestKeyPickup\");",
         .Result = "0", .Calls = "holder none; append; inventory changed"},
        {.Native = "AddClientInventoryItem", .Body = "AddClientInventoryItem(null, a);", .Error = "null parameter (index 0)"},
        {.Native = "AddClientInventoryItem", .Body = "AddClientInventoryItem(GetClientByIndex(0), 5);",
         .Error = "null parameter (index 1)"},
    };
    for (const auto& c : cases) {
        // Rebuilt for each row because the add and remove rows alter the list. The order matters:
        // results such as "pickup 1" and "pickup 2" are zero-based positions in it, here the first
        // participant's ammo and the third one's key. Inserting an entry in front shifts those
        // expectations.
        session.Inventory = {pickup(std::make_shared<TTestKeyPickup>(), avatarOf(0)),
                             pickup(std::make_shared<TTestAmmoPickup>(), avatarOf(0)),
                             pickup(std::make_shared<TTestKeyPickup>(), avatarOf(2)),
                             pickup(std::make_shared<TTestKeyPickup>(), nullptr)};
        // Bodies that use the name a receive this new key pickup. It starts without a holder and
        // outside the inventory, so only an add row can make it count.
        Check(c, TRuntimeValue::CreateObject(std::make_shared<TTestKeyPickup>()));
    }
}

// Fills the global ItemList with items for one test and remembers them, so that TearDown can take
// out exactly those and leave other entries alone.
class ShopNatives : public SessionNativesTest {
protected:
    void TearDown() override
    {
        // Removal goes by the item's address, which stays valid because the added vector still
        // owns each item while the loop runs.
        for (const auto& item : added) ItemList.Remove(item.get());
        // The engine carries the usergroups, so one left behind would change the shop totals of a
        // later test.
        GameEngine.reset();
        SessionNativesTest::TearDown();
    }

    // Sets just the three fields these counts are tested on; the rest of the item keeps its
    // defaults.
    void AddItem(int32_t autoBought, int32_t bought, const std::string& usergroup)
    {
        auto item = std::make_shared<TItem>();
        item->Settings_AutoBought = autoBought;
        item->Bought = bought;
        item->Settings_Usergroup = usergroup;
        ItemList.AddLast(item);
        // Every item put in the list must also be recorded here, or it would outlive the test.
        added.push_back(item);
    }

    std::vector<std::shared_ptr<TItem>> added;
};

TEST_F(ShopNatives, CountBoughtItemsAndTheItemsThePlayersUsergroupsMayBuy)
{
    // The arguments are bought automatically, bought, and usergroup. The five items differ so that
    // each rule decides at least one of them.
    AddItem(0, 1, "");
    AddItem(1, 1, "");  // bought automatically: never a shop item
    AddItem(0, 0, "Staff");
    AddItem(0, 1, "Donor");
    AddItem(0, 0, "");
    // The first and the Donor item count. Owning an item is enough here: the Donor one is included
    // although no matching usergroup is set. The second item is bought too but was given
    // automatically.
    Check({.Native = "GetBoughtShopItemCount", .Body = "return GetBoughtShopItemCount();", .Result = "2"});
    // Also 2, but for other items: the first and the last, which are open to everybody. Without an
    // engine there are no usergroups, so the Staff and Donor items drop out.
    Check({.Native = "GetTotalShopItemCount", .Body = "return GetTotalShopItemCount();", .Result = "2"});
    GameEngine = std::make_shared<TGameEngine>();
    // The lower-case "staff" has to match the item's "Staff", so groups are compared regardless of
    // case.
    GameEngine->Usergroups = {"Players", "staff"};
    // The Staff item joins the two open ones, 2 + 1 = 3, while the Donor item stays out because
    // the player is not in that group.
    Check({.Native = "GetTotalShopItemCount", .Body = "return GetTotalShopItemCount();", .Result = "3"});
}

}  // namespace
