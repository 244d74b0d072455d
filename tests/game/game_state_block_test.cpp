// The game-state block: its bytes, the game-mode flag per recipient, what a client takes from
// it, and blocks a client refuses.
#include "engine/states/main_menu_state.h"
#include "game/game_mode.h"
#include "game/interactive_entity.h"
#include "game/profile_slot_flags.h"
#include "game_test_support.h"
#include "net/aux_socket_stream.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/world_snapshot.h"
#include "script/script_thread.h"
#include "support/net_machines.h"

#include <cstring>

namespace {

// Plays host and client in turn on one in-game state: a test fills the state as host, saves it to
// bytes, clears the server flag, disturbs what the bytes carry and loads them again. Layouts are
// compared as hex text, so a failure shows both rows of bytes. Saving has effects of its own,
// since a block that carried the game mode's URL changes what later blocks carry; the number and
// order of saves in a test therefore matter. The last test reads the mode flag out of packets sent
// through a loopback session instead.
std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Builds on the temporary program folder because the game modes are compiled from files that the
// tests write.
class GameStateBlockTest : public GameFolderTest {
protected:
    // The stream stands at its end after the save, so it is rewound before its whole size is read.
    // A call counts as a send for the game mode's URL; an extra call put in for debugging can turn
    // a later flag from 2 to 1.
    std::string Block(int full, int force)
    {
        TBankStream stream(std::make_shared<TBank>());
        state_->SaveState(stream, full, force);
        stream.Seek(0);
        return stream.ReadString(stream.Size());
    }
    // Takes any bytes, so a test can patch or cut a block first. Exceptions from LoadState pass
    // through to the caller, which the tests of refused blocks rely on.
    void Load(const std::string& bytes)
    {
        TBankStream stream(std::make_shared<TBank>());
        stream.WriteString(bytes);
        stream.Seek(0);
        state_->LoadState(stream, 0);
    }
    // The mode flag of a block: after the score.
    static int FlagOf(const std::string& block) { return static_cast<uint8_t>(block.at(4)); }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves this helper alone,
    // with the compiler's error in the message.
    void SyncedMode(const std::string& source)
    {
        WriteFile("modes/sync.mc", source);
        state_->ChangeGameMode("modes/sync.mc");
        ASSERT_TRUE(state_->_gameMode->_scriptThread) << TCompiler::GetError();
    }
};

TEST_F(GameStateBlockTest, WithoutGameModeTheShortBlockIsThirteenBytes)
{
    BeHost();
    // Four different bytes make the byte order visible: the lowest one, 04, comes first in the
    // block.
    state_->_score = 0x01020304;
    // Score 4 bytes, mode flag 0, checkpoint FF FF FF FF for none, spawn type, two bytes of map
    // state (00 FF) and the full mark 0: 4 + 1 + 4 + 1 + 2 + 1 = 13.
    EXPECT_EQ(Hex(Block(0, 0)), "04 03 02 01 00 FF FF FF FF 00 00 FF 00");
}

TEST_F(GameStateBlockTest, OnlyTheSynchronisedVariableTravels)
{
    BeHost();
    SyncedMode("var a = 1;\nvar sync b = 5;\nvar c = 3;\n");
    // Flag 2 is followed by the URL with its length in front (0D = 13 characters), then by b alone
    // as a kind byte 01 and the integer 5. No variable name is written, and neither a nor c shows
    // up.
    EXPECT_EQ(Hex(Block(0, 0)), "00 00 00 00 02 0D 6D 6F 64 65 73 2F 73 79 6E 63 2E 6D 63 01 05 00 00 00 FF FF FF FF 00 "
                                "00 FF 00");
}

TEST_F(GameStateBlockTest, SyncedValuesKeepTheirKindAcrossTheWire)
{
    BeHost();
    SyncedMode("var sync n = 1;\nvar sync f = 0.5;\nvar sync t = \"hi\";\nvar sync none = null;\n");
    auto& thread = *state_->_gameMode->_scriptThread;
    // Gives an integer variable text at run time, so the kind written must be that of the current
    // value and not of the declaration.
    thread.SetVariableString("n", "seven");
    const std::string block = Block(0, 0);
    // Kind 07 is text with a length byte ("seven" has 05), 00 a float (0.5 is 00 00 00 3F), and 06
    // null, which has no data after it.
    EXPECT_NE(Hex(block).find("07 05 73 65 76 65 6E 00 00 00 00 3F 07 02 68 69 06"), std::string::npos) << Hex(block);

    CurrentNetwork().SetIsServer(0);
    // Overwrites two values with integers so that the checks below can pass only if the block
    // restores both the value and its kind.
    thread.SetVariableInteger("n", 0);
    thread.SetVariableInteger("none", 9);
    Load(block);
    // Fetched anew, since this block carries the URL and loading it may replace the game mode and
    // the thread that the earlier reference points to.
    auto& client = *state_->_gameMode->_scriptThread;
    EXPECT_EQ(client.GetVariable("n")->Kind(), TDataType::String) << "an integer that held text arrives as text";
    EXPECT_EQ(client.GetVariableString("n"), "seven");
    EXPECT_DOUBLE_EQ(client.GetVariableFloat("f"), 0.5);
    EXPECT_EQ(client.GetVariableString("t"), "hi");
    EXPECT_EQ(client.GetVariable("none")->Kind(), TDataType::Null);
}

TEST_F(GameStateBlockTest, TheModeTravelsByUrlOnceToEveryoneAndAlwaysToAJoiner)
{
    BeHost();
    SyncedMode("var sync b = 5;\n");
    // Flag 2 means that the URL is in the block, 1 that only the values are. The first full block
    // uses the URL up, and the second has 1 although no snapshot was added in between.
    EXPECT_EQ(FlagOf(Block(1, 0)), 2);
    EXPECT_EQ(FlagOf(Block(1, 0)), 1);
    EXPECT_EQ(FlagOf(Block(1, 1)), 2) << "a joiner gets the URL";
    EXPECT_EQ(FlagOf(Block(0, 0)), 1) << "and nobody else again";

    // Blocks of one snapshot all carry the URL; the next snapshot does not.
    state_->ChangeGameMode("modes/sync.mc");
    // Loading the same file again would give the URL already sent; another URL makes the mode
    // count as new.
    state_->_gameMode->URL = "modes/other.mc";
    EXPECT_EQ(FlagOf(Block(0, 0)), 2);
    EXPECT_EQ(FlagOf(Block(0, 0)), 2);
    // An empty snapshot is enough to mark the end of the round in which blocks repeat the URL.
    CurrentNetwork().AddSnapshot(std::make_shared<TWorldSnapshot>());
    EXPECT_EQ(FlagOf(Block(0, 0)), 1);
    CurrentNetwork().ForgetSnapshotsAndEvents();
}

TEST_F(GameStateBlockTest, ShownScoreRunsTowardTheHostsScore)
{
    state_->_score = 450;
    // A rest of 20 is left over so that the result tells replacing from adding: the load must give
    // 500 - 450 = 50, not 70.
    state_->_scoreToAdd = 20;
    BeHost();
    const int32_t hostScore = 500;
    std::string block = Block(0, 0);
    // The score is the first four bytes of the block, so the host's 500 can be written over it
    // without touching the state that now plays the client.
    std::memcpy(block.data(), &hostScore, 4);
    CurrentNetwork().SetIsServer(0);
    state_->_score = 450;
    Load(block);
    EXPECT_EQ(state_->_score, 450);
    EXPECT_EQ(state_->_scoreToAdd, 50);
}

TEST_F(GameStateBlockTest, TheFullBlockCarriesObjectivesInventoryAndParticipants)
{
    BeHost();
    std::map<const TEntity*, Ref<TEntity>> holders;
    // The lookup uses operator[], so an entity that nobody holds answers with a null reference
    // inside a filled optional.
    GameObjectHooks().PickupHolder = [&](const TEntity& e) -> std::optional<Ref<TEntity>> { return holders[&e]; };
    GameObjectHooks().SetPickupHolder = [&](TEntity& e, const Ref<TEntity>& holder) {
        holders[&e] = holder;
        return true;
    };
    auto first = Participant(0);
    auto second = Participant(2);
    first->_score = 70000;
    second->_score = 12;
    auto player = GiveAvatar(first);
    player->UniqueID = 30;
    auto key = NewEntity<TInteractiveEntity>();
    key->UniqueID = 31;
    auto bag = NewEntity<TInteractiveEntity>();
    bag->UniqueID = 32;
    holders[key.get()] = player;
    state_->_inventory = {key, bag};
    auto goal = NewEntity<TEntity>();
    goal->Name = "goal";
    // With no unique ID to go by, the name is what identifies this target to the client.
    goal->UniqueID = 0;
    auto exit = TObjective::Create();
    exit->Description = "Get to the exit";
    exit->Targets = {key, goal};
    auto spare = TObjective::Create();
    state_->_currentObjective = spare;
    ProfileSlotFlags = {0, 1, 0};
    const std::string block = Block(1, 0);

    CurrentNetwork().SetIsServer(0);
    // From here on the client's side is made to differ from the block: no holders, other slot
    // flags, no objectives and a cleared score.
    holders.clear();
    ProfileSlotFlags = {1, 1, 1};
    for (const auto& objective : ObjectiveList.ToVector()) objective->Dispose();
    // A counter at 9 shows that the IDs 0 and 1 found after the load come from the block and not
    // from creating the objectives here.
    NextObjectiveID = 9;
    first->_score = 0;
    CurrentNetwork().ClientList.Remove(second.get());
    Load(block);

    // Two slot flags travel: 0 and 1 replace the first two, while the third keeps the client's 1
    // although the host had 0.
    EXPECT_EQ(ProfileSlotFlags, (std::array<int32_t, 3>{0, 1, 1}));
    EXPECT_EQ(state_->_inventory, (std::vector<Ref<TEntity>>{key, bag}));
    EXPECT_EQ(holders[key.get()], player);
    EXPECT_EQ(holders[bag.get()], nullptr);
    const auto objectives = ObjectiveList.ToVector();
    ASSERT_EQ(objectives.size(), 2u);
    EXPECT_EQ(objectives[0]->ID, 0);
    EXPECT_EQ(objectives[0]->Description, "Get to the exit");
    EXPECT_EQ(objectives[0]->Targets, (std::vector<Ref<TEntity>>{key, goal})) << "a target without UID by its name";
    EXPECT_EQ(objectives[1]->ID, 1);
    EXPECT_EQ(state_->_currentObjective, objectives[1]);
    EXPECT_EQ(first->_score, 70000 % 65536) << "scores travel in 16 bits";
    EXPECT_EQ(second->_score, 12) << "the record of a participant not here is read past";
}

TEST_F(GameStateBlockTest, NoCurrentObjectiveIsByte255)
{
    BeHost();
    TObjective::Create();
    const std::string block = Block(1, 0);
    // Score, mode, checkpoint, type, map state, full, slots, inventory, one objective record.
    EXPECT_EQ(static_cast<uint8_t>(block.at(4 + 1 + 4 + 1 + 2 + 1 + 2 + 1 + 1 + 3)), 255);
    CurrentNetwork().SetIsServer(0);
    // The client starts with a current objective, so an empty one afterwards must be the work of
    // byte 255.
    state_->_currentObjective = TObjective::Create();
    Load(block);
    EXPECT_FALSE(state_->_currentObjective);
}

TEST_F(GameStateBlockTest, TheCheckpointIsTakenOnlyFromASpawnChamber)
{
    auto chamber = NewEntity<TInteractiveEntity>();
    chamber->UniqueID = 12;
    auto other = NewEntity<TInteractiveEntity>();
    other->UniqueID = 13;
    GameObjectHooks().IsSpawnChamber = [&](const TEntity& e) { return &e == chamber.get(); };
    // Both rounds send a checkpoint with spawn type 1. The type is taken either way, but the
    // entity and the timer only if the hook calls the entity a spawn chamber.
    for (const auto& [entity, taken] : {std::pair{chamber, true}, std::pair{other, false}}) {
        BeHost();
        state_->_checkpointSpawnChamber = entity;
        state_->_checkpointSpawnType = 1;
        const std::string block = Block(0, 0);
        CurrentNetwork().SetIsServer(0);
        state_->_checkpointSpawnChamber.reset();
        state_->_checkpointSpawnType = 0;
        state_->_checkpointTimer = 0;
        Load(block);
        EXPECT_EQ(state_->_checkpointSpawnChamber.lock(), taken ? entity : nullptr);
        EXPECT_EQ(state_->_checkpointTimer, taken ? now_ : 0);
        EXPECT_EQ(state_->_checkpointSpawnType, 1);
    }
}

TEST_F(GameStateBlockTest, ABadBlockDisconnectsTheClientWithItsMessage)
{
    struct TBadBlock {
        const char* Why;
        std::string Bytes;
        std::string Message;
    };
    // The valid rest of a short block: checkpoint, spawn type, map state and full mark, 4 + 1 + 2
    // + 1 = 8 bytes, which leaves the mode part as the only thing to refuse. The lengths are given
    // because the text contains zero bytes, at which a plain literal would end.
    const std::string tail("\xFF\xFF\xFF\xFF\x00\x00\xFF\x00", 8);
    const std::vector<TBadBlock> cases = {
        {"unknown flag", std::string("\0\0\0\0\x03", 5) + tail,
         "Unable to load game mode sync information - unknown game mode flag 3."},
        {"mode outside the game", std::string("\0\0\0\0\x02\x0B/etc/passwd", 17) + tail,
         "Unable to load game mode sync information - the game mode '/etc/passwd' lies outside the game's folders."},
        {"climbing out", std::string("\0\0\0\0\x02\x07../x.mc", 13) + tail,
         "Unable to load game mode sync information - the game mode '../x.mc' lies outside the game's folders."},
        {"no game mode here", std::string("\0\0\0\0\x01", 5) + tail,
         "Unable to load game mode sync information - Game mode was not loaded on client."},
    };
    std::vector<std::string> shown;
    EngineServices().Menus.MessageBox = [&](const std::string& text, const std::string&) { shown.push_back(text); };
    for (const auto& bad : cases) {
        shown.clear();
        // The refused block of the round before left the main menu as the engine's state, so the
        // in-game state is made current again.
        state_->Activate();
        state_->_gameMode = nullptr;
        EXPECT_THROW(Load(bad.Bytes), TMalformedPacket) << bad.Why;
        EXPECT_EQ(shown, std::vector<std::string>{bad.Message}) << bad.Why;
        EXPECT_TRUE(std::dynamic_pointer_cast<TMainMenuState>(GameEngine->_state)) << "back in the menu";
    }
    shown.clear();
    state_->Activate();
    // Seven bytes end in the middle of the checkpoint, after two of its four. A short read throws
    // another exception than a refused mode, and it shows no message and leaves the game state in
    // place.
    EXPECT_THROW(Load(std::string("\0\0\0\0\x00\xFF\xFF", 7)), TStreamReadException) << "cut short";
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(GameEngine->_state, state_);
    // The handler refers to the local list of shown texts, so it must not outlive the test.
    EngineServices().Menus.MessageBox = nullptr;
}

// A host with one participant that has snapshots and one that has none yet: the snapshot after
// a change of game mode goes out as two packets, and both carry the URL.
TEST_F(GameStateBlockTest, EveryClientOfASnapshotGetsTheNewMode)
{
    TLoopbackSession session(2);
    SyncedMode("var sync b = 5;\n");
    session.Host.Act([&] {
        CurrentNetwork().Update();
        // Spends the first URL on a stream that is thrown away, so that a 2 in the next update can
        // only come from the URL changed below.
        state_->SaveState(*std::make_shared<TBankStream>(std::make_shared<TBank>()), 1, 0);
        // Puts client 1 back to having no snapshots, which splits the next update into two
        // packets.
        TNetworkClient::FindByID(1)->_snapshotCount = 0;
        state_->_gameMode->URL = "modes/again.mc";
        now_ += 50;
        CurrentNetwork().Update();
        now_ += 50;
        CurrentNetwork().Update();
    });
    for (int id = 0; id < 2; ++id) {
        std::vector<int> flags;
        PumpUntil([&] {
            session.Client(id).Act([&] {
                CurrentNetwork().Stream->Update(0);
                // The flag is byte 4 of the block and byte 12 of the packet, since eight bytes
                // precede the block there. Packets are popped straight from the stream, before the
                // client's network could use them.
                while (auto packet = CurrentNetwork().Stream->PopPacket())
                    if (packet->ID == PACKET_WORLD_STATE) flags.push_back(static_cast<uint8_t>(packet->Stream->ReadString(13).at(12)));
            });
            return flags.size() >= 3;
        });
        EXPECT_EQ(flags, (std::vector<int>{2, 2, 1})) << "client " << id;
    }
}

}  // namespace
