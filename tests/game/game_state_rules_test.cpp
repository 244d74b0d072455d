// The rules of the in-game tick that span the session, on a replaced clock against a fake
// session: the restart of a dead team, the end-of-map fade, checkpoint respawns, the free
// camera, the escape key and the shared score.
#include "engine/input/key_bindings.h"
#include "engine/input/key_input.h"
#include "engine/log_capture.h"
#include "game/interactive_entity.h"
#include "game_test_support.h"
#include "world/camera.h"
#include "world/map.h"

namespace {

class GameStateRulesTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        state_->_spawnTimeslot = 45000;
        session_.MapStart = now_;
    }

    // Two participants who both spawned on this map.
    void TwoSpawnedParticipants()
    {
        for (int32_t id : {0, 1}) session_.Spawned[Participant(id).get()] = true;
    }
    void Tick(int64_t ms)
    {
        now_ += ms;
        state_->Update();
    }
};

TEST_F(GameStateRulesTest, ADeadTeamRestartsTheMapTenSecondsAfterTheLastDeath)
{
    BeHost();
    TwoSpawnedParticipants();
    Tick(45001);
    EXPECT_EQ(state_->_newMapLoadTimer, now_ + 10000);
    Tick(10000);
    EXPECT_TRUE(session_.MapChanges.empty()) << "not before the deadline has passed";
    Tick(1);
    EXPECT_EQ(session_.MapChanges, std::vector<std::string>{"start"});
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
    session_.Avatars.clear();
    Tick(1);
    Tick(10000);
    EXPECT_TRUE(session_.MapChanges.empty()) << "a new count of ten seconds began";
    Tick(1);
    EXPECT_EQ(session_.MapChanges.size(), 1u);
}

TEST_F(GameStateRulesTest, NoRestartWhileTheTeamMayStillSpawn)
{
    struct TNoRestart {
        const char* Why;
        std::function<void()> Arrange;
    };
    const std::vector<TNoRestart> cases = {
        {"within the spawn timeslot", [this] { session_.MapStart = now_ + 20000; }},
        {"nobody has spawned", [this] { session_.Spawned.clear(); }},
        {"manual spawning", [this] { state_->_manualSpawning = 1; }},
    };
    BeHost();
    TwoSpawnedParticipants();
    for (const auto& c : cases) {
        const auto savedSpawned = session_.Spawned;
        c.Arrange();
        Tick(60000);
        Tick(20000);
        EXPECT_TRUE(session_.MapChanges.empty()) << c.Why;
        session_.MapStart = now_;
        session_.Spawned = savedSpawned;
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
    EXPECT_TRUE(session_.MapChanges.empty());
}

TEST_F(GameStateRulesTest, TheFadeAtTheEndOfAMapLeadsToTheNextMapOrTheEnd)
{
    BeHost();
    for (const std::string next : {"", "pak::Bin\\Maps\\test.map"}) {
        session_.MapChanges.clear();
        session_.GamesFinished = 0;
        state_->_map->NextMapPath = next;
        state_->FinishMap();
        EXPECT_EQ(state_->_doNotUpdate, 1);
        Tick(2000);
        EXPECT_EQ(session_.GamesFinished + session_.MapChanges.size(), 0u) << "still fading";
        Tick(1);
        if (next.empty()) {
            EXPECT_EQ(session_.GamesFinished, 1);
            EXPECT_TRUE(session_.MapChanges.empty());
        } else {
            EXPECT_EQ(session_.GamesFinished, 0);
            EXPECT_EQ(session_.MapChanges, std::vector<std::string>{"test"});
        }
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
    GameObjectHooks().IsSpawnChamber = [&](const TEntity& e) { return &e == chamber.get(); };
    state_->_checkpointSpawnChamber = chamber;
    state_->_score = 80;
    auto first = Participant(0);
    auto second = Participant(1);
    session_.DeadTimers[first.get()] = now_ - 2500;
    session_.DeadTimers[second.get()] = now_ - 1000;
    Tick(0);
    EXPECT_TRUE(session_.Spawns.empty()) << "the second one died less than 2.5 s ago";
    Tick(1500);
    ASSERT_EQ(session_.Spawns.size(), 1u);
    EXPECT_EQ(session_.Spawns[0].first, first.get());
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
    session_.DeadTimers[dead.get()] = now_ - 5000;
    Tick(0);
    EXPECT_TRUE(session_.Spawns.empty());
    session_.Avatars.clear();
    session_.DeadTimers[alive.get()] = now_ - 5000;
    Tick(0);
    EXPECT_EQ(session_.Spawns.size(), 2u) << "a free chamber respawns everybody";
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
