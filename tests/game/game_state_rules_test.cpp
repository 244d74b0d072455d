// The rules of the in-game tick that span the session, on a replaced clock against a fake
// session: the restart of a dead team, the end-of-map fade, checkpoint respawns, the free
// camera, the escape key and the shared score.
#include "engine/input/key_bindings.h"
#include "engine/input/key_input.h"
#include "engine/log_capture.h"
#include "game/interactive_entity.h"
#include "game_test_support.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "world/camera.h"
#include "world/map.h"

#include <limits>

namespace {

class GameStateRulesTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        TNetwork& network = CurrentNetwork();
        network.SpawnTimeslot = 45000;
        network.MapStartTime = now_;
        network.CurrentMap = "start";
        GameObjectHooks().SpawnClient = [this](TEntity&, TNetworkClient& participant) {
            spawns_.push_back(&participant);
            participant._player = NewEntity<TPlayer>();
        };
    }

    // Two participants who both spawned on this map.
    void TwoSpawnedParticipants()
    {
        for (int32_t id : {0, 1}) Participant(id)->_hasSpawned = 1;
    }
    // The map the session last changed to; "" before any change.
    static std::string LoadedMap() { return CurrentNetwork().LoadedMap; }
    void Tick(int64_t ms)
    {
        now_ += ms;
        state_->Update();
    }

    // The participants the checkpoint chamber gave an avatar, in order.
    std::vector<const TNetworkClient*> spawns_;
};

TEST_F(GameStateRulesTest, ADeadTeamRestartsTheMapTenSecondsAfterTheLastDeath)
{
    BeHost();
    TwoSpawnedParticipants();
    Tick(45001);
    EXPECT_EQ(state_->_newMapLoadTimer, now_ + 10000);
    Tick(10000);
    EXPECT_EQ(LoadedMap(), "") << "not before the deadline has passed";
    Tick(1);
    EXPECT_EQ(LoadedMap(), "start");
}

TEST_F(GameStateRulesTest, ARespawnDisarmsTheRestart)
{
    BeHost();
    TwoSpawnedParticipants();
    Tick(45001);
    auto back = GiveAvatar(TNetworkClient::FindByID(1));
    Tick(5000);
    EXPECT_EQ(state_->_newMapLoadTimer, 0);
    back->Dispose();
    TNetworkClient::FindByID(1)->_player = nullptr;
    Tick(1);
    Tick(10000);
    EXPECT_EQ(LoadedMap(), "") << "a new count of ten seconds began";
    Tick(1);
    EXPECT_EQ(LoadedMap(), "start");
}

TEST_F(GameStateRulesTest, NoRestartWhileTheTeamMayStillSpawn)
{
    struct TNoRestart {
        const char* Why;
        std::function<void()> Arrange;
    };
    const std::vector<TNoRestart> cases = {
        {"within the spawn timeslot", [this] { CurrentNetwork().MapStartTime = now_ + 20000; }},
        {"nobody has spawned", [] { CurrentNetwork().ClientList.ForEach([](const auto& p) { p->_hasSpawned = 0; }); }},
        {"manual spawning", [this] { state_->_manualSpawning = 1; }},
    };
    BeHost();
    TwoSpawnedParticipants();
    for (const auto& c : cases) {
        c.Arrange();
        Tick(60000);
        Tick(20000);
        EXPECT_EQ(LoadedMap(), "") << c.Why;
        CurrentNetwork().MapStartTime = now_;
        CurrentNetwork().ClientList.ForEach([](const auto& p) { p->_hasSpawned = 1; });
        state_->_manualSpawning = 0;
        state_->_newMapLoadTimer = 0;
    }
}

TEST_F(GameStateRulesTest, AClientCountsDownButNeverRestarts)
{
    TwoSpawnedParticipants();
    Tick(45001);
    EXPECT_EQ(state_->_newMapLoadTimer, now_ + 10000);
    Tick(20000);
    EXPECT_EQ(LoadedMap(), "");

    // The spawns went with the map they were on, as on the host: nobody has spawned on the
    // next one yet, so nothing counts down there.
    state_->DisposeMap();
    Tick(1);
    EXPECT_EQ(state_->_newMapLoadTimer, 0);
}

// A player who joined after the spawn timeslot hears of the avatars already there only from
// their creation (their spawn packets went out before it came): their owners have spawned all
// the same, so when the last of them dies its screen counts the host's restart down.
TEST_F(GameStateRulesTest, AClientCountsTheOwnersOfTheAvatarsItIsToldOfAsSpawned)
{
    BeLocal(Participant(0));
    const auto other = Participant(1);
    auto creation = TPacket::Create(PACKET_CREATE_OBJECT);
    {
        auto hostsAvatar = NewEntity<TPlayer>();
        hostsAvatar->_clientID = other->_id;
        hostsAvatar->UniqueID = 40;
        creation->Stream->WriteInt(7);
        creation->Stream->WriteString("TPlayer");
        hostsAvatar->SaveState(*creation->Stream);
        hostsAvatar->Dispose();
    }
    creation->Stream->Seek(0);
    const auto avatar = std::dynamic_pointer_cast<TPlayer>(TNetworkEntity::CreateFromPacket(*creation->Stream));
    ASSERT_TRUE(avatar);
    ASSERT_EQ(other->_player, avatar);

    Tick(45001);
    EXPECT_EQ(state_->_newMapLoadTimer, 0) << "the team lives";
    avatar->Kill(0, nullptr, nullptr);
    Tick(1);
    EXPECT_EQ(state_->StateBanner().Lines,
              (std::vector<std::string>{"[o]Your Team Is Dead[/o]", "[o]Restarting in 10 seconds[/o]"}));
}

// The session's start comes in the join reply and the host's clock with every pong, each as an
// int32: on a server up past that clock's wrap, a client waits for players only within the spawn
// delay, and then shows a dead team as dead.
TEST_F(GameStateRulesTest, AClientWaitsForPlayersOnlyWithinTheSpawnDelayAcrossTheHostsClockWrap)
{
    BeLocal(Participant(0));
    TNetwork& network = CurrentNetwork();
    network.SpawnDelay = 5000;
    network.SessionStartTime = std::numeric_limits<int32_t>::max() - 999;
    // 1.5 s later the host's clock reads past the wrap.
    network.ServerClockOffset = int64_t{std::numeric_limits<int32_t>::min()} + 500 - now_;
    Tick(1);
    EXPECT_EQ(state_->StateBanner().Lines,
              (std::vector<std::string>{"[o]Waiting For Players[/o]", "[o]Starting soon ...[/o]"}));
    Tick(5000);
    EXPECT_NE(state_->StateBanner().Lines,
              (std::vector<std::string>{"[o]Waiting For Players[/o]", "[o]Starting soon ...[/o]"}));
}

TEST_F(GameStateRulesTest, TheFadeAtTheEndOfAMapLeadsToTheNextMapOrTheEnd)
{
    BeHost();
    for (const std::string next : {"", "pak::Bin\\Maps\\courtyard.map"}) {
        CurrentNetwork().LoadedMap.clear();
        CurrentNetwork().SetGameRunning(1);
        state_->_map->NextMapPath = next;
        state_->FinishMap();
        EXPECT_EQ(state_->_doNotUpdate, 1);
        Tick(2000);
        EXPECT_EQ(CurrentNetwork().IsGameRunning(), 1) << "still fading";
        EXPECT_EQ(LoadedMap(), "");
        Tick(1);
        EXPECT_EQ(CurrentNetwork().IsGameRunning(), next.empty() ? 0 : 1);
        EXPECT_EQ(LoadedMap(), next.empty() ? "" : "courtyard") << "the next map by its name alone";
        // Unloading for the next map turns the fade around; a second later play goes on.
        state_->DisposeMap();
        EXPECT_EQ(state_->_finishingMapFadeDir, 2);
        Tick(1000);
        EXPECT_EQ(state_->_finishingMapFadeOut, 1);
        Tick(1);
        EXPECT_EQ(state_->_finishingMapFadeOut, 0);
        EXPECT_EQ(state_->_doNotUpdate, 0);
    }
}

TEST_F(GameStateRulesTest, CheckpointRespawnsWhoeverTheScoreCanPayFor)
{
    TLogCapture log;
    BeHost();
    auto chamber = NewEntity<TInteractiveEntity>();
    chamber->UniqueID = 77;
    chamber->InteractPrice = 50;
    state_->_checkpointSpawnChamber = chamber;
    state_->_score = 80;
    auto first = Participant(0);
    auto second = Participant(1);
    first->_deadTimer = now_ - 2500;
    second->_deadTimer = now_ - 1000;
    Tick(0);
    EXPECT_TRUE(spawns_.empty()) << "the second one died less than 2.5 s ago";
    Tick(1500);
    EXPECT_EQ(spawns_, std::vector<const TNetworkClient*>{first.get()});
    EXPECT_EQ(state_->_score, 30);
    EXPECT_TRUE(log.Contains("Player 0 spawned at checkpoint ID:77."));
}

TEST_F(GameStateRulesTest, ATeamCheckpointWaitsForEverybodyToDie)
{
    BeHost();
    auto chamber = NewEntity<TInteractiveEntity>();
    chamber->InteractPrice = 0;
    state_->_checkpointSpawnChamber = chamber;
    state_->_checkpointSpawnType = 1;
    auto alive = Participant(0);
    auto dead = Participant(1);
    GiveAvatar(alive);
    dead->_deadTimer = now_ - 5000;
    Tick(0);
    EXPECT_TRUE(spawns_.empty());
    alive->_player = nullptr;
    alive->_deadTimer = now_ - 5000;
    Tick(0);
    EXPECT_EQ(spawns_.size(), 2u) << "a free chamber respawns everybody";
}

TEST_F(GameStateRulesTest, EscapeOpensTheMenuUnlessTheChatIsOpen)
{
    int opened = 0, closed = 0;
    InGameMenuServices().OpenSubMenu = [&] { ++opened; };
    InGameMenuServices().CloseSubMenu = [&] { ++closed; };
    BindKey(27, "escape");
    GiveAvatar(Participant(0));
    HitKey("escape");
    Tick(0);
    EXPECT_EQ(state_->_showingSubMenu, 1);
    HitKey("escape");
    Tick(0);
    EXPECT_EQ(closed, 1);

    state_->_chatWindowInvisible = 0;
    GameEngine->_inputDisabled = 1;
    HitKey("escape");
    Tick(0);
    EXPECT_EQ(opened, 1) << "escape while typing only hides the chat";
    EXPECT_EQ(state_->_chatWindowInvisible, 1);
    EXPECT_EQ(GameEngine->_inputDisabled, 0);

    InGameMenuServices().InGameUIOpen = [] { return true; };
    HitKey("escape");
    Tick(0);
    EXPECT_EQ(opened, 1) << "an open panel takes the key";
    UnBindKey(27);
}

TEST_F(GameStateRulesTest, ADeadPlayersCameraMovesWithTheKeys)
{
    BindKey(39, "right");
    BindKey(38, "up");
    PositionCamera(100, 100);
    SetCameraTarget(nullptr);
    PressKey("right");
    PressKey("up");
    Tick(0);
    EXPECT_FLOAT_EQ(GetCameraX(), 103);
    EXPECT_FLOAT_EQ(GetCameraY(), 97);
    GameEngine->_inputDisabled = 1;
    Tick(0);
    EXPECT_FLOAT_EQ(GetCameraX(), 103) << "not while input is disabled";
    ReleaseKey("right");
    ReleaseKey("up");
    UnBindKey(39);
    UnBindKey(38);
}

TEST_F(GameStateRulesTest, SharedScoreOnHostAndClient)
{
    BeHost();
    state_->_score = 30;
    state_->AddScore(-50);
    EXPECT_EQ(state_->_score, 0) << "the host never goes below 0";
    state_->AddScore(120);
    EXPECT_EQ(state_->_score, 120);
    EXPECT_EQ(state_->HasEnoughScore(120), 1);
    EXPECT_EQ(state_->HasEnoughScore(121), 0);

    CurrentNetwork().SetIsServer(0);
    state_->_score = 100;
    state_->_scoreToAdd = 200;
    state_->AddScore(-500);
    EXPECT_EQ(state_->_score, 0);
    EXPECT_EQ(state_->_scoreToAdd, 0);
    state_->AddScore(50);
    EXPECT_EQ(state_->_score, 0);
    EXPECT_EQ(state_->_scoreToAdd, 50) << "a client runs its shown score toward the host's";
}

TEST_F(GameStateRulesTest, LeavingTheGameCountsThePlayTime)
{
    float played = 0;
    GameProfileServices().IncreaseStat = [&](const std::string& name, float amount) {
        if (name == "game::play_time") played += amount;
    };
    Tick(90000);
    GameEngine->_state->Deactivate();
    GameEngine->_state = nullptr;
    GameProfileServices().IncreaseStat = nullptr;
    EXPECT_FLOAT_EQ(played, 90000);
}

}  // namespace
