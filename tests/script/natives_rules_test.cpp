// Game rules, spawning, game mode and cutscene natives against a stand-in in-game state.
#include "engine/core/game_engine.h"
#include "session_natives_test_support.h"
#include "world/map_functions.h"
#include "world/world_services.h"

namespace {

// Runs short script bodies against the natives that change game rules and compares the recorded
// calls, the returned value or the error text. Each test gets a map of its own in CurrentMap, so
// flags set by one row are still there for later rows of that test but do not reach the next one.
// Most rules take effect while the script runs. Mode changes and map restarts are only queued by
// their natives and take effect when RunQueuedGameChanges is called, which the last two tests do
// by hand with a ChangeGameMode handler of their own.
class RulesNatives : public SessionNativesTest {
protected:
    void SetUp() override
    {
        SessionNativesTest::SetUp();
        savedMap = CurrentMap;
        CurrentMap = std::make_shared<TMap>();
    }
    void TearDown() override
    {
        // The earlier map goes back even after a test that emptied CurrentMap itself.
        CurrentMap = savedMap;
        GameEngine.reset();
        WorldServices().FriendlyFire = 0;
        // The table test leaves a mode change and a restart queued, which would otherwise be
        // applied in a later test. Draining has to come before the base tear-down, because the
        // replaced ChangeGameMode handlers capture this fixture and write to its session.
        RunQueuedGameChanges();
        SessionNativesTest::TearDown();
    }

    std::shared_ptr<TMap> savedMap;
};

TEST_F(RulesNatives, EveryNativeTakesItsArgumentsAndNeedsAGameWhereItActsOnOne)
{
    // Only the first two rows pass false: the starting weapon and friendly fire can be set with no
    // game running.
    CheckShapes({
        {"SetStartingWeapon", 1, false},
        {"SetFriendlyFire", 1, false},
        {"SetPVP", 1, true},
        {"SetManualSpawning", 1, true},
        {"SetManualDeathScreen", 1, true},
        {"SetUseRandomSpawning", 1, true},
        {"SetDrawPlayerCompassPips", 1, true},
        {"SetDrawZombieCompassPips", 1, true},
        {"SetLocalCompassTarget", 1, true},
        {"SetShowScoreHud", 1, true},
        {"SetShowRemotePlayerStatsHUD", 1, true},
        {"SetNightMode", 1, true},
        {"SetSpawnZombies", 1, true},
        {"SetSpawnFodderZombies", 1, true},
        {"GetSpawnFodderZombies", 0, true},
        {"SetSpawnGroundZombies", 1, true},
        {"GetSpawnGroundZombies", 0, true},
        {"SetMaximumZombies", 1, true},
        {"SetMaximumFodderZombies", 1, true},
        {"SetDifficultyCurve", 1, true},
        {"SetGameMode", 1, true},
        {"RestartCurrentMap", 0, true},
        {"StartCutscene", 0, true},
        {"EndCutscene", 0, true},
        {"InCutscene", 0, true},
    });
}

TEST_F(RulesNatives, SetTheRulesOfTheGameStateAndTheCurrentMap)
{
    // Getter rows set the flag first and read it back in the same body, once with 0 and once with
    // 1, so a fixed default cannot satisfy both. A participant passed as compass target counts as
    // none and raises no error. Truncation shows at -2.9, which gives -2 where rounding down would
    // give -3.
    const TNativeCase cases[] = {
        {.Native = "SetStartingWeapon", .Body = "SetStartingWeapon(\"Shotgun\");", .Calls = "starting weapon Shotgun"},
        {.Native = "SetPVP", .Body = "SetPVP(1);", .Calls = "_isPVP = 1"},
        {.Native = "SetManualSpawning", .Body = "SetManualSpawning(1);", .Calls = "_manualSpawning = 1"},
        {.Native = "SetManualDeathScreen", .Body = "SetManualDeathScreen(1);", .Calls = "_manualDeathScreen = 1"},
        {.Native = "SetUseRandomSpawning", .Body = "SetUseRandomSpawning(1);", .Calls = "_useRandomSpawning = 1"},
        {.Native = "SetDrawPlayerCompassPips", .Body = "SetDrawPlayerCompassPips(0);", .Calls = "_drawPlayerCompassPips = 0"},
        {.Native = "SetDrawZombieCompassPips", .Body = "SetDrawZombieCompassPips(1);", .Calls = "_drawZombieCompassPips = 1"},
        {.Native = "SetLocalCompassTarget", .Body = "SetLocalCompassTarget(GetLocalPlayer());", .Calls = "compass target avatar 1"},
        {.Native = "SetLocalCompassTarget", .Body = "SetLocalCompassTarget(null);", .Calls = "compass target none"},
        {.Native = "SetLocalCompassTarget", .Body = "SetLocalCompassTarget(GetLocalClient());", .Calls = "compass target none"},
        {.Native = "SetShowScoreHud", .Body = "SetShowScoreHud(0);", .Calls = "_showScoreHud = 0"},
        {.Native = "SetShowRemotePlayerStatsHUD", .Body = "SetShowRemotePlayerStatsHUD(0);",
         .Calls = "_showRemotePlayerStatsHUD = 0"},
        {.Native = "SetNightMode", .Body = "SetNightMode(1);"},
        {.Native = "SetSpawnZombies", .Body = "SetSpawnZombies(0);"},
        {.Native = "SetSpawnFodderZombies", .Body = "SetSpawnFodderZombies(0); return GetSpawnFodderZombies();", .Result = "0"},
        {.Native = "GetSpawnFodderZombies", .Body = "SetSpawnFodderZombies(1); return GetSpawnFodderZombies();", .Result = "1"},
        {.Native = "SetSpawnGroundZombies", .Body = "SetSpawnGroundZombies(0); return GetSpawnGroundZombies();", .Result = "0"},
        {.Native = "GetSpawnGroundZombies", .Body = "SetSpawnGroundZombies(1); return GetSpawnGroundZombies();", .Result = "1"},
        {.Native = "SetMaximumZombies", .Body = "SetMaximumZombies(12);", .Calls = "_maximumZombies = 12"},
        {.Native = "SetMaximumFodderZombies", .Body = "SetMaximumFodderZombies(7);", .Calls = "_maximumFodderZombies = 7"},
        // The level is truncated toward zero.
        {.Native = "SetDifficultyCurve", .Body = "SetDifficultyCurve(2.9);", .Calls = "difficulty 2"},
        {.Native = "SetDifficultyCurve", .Body = "SetDifficultyCurve(-2.9);", .Calls = "difficulty -2"},
        {.Native = "SetDifficultyCurve", .Body = "SetDifficultyCurve(\"1e12\");", .Error = "Difficulty level is out of range"},
        // Applied only after the update: see below.
        {.Native = "SetGameMode", .Body = "SetGameMode(\"modes/siege.mc\");"},
        {.Native = "RestartCurrentMap", .Body = "RestartCurrentMap();"},
        {.Native = "StartCutscene", .Body = "StartCutscene();", .Calls = "start cutscene"},
        {.Native = "EndCutscene", .Body = "EndCutscene();", .Calls = "end cutscene"},
        {.Native = "InCutscene", .Body = "return InCutscene();", .Result = "0"},
    };
    for (const auto& c : cases) Check(c);
    // SetNightMode and SetSpawnZombies write to the map and name no recorded call in the table, so
    // their effect is read here. No later row touches either flag.
    EXPECT_EQ(CurrentMap->NightTime, 1);
    EXPECT_EQ(CurrentMap->SpawnZombies, 0);
}

TEST_F(RulesNatives, FriendlyFireSetsTheRunningConfigurationAndTheWorldsCopy)
{
    // With no engine created yet, the world's copy is the only place checked. The second call uses
    // 2 so that a 1 left over from this one cannot pass for its result.
    Check({.Native = "SetFriendlyFire", .Body = "SetFriendlyFire(1);"});
    EXPECT_EQ(WorldServices().FriendlyFire, 1);
    GameEngine = std::make_shared<TGameEngine>();
    Check({.Native = "SetFriendlyFire", .Body = "SetFriendlyFire(2);"});
    EXPECT_EQ(GameEngine->_configFile->Game_FriendlyFire, 2);
    EXPECT_EQ(WorldServices().FriendlyFire, 2);
}

TEST_F(RulesNatives, WithoutAMapTheMapNativesSaySo)
{
    // Only this test's own map is dropped; savedMap still holds the earlier one for TearDown.
    CurrentMap.reset();
    Check({.Native = "SetNightMode", .Body = "SetNightMode(1);", .Error = "SetNightMode needs a loaded map."});
}

// Changing the game mode disposes every script process, the caller's among them.
TEST_F(RulesNatives, GameModeChangesAndRestartsWaitUntilTheUpdateHasRunItsScripts)
{
    // Destroying a process shortens the list, so the loop takes the first entry again each time
    // until none is left. Run inside SetGameMode, this would remove the calling script before it
    // could return.
    NativeSessionServices().ChangeGameMode = [this](const std::string& path) {
        session.Calls.push_back("game mode " + path);
        while (!TVirtualMachine::Processes().empty()) TVirtualMachine::DestroyProcess(TVirtualMachine::Processes()[0].get());
    };
    // Getting 42 back proves that the script ran on past all three requests.
    Check({.Native = "SetGameMode",
           .Body = "SetGameMode(\"modes/siege.mc\"); RestartCurrentMap(); SetGameMode(\"modes/coop.mc\"); return 42;",
           .Result = "42"});

    session.Calls.clear();
    RunQueuedGameChanges();
    // Requests are applied in the order they were made, and the later mode change does not replace
    // the earlier one or the restart between them.
    EXPECT_EQ(session.Calls, (std::vector<std::string>{"game mode modes/siege.mc", "restart map", "game mode modes/coop.mc"}));
    session.Calls.clear();
    // A second drain finds nothing, so applied changes have left the queue.
    RunQueuedGameChanges();
    EXPECT_TRUE(session.Calls.empty());
}

TEST_F(RulesNatives, AChangeAskedForWhileChangesAreAppliedWaitsForTheNextUpdate)
{
    // The new game mode's start-up asks for another mode at once.
    NativeSessionServices().ChangeGameMode = [this](const std::string& path) {
        session.Calls.push_back("game mode " + path);
        // Only the first mode asks for another, so the chain ends after second.mc.
        if (path == "first.mc") {
            TRuntimeValue result;
            EXPECT_EQ(Run("SetGameMode(\"second.mc\");", {}, result), "");
        }
    };
    TRuntimeValue result;
    ASSERT_EQ(Run("SetGameMode(\"first.mc\");", {}, result), "");
    RunQueuedGameChanges();
    // A drain that went on until the queue was empty would already show second.mc here, and a mode
    // that keeps requesting modes would never let it finish.
    EXPECT_EQ(session.Calls, std::vector<std::string>{"game mode first.mc"});
    RunQueuedGameChanges();
    // Calls was not cleared in between, so the list holds both changes in order.
    EXPECT_EQ(session.Calls, (std::vector<std::string>{"game mode first.mc", "game mode second.mc"}));
}

}  // namespace
