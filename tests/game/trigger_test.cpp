// Triggers: the gates (machine, count, flag), who counts as a hit, the four effects, the
// teleport behind the fade, and the map record.
#include "engine/log_capture.h"
#include "game/objects/trigger.h"
#include "game_test_support.h"
#include "script/natives/native_session_services.h"
#include "world/camera.h"
#include "world/objects/player_start.h"

namespace {

// Drives one trigger through its updates and checks its count, its effects and what reaches the
// session state. The fixture puts a 32 x 32 trigger at (100, 100) and records message boxes as
// "text/icon" strings instead of opening them. A test sets the gates and the effect, adds avatars
// inside or far outside the area, and calls Tick, which lets the trigger judge and then applies
// the queued events. A touch depends on who was inside before, so tests either walk an avatar out
// and in again or clear the trigger's collision list. Effects that need no judging are reached by
// calling Trigger directly.
class TriggerTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        trigger_ = NewEntity<TTrigger>();
        trigger_->UniqueID = 40;
        trigger_->X = 100, trigger_->Y = 100;
        // The area covers 100 to 132 on both axes. An avatar placed at 108 with its 16 x 16 box
        // covers 108 to 124 and lies wholly inside, while one at 400 is far outside.
        trigger_->CollisionBoxX = trigger_->CollisionBoxY = 0;
        trigger_->CollisionBoxWidth = trigger_->CollisionBoxHeight = 32;
        trigger_->_direction = TTrigger::ANY_DIRECTION;
        // The callback captures this fixture, so it must not outlive the test; TearDown clears it
        // for that reason.
        NativeSessionServices().OpenMessageBox = [this](const std::string& text, int32_t icon) {
            messages_.push_back(text + "/" + std::to_string(icon));
        };
    }
    void TearDown() override
    {
        NativeSessionServices().OpenMessageBox = nullptr;
        // The fade flag is a global that the teleport test leaves at 1. Without this reset a later
        // test would begin with its fade already started.
        CameraQueuedFadeStarted = 0;
        GameTest::TearDown();
    }
    // The avatar of a new participant, 16 x 16, standing inside the trigger or far away.
    Ref<TPlayer> Avatar(int32_t id, bool inside, bool local = false)
    {
        // The participant is made local before it gets its avatar. The box is then set by hand, so
        // that whether it overlaps the trigger depends on Place alone.
        auto participant = Participant(id);
        if (local) BeLocal(participant);
        auto player = GiveAvatar(participant);
        player->CollisionBoxX = player->CollisionBoxY = 0;
        player->CollisionBoxWidth = player->CollisionBoxHeight = 16;
        player->_direction = 3;
        Place(*player, inside);
        return player;
    }
    static void Place(TPlayer& player, bool inside) { player.X = inside ? 108 : 400, player.Y = inside ? 108 : 400; }
    // One update of the trigger on this machine, then the events it queued are applied.
    void Tick()
    {
        trigger_->Update();
        CurrentNetwork().ApplyWorldEvents();
    }

    Ref<TTrigger> trigger_;
    std::vector<std::string> messages_;
};

TEST_F(TriggerTest, TheConditionalFlagMustReadExactlyOne)
{
    BeHost();
    trigger_->_remote = TTrigger::REMOTE_HOST;
    trigger_->_conditionalFlagName = "door_power";
    auto player = Avatar(0, true);
    // The flag is compared as text and not as a number: "1 " with a trailing space, "11" and
    // "true" all keep the trigger shut, and just the exact string "1" opens it.
    for (const auto& [value, fires] : std::vector<std::pair<std::string, bool>>{
             {"", false}, {"0", false}, {"1 ", false}, {"true", false}, {"11", false}, {"1", true}}) {
        GameEngine->SetFlag("door_power", value);
        // The player never moves in this test. Forgetting who was inside makes him count as
        // entering again for this row; otherwise a touch that was already recorded could hide the
        // result.
        trigger_->_collisionPlayerList.clear();
        // The count carries over from row to row, so a row is judged by whether it grew and not by
        // its value.
        const int before = trigger_->_triggerCount;
        Tick();
        EXPECT_EQ(trigger_->_triggerCount > before, fires) << "'" << value << "'";
    }
}

TEST_F(TriggerTest, ATouchHitsOnlyOnTheUpdateThePlayerEnters)
{
    BeHost();
    trigger_->_remote = TTrigger::REMOTE_HOST;
    auto player = Avatar(0, true);
    Tick();
    Tick();
    EXPECT_EQ(trigger_->_triggerCount, 1) << "standing inside does not fire again";
    Place(*player, false);
    // The trigger must see an update with the player outside before a new entry can count. Moving
    // him out and back between two Ticks would look like standing still.
    Tick();
    Place(*player, true);
    Tick();
    EXPECT_EQ(trigger_->_triggerCount, 2) << "entering again fires again";

    // Two hits have been counted, so a maximum of 2 is already used up. The third entry is a
    // proper one, and the count must still stay at 2.
    trigger_->_triggerCountMax = 2;
    Place(*player, false);
    Tick();
    Place(*player, true);
    Tick();
    EXPECT_EQ(trigger_->_triggerCount, 2) << "the maximum reached";
}

TEST_F(TriggerTest, WhoCountsAsAHit)
{
    // A row sets the trigger's filters and whether the second player stands inside; the first
    // player is always inside and faces 3. An OnlyIndex of 255 accepts any player, and a Direction
    // of 8 accepts any facing.
    struct TTriggerHitCase {
        const char* Why;
        int32_t Direction, OnlyIndex, RequireAll;
        bool SecondInside;
        bool Fires;
    };
    // The row with an index and all players shows how the two filters combine: both players are
    // inside, but index 0 rules player 1 out as a hit while he still belongs to the "all" that is
    // required, so the trigger does not fire.
    const std::vector<TTriggerHitCase> cases = {
        {"any player, one inside, facing the trigger's way", 3, 255, 0, false, true},
        {"facing the wrong way", 0, 255, 0, false, true},
        {"any direction", 8, 255, 0, false, true},
        {"all players, one outside", 8, 255, 1, false, false},
        {"all players, both enter together", 8, 255, 1, true, true},
        {"all players with an index: the other still counts", 8, 0, 1, true, false},
        {"the indexed player inside", 8, 0, 0, false, true},
        {"another player's index", 8, 1, 0, false, false},
    };
    BeHost();
    for (const auto& c : cases) {
        // Rows reuse the participant ids 0 and 1, and the all-players rule looks at everyone
        // present. Entities, players and clients are therefore emptied first, or avatars of an
        // earlier row would affect this one.
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
        PlayerList.Clear();
        CurrentNetwork().ClientList.Clear();
        trigger_ = NewEntity<TTrigger>();
        trigger_->X = trigger_->Y = 100;
        trigger_->CollisionBoxWidth = trigger_->CollisionBoxHeight = 32;
        trigger_->_remote = TTrigger::REMOTE_HOST;
        trigger_->_direction = c.Direction;
        trigger_->_onlyPlayerIndex = c.OnlyIndex;
        trigger_->_requireAllPlayers = c.RequireAll;
        auto first = Avatar(0, true);
        // This row is set up by hand instead of from its table values. The trigger wants 3, the
        // first player faces 0, and the second stands inside facing 3, so one of the two matches
        // and a hit is expected.
        if (std::string(c.Why) == "facing the wrong way") {
            trigger_->_direction = 3;
            first->_direction = 0;
            Avatar(1, true)->_direction = 3;
        } else {
            Avatar(1, c.SecondInside);
        }
        Tick();
        EXPECT_EQ(trigger_->_triggerCount == 1, c.Fires) << c.Why;
    }
}

TEST_F(TriggerTest, AnInputTriggerFiresEveryUpdateWhileTheKeyIsHeldAndShowsItsText)
{
    auto player = Avatar(0, true, true);
    trigger_->_cause = TTrigger::CAUSE_INPUT;
    trigger_->_interactText = "Pull Chain";
    Tick();
    EXPECT_EQ(trigger_->_triggerCount, 0);
    EXPECT_EQ(state_->_interactableText, "Pull Chain") << "shown while inside, key up";
    player->_interactDown = 1;
    // The player neither leaves nor enters here, so three updates with the key held give three
    // hits. A touch trigger would have counted one at most.
    for (int update = 0; update < 3; ++update) Tick();
    EXPECT_EQ(trigger_->_triggerCount, 3);
    // The key is still down, so the open message alone is what stops the fourth hit.
    player->_readingMessageBox = 1;
    Tick();
    EXPECT_EQ(trigger_->_triggerCount, 3) << "not while reading a message";
}

// The prompt ranks below an object's price unless a press would fire the trigger, so it only says
// that a press would use it when it would.
TEST_F(TriggerTest, AnInputTriggersPromptSaysAPressWouldUseItOnlyWhenItWould)
{
    // Change alters the starting situation, in which the local player stands inside, the other is
    // outside and nobody presses. PressWouldUse is the answer expected for a press by the local
    // player.
    struct TPromptCase {
        const char* Why;
        std::function<void(TPlayer& own, TPlayer& other)> Change;
        bool PressWouldUse;
    };
    const std::vector<TPromptCase> cases = {
        {"any player, the other outside", [](TPlayer&, TPlayer&) {}, true},
        {"reading a message box, which takes the press", [](TPlayer& own, TPlayer&) { own._readingMessageBox = 1; },
         false},
        {"typing a chat line", [](TPlayer& own, TPlayer&) { own._typingMessage = 1; }, false},
        {"all players, the other outside", [this](TPlayer&, TPlayer&) { trigger_->_requireAllPlayers = 1; }, false},
        {"all players, the other inside with the key up",
         [this](TPlayer&, TPlayer& other) { trigger_->_requireAllPlayers = 1, Place(other, true); }, false},
        {"all players, the other inside pressing",
         [this](TPlayer&, TPlayer& other) {
             // The other player's key must really be down, while the local player's key stays up
             // in all rows: the prompt asks what would happen if he pressed now. With both inside
             // and the other pressing, his press would complete the set.
             trigger_->_requireAllPlayers = 1, Place(other, true), other._interactDown = 1;
         },
         true},
    };
    trigger_->_cause = TTrigger::CAUSE_INPUT;
    trigger_->_interactText = "Pull Chain";
    auto own = Avatar(0, true, true);
    auto other = Avatar(1, false);
    for (const auto& c : cases) {
        // The rows share one trigger and two avatars. Everything a Change may touch is put back
        // first, or an all-players setting would leak into the next row.
        trigger_->_requireAllPlayers = 0;
        own->_readingMessageBox = own->_typingMessage = 0;
        other->_interactDown = 0;
        Place(*other, false);
        c.Change(*own, *other);
        // The prompt is built by the session state's update, not by the trigger's own, so Tick is
        // not used here.
        state_->Update();
        ASSERT_TRUE(state_->_interactPrompt) << c.Why;
        // The text is the same in all rows. A press that would do nothing changes the prompt's
        // rank but does not hide it.
        EXPECT_EQ(state_->_interactPrompt->Text, "Pull Chain") << c.Why;
        EXPECT_EQ(state_->_interactPrompt->PressWouldUse, c.PressWouldUse) << c.Why;
    }
}

TEST_F(TriggerTest, TheMachineThatJudgesIt)
{
    struct TRemoteCase {
        int32_t Remote;
        bool Host;
        int Count;
    };
    // The rows read as setting, host or not, expected count: 0 fires on a client and not on the
    // host, while 1 and 2 fire on the host and not on a client.
    for (const TRemoteCase c : {TRemoteCase{0, false, 1}, TRemoteCase{0, true, 0}, TRemoteCase{1, true, 1},
                                TRemoteCase{1, false, 0}, TRemoteCase{2, true, 1}, TRemoteCase{2, false, 0}}) {
        CurrentNetwork().SetIsServer(c.Host ? 1 : 0);
        CurrentNetwork().ClientList.Clear();
        PlayerList.Clear();
        trigger_->_triggerCount = 0;
        // The trigger is reused, so both the count and the list of players inside must be emptied
        // for the new avatar to count as entering.
        trigger_->_collisionPlayerList.clear();
        trigger_->_remote = c.Remote;
        Avatar(0, true, true);
        Tick();
        EXPECT_EQ(trigger_->_triggerCount, c.Count) << "remote " << c.Remote << (c.Host ? " on the host" : " on a client");
    }
    // A client judges "Client" triggers for its own player only.
    CurrentNetwork().SetIsServer(0);
    CurrentNetwork().ClientList.Clear();
    // The last row left a local client behind. It is dropped so that the new participant 0 is the
    // local one, standing outside while the remote player 1 stands inside.
    CurrentNetwork().LocalClient.reset();
    PlayerList.Clear();
    trigger_->_triggerCount = 0;
    trigger_->_collisionPlayerList.clear();
    trigger_->_remote = TTrigger::REMOTE_CLIENT;
    Avatar(0, false, true);
    Avatar(1, true);
    Tick();
    EXPECT_EQ(trigger_->_triggerCount, 0) << "another player entering";
}

TEST_F(TriggerTest, AMessageIsShownOnlyWhenNoBoxIsOpen)
{
    auto player = Avatar(3, true, true);
    trigger_->_effect = TTrigger::EFFECT_SHOWMESSAGE;
    trigger_->_messageText = "The generator room is north.";
    trigger_->_setFlagName = "read_note";
    trigger_->_setFlagValue = "1";
    Tick();
    // The icon was never set and is 255, which stands for the local participant's id. The avatar
    // has id 3, so the recorded string ends in "/3".
    EXPECT_EQ(messages_, std::vector<std::string>{"The generator room is north./3"}) << "icon 255: the local id";

    state_->_messageBoxState = 1;
    // The first hit already set the flag to "1". Emptying it makes the later check prove that the
    // second hit set it again although no message was shown.
    GameEngine->SetFlag("read_note", "");
    Place(*player, false);
    Tick();
    Place(*player, true);
    Tick();
    EXPECT_EQ(messages_.size(), 1u) << "a box is open";
    EXPECT_EQ(trigger_->_triggerCount, 2) << "the count still grows";
    EXPECT_EQ(GameEngine->GetFlag("read_note"), "1") << "the flag is still set";

    BeHost();
    // The box is marked closed again, so the host's silence cannot be put down to an open box.
    state_->_messageBoxState = 0;
    trigger_->_remote = TTrigger::REMOTE_HOST;
    Place(*player, false);
    Tick();
    Place(*player, true);
    Tick();
    EXPECT_EQ(messages_.size(), 1u) << "the host shows no message";
}

TEST_F(TriggerTest, ACheckpointNamingSomethingElseClearsTheChamber)
{
    BeHost();
    // The hook decides by name what a spawn chamber is. Both entities are player starts, so the
    // type alone does not tell them apart.
    GameObjectHooks().IsSpawnChamber = [](const TEntity& entity) { return entity.Name == "Chamber A"; };
    auto chamber = NewEntity<TPlayerStart>();
    chamber->Name = "Chamber A";
    auto other = NewEntity<TPlayerStart>();
    other->Name = "Lamp";
    trigger_->_remote = TTrigger::REMOTE_HOST;
    trigger_->_effect = TTrigger::EFFECT_CHECKPOINT;
    trigger_->_checkpointType = 1;
    // The lower-case name must find "Chamber A", as the lookup ignores case.
    trigger_->_checkpointSpawnName = "chamber a";
    trigger_->Trigger();
    EXPECT_EQ(state_->_checkpointSpawnChamber.lock(), chamber);
    EXPECT_EQ(state_->_checkpointSpawnType, 1);

    trigger_->_checkpointSpawnName = "Lamp";
    trigger_->Trigger();
    EXPECT_EQ(state_->_checkpointSpawnChamber.lock(), nullptr);

    // The previous step cleared the chamber. It is set again so that "changes nothing" can be told
    // from "clears it".
    state_->_checkpointSpawnChamber = chamber;
    trigger_->_checkpointSpawnName = "Nothing Here";
    trigger_->Trigger();
    EXPECT_EQ(state_->_checkpointSpawnChamber.lock(), chamber) << "no entity of that name changes nothing";
}

TEST_F(TriggerTest, ATeleportMovesTheLocalPlayerWhenTheQueuedFadeStarts)
{
    ResetCamera();
    auto player = Avatar(0, true, true);
    auto start = NewEntity<TPlayerStart>();
    start->Name = "Behind The Door";
    start->X = 600, start->Y = 320, start->LayerIndex = 1, start->_direction = 6;
    trigger_->_effect = TTrigger::EFFECT_TELEPORT;
    trigger_->_teleportPlayerStart = "behind the door";
    Tick();
    EXPECT_EQ(trigger_->_teleportWaitingForFade, 1);
    // Leaving the area keeps this update from being a new touch, and 400 differs from the start's
    // 600, so an early move would show. It also shows that the pending teleport does not need the
    // player to stay inside.
    Place(*player, false);
    Tick();
    EXPECT_FLOAT_EQ(player->X, 400) << "not before the screen is black";
    // Setting the global by hand plays the part of the camera reaching the queued fade. The next
    // update then copies position, layer and facing from the start.
    CameraQueuedFadeStarted = 1;
    Tick();
    EXPECT_FLOAT_EQ(player->X, 600);
    EXPECT_FLOAT_EQ(player->Y, 320);
    EXPECT_EQ(player->LayerIndex, 1);
    EXPECT_EQ(player->_direction, 6);
    EXPECT_EQ(trigger_->_teleportWaitingForFade, 0);

    // A start that no player start has: the fade runs and nobody moves.
    CameraQueuedFadeStarted = 0;
    trigger_->_teleportPlayerStart = "Nowhere";
    // The player now stands at 600, outside the area, so the effect is started directly. The fade
    // flag was lowered first so that this teleport has to wait for its own fade.
    trigger_->Trigger();
    CameraQueuedFadeStarted = 1;
    Tick();
    EXPECT_FLOAT_EQ(player->X, 600);
    // The wait must end even though no start was found, or the trigger would stay pending.
    EXPECT_EQ(trigger_->_teleportWaitingForFade, 0);
}

TEST_F(TriggerTest, TheRecordRoundTripsAndTheAreaIsTheBoundingBox)
{
    // Nearly every field gets a value of its own, so a field that is skipped or read in the wrong
    // order shows up in the checks below.
    trigger_->_cause = 1, trigger_->_effect = 3, trigger_->_triggerCountMax = 7, trigger_->_onlyPlayerIndex = 2;
    trigger_->_requireAllPlayers = 1, trigger_->_remote = 2, trigger_->_conditionalFlagName = "a";
    trigger_->_setFlagName = "b", trigger_->_setFlagValue = "c", trigger_->_messageText = "d", trigger_->_direction = 8;
    trigger_->_interactText = "e", trigger_->_checkpointSpawnName = "f", trigger_->_checkpointType = 1;
    trigger_->_teleportPlayerStart = "g", trigger_->_messageIcon = 4;
    // The bounding box differs from the fixture's collision box of 0, 0, 32, 32. The loaded
    // collision box must come out as 2, 3, 90, 70, which shows which of the two is stored.
    trigger_->BoundingBoxX = 2, trigger_->BoundingBoxY = 3, trigger_->BoundingBoxWidth = 90;
    trigger_->BoundingBoxHeight = 70;
    TBankStream stream(std::make_shared<TBank>());
    trigger_->Save(stream);
    stream.Seek(0);
    // The first fields are read raw to pin the layout: one byte for the cause, one for the effect,
    // then the maximum as an int. A round trip alone would pass if Save and Load changed together.
    EXPECT_EQ(stream.ReadByte(), 1);
    EXPECT_EQ(stream.ReadByte(), 3);
    EXPECT_EQ(stream.ReadInt(), 7);
    stream.Seek(0);
    auto loaded = NewEntity<TTrigger>();
    loaded->Load(stream);
    // Load must consume exactly what Save wrote; stopping short or reading on would shift whatever
    // follows in a map.
    EXPECT_EQ(stream.Pos(), stream.Size());
    EXPECT_EQ(loaded->_cause, 1);
    EXPECT_EQ(loaded->_effect, 3);
    EXPECT_EQ(loaded->_triggerCountMax, 7);
    EXPECT_EQ(loaded->_onlyPlayerIndex, 2);
    EXPECT_EQ(loaded->_requireAllPlayers, 1);
    EXPECT_EQ(loaded->_remote, 2);
    EXPECT_EQ(loaded->_conditionalFlagName + loaded->_setFlagName + loaded->_setFlagValue + loaded->_messageText, "abcd");
    EXPECT_EQ(loaded->_direction, 8);
    EXPECT_EQ(loaded->_interactText + loaded->_checkpointSpawnName + loaded->_teleportPlayerStart, "efg");
    EXPECT_EQ(loaded->_checkpointType, 1);
    EXPECT_EQ(loaded->_messageIcon, 255) << "the icon is not part of the record";
    EXPECT_EQ(loaded->CollisionBoxX, 2);
    EXPECT_EQ(loaded->CollisionBoxY, 3);
    EXPECT_EQ(loaded->CollisionBoxWidth, 90);
    EXPECT_EQ(loaded->CollisionBoxHeight, 70);
}

}  // namespace
