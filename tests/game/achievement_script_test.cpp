// Achievement scripts: compiled at start, fed the game's events until they complete, their
// values clamped and stored, and announced only while a game runs.
#include "engine/log_capture.h"
#include "engine/pak_file.h"
#include "frontend/profile/achievement.h"
#include "frontend/profile/engine_profile.h"
#include "frontend/profile/profile.h"
#include "frontend/profile/profile_game_wiring.h"
#include "game/carried_pickups.h"
#include "game/script_events.h"
#include "game_test_support.h"
#include "net/session_wiring.h"
#include "script/natives/native_session_services.h"
#include "script/script_thread.h"
#include "world/weapons/weapon.h"
#include "world/weapons/weapon_classes.h"

#include <filesystem>
#include <map>

namespace {

// Loads achievement scripts into the global AchievementList, sends them events by name and checks
// what comes of it. Make writes a script file and lets CreateAchievement load it;
// SendAchievementStat then runs the handlers. Results are read from the achievement's fields, from
// the script's own variables through Global, from the captured log, and from state_->_achievement,
// the card shown in the game. The list, the paks and the service tables are global, so SetUp wires
// the services before a test loads anything and TearDown clears them for the next test.
class AchievementScriptTest : public GameFolderTest {
protected:
    void SetUp() override
    {
        GameFolderTest::SetUp();
        WireProfileIntoGame();
    }
    void TearDown() override
    {
        // An achievement left in the list would hear the next test's events and be counted by its
        // GetLockedCount.
        AchievementList.Clear();
        // Only paks marked IsMod go, such as the one a test builds in memory; the others stay
        // mounted.
        for (const auto& pak : PakFileList().ToVector())
            if (pak->IsMod == 1) pak->Dispose();
        GameProfileServices() = TGameProfileServices();
        NativeSessionServices() = TNativeSessionServices();
        GameFolderTest::TearDown();
    }

    // Finds the new achievement by looking for the name inside TypeName, so two scripts in one
    // test need names that do not contain each other. Returns null when no entry matches, which is
    // why callers assert the result before using it.
    static Ref<TAchievement> Make(const std::string& name, const std::string& source)
    {
        WriteFile("Bin/Config/Achievements/" + name + ".mc", source);
        CreateAchievement("pak::Bin\\Config\\Achievements\\" + name + ".mc");
        for (const auto& achievement : AchievementList.ToVector())
            if (achievement->TypeName.find(name) != std::string::npos) return achievement;
        return nullptr;
    }
    // Reads the script's side as text, for variables like calls and ticks that have no field on
    // the achievement.
    static std::string Global(const Ref<TAchievement>& achievement, const std::string& name)
    {
        return achievement->_scriptThread->GetVariableString(name);
    }
};

// Two kills complete it: Progress goes 0, 1, 2, and 2 >= ProgressMax sets Completed. The calls
// counter rises on every run of the handler, so it shows whether a third event got in even if
// Progress were clamped at 2.
const char* const KILLER = R"(
var Name = "Killer";
var Description = "Kill two zombies.";
var Type = 1;
var Progress = 0.0;
var ProgressMax = 2.0;
var Completed = 0;
var XPBonus = 50;
var ShowStatus = 1;
var calls = 0;

function OnZombieKilled() {
    calls = calls + 1;
    Progress = Progress + 1.0;
    if (Progress >= ProgressMax) Completed = 1;
}
)";

TEST_F(AchievementScriptTest, ScriptValuesBecomeTheAchievementsFields)
{
    const auto killer = Make("killer", KILLER);
    ASSERT_TRUE(killer);
    EXPECT_EQ(killer->Name, "Killer");
    EXPECT_EQ(killer->Description, "Kill two zombies.");
    EXPECT_EQ(killer->AchievementType, TAchievement::ACHIEVEMENT_TYPE_PROGRESS);
    // The script's ProgressMax arrives under another name, TotalProgress, just as its Type arrives
    // as AchievementType.
    EXPECT_FLOAT_EQ(killer->TotalProgress, 2.0f);
    EXPECT_EQ(killer->XPBonus, 50);
    EXPECT_EQ(killer->ShowStatus, 1);
    EXPECT_EQ(TAchievement::GetLockedCount(), 1);
    EXPECT_EQ(TAchievement::GetUnlockedCount(), 0);
}

TEST_F(AchievementScriptTest, ProgressShowsInTheGameAndNothingFollowsCompletion)
{
    const auto killer = Make("killer", KILLER);
    ASSERT_TRUE(killer);
    TLogCapture log("achievement_unlock.log");
    SendAchievementStat("OnZombieKilled", {});
    EXPECT_FLOAT_EQ(killer->Progress, 1.0f);
    EXPECT_EQ(state_->_achievement, killer) << "progress with ShowStatus 1 pops the card";
    // Emptied so that the next check can only pass if the second kill shows the card again.
    state_->_achievement.reset();
    SendAchievementStat("OnZombieKilled", {});
    EXPECT_EQ(killer->Completed, 1);
    EXPECT_EQ(state_->_achievement, killer);
    SendAchievementStat("OnZombieKilled", {});
    EXPECT_EQ(Global(killer, "calls"), "2") << "a completed achievement hears no more events";
    EXPECT_TRUE(log.Contains("Unlocked achievement: Killer - Kill two zombies."));
    EXPECT_EQ(TAchievement::GetUnlockedCount(), 1);
}

TEST_F(AchievementScriptTest, AMissingEventIsAskedOnce)
{
    const auto quiet = Make("quiet", "var Name = \"Quiet\";\nvar ProgressMax = 1.0;\nvar ticks = 0;\n"
                                     "function OnTick(a) { ticks = ticks + 1; }\n");
    ASSERT_TRUE(quiet);
    SendAchievementStat("OnZombieKilled", {});
    // Differs from the first event only in case. The list still holds one entry, in the spelling
    // asked first, so event names are matched without regard to case.
    SendAchievementStat("onzombiekilled", {});
    EXPECT_EQ(quiet->_nonExistantEvents, std::vector<std::string>{"OnZombieKilled"});
    // A call with the wrong number of arguments runs nothing but is tried again.
    SendAchievementStat("OnTick", {});
    // The handler takes one argument. The call without any did not put OnTick on the missing list,
    // so this one still reaches it and ticks becomes 1.
    SendAchievementStat("OnTick", {TRuntimeValue::CreateInteger(1)});
    EXPECT_EQ(quiet->_nonExistantEvents.size(), 1u);
    EXPECT_EQ(Global(quiet, "ticks"), "1");
}

TEST_F(AchievementScriptTest, InTheMenusAnUnlockIsStoredAndLoggedButNotShown)
{
    const auto first = Make("first", R"(
var Name = "First Steps";
var Description = "Start the game.";
var Progress = 0.0;
var ProgressMax = 1.0;
var Completed = 0;
function OnInitialize() { Progress = 1.0; Completed = 1; }
)");
    ASSERT_TRUE(first);
    // A plain TState in place of the game state stands for the menus. The fixture's state_ stays
    // alive meanwhile, so the test can check that no card was put on it.
    GameEngine->_state = std::make_shared<TState>();
    TLogCapture log("achievement_menus.log");
    SendAchievementStat("OnInitialize", {});
    EXPECT_EQ(first->Completed, 1);
    EXPECT_FALSE(state_->_achievement);
    EXPECT_TRUE(log.Contains("Unlocked achievement: First Steps - Start the game."));
    // Puts the game state back before the fixture's teardown runs.
    GameEngine->_state = state_;
}

TEST_F(AchievementScriptTest, ProgressIsClampedAndGoesBackIntoTheScript)
{
    const auto greedy = Make("greedy", R"(
var Name = "Greedy";
var Progress = 0.0;
var ProgressMax = 10.0;
var ShowStatus = 0;
function OnPickupWeapon() { Progress = 15.0; }
)");
    ASSERT_TRUE(greedy);
    // The handler sets 15 against a maximum of 10, so the field reads 10 after the event.
    SendAchievementStat("OnPickupWeapon", {});
    EXPECT_FLOAT_EQ(greedy->Progress, 10.0f);
    EXPECT_FALSE(state_->_achievement) << "ShowStatus 0 shows no progress";

    // The other direction: a field set from C++ to 12 is clamped to 10 by SetStatsToScript, and
    // the script's variable receives the clamped value.
    greedy->Progress = 12.0f;
    greedy->SetStatsToScript();
    EXPECT_FLOAT_EQ(greedy->Progress, 10.0f);
    // Compares two characters only, so the check does not depend on how the script prints a
    // float's decimals.
    EXPECT_EQ(Global(greedy, "Progress").substr(0, 2), "10");
}

TEST_F(AchievementScriptTest, AModsScriptThatDoesNotCompileIsSkipped)
{
    auto mod = TPakFile::Create();
    mod->IsMod = 1;
    // The parameter list is never closed, so compilation has to fail; the list must then stay
    // empty rather than hold a half-made achievement.
    const std::string source = "function broken( {";
    mod->AddFile("Bin\\Config\\Achievements\\broken.mc",
                 std::make_shared<TBank>(std::vector<uint8_t>(source.begin(), source.end())));
    TLogCapture log("achievement_mod.log");
    CreateAchievement("pak::Bin\\Config\\Achievements\\broken.mc");
    EXPECT_TRUE(AchievementList.IsEmpty());
    EXPECT_TRUE(log.HasLineWith("Unable to compile achievement script 'pak::Bin\\Config\\Achievements\\broken.mc'"));
}

// The achievements the game ships compile, the progress one with its own icon, and each unlocks
// on its own condition: events that do not meet it (a kill by another player's weapon, a wave
// before the last) change nothing.
TEST_F(AchievementScriptTest, TheShippedAchievementsUnlockOnTheirConditions)
{
    RegisterWeaponClasses();
    // The program folder and the working directory belong to the whole process. Both point at the
    // shipped content only while the scripts load and are put back before any event is sent.
    const std::string savedFolder = ProgramFolder();
    const auto savedPath = std::filesystem::current_path();
    ProgramFolder() = DROVASK_CONTENT_DIR;
    std::filesystem::current_path(DROVASK_CONTENT_DIR);
    for (const auto& file : TPakFile::GetFiles("pak::Bin\\Config\\Achievements\\"))
        if (ToLower(ExtractExt(file)) == "mc") CreateAchievement("pak::Bin\\Config\\Achievements\\" + file);
    std::filesystem::current_path(savedPath);
    ProgramFolder() = savedFolder;

    std::map<std::string, Ref<TAchievement>> byName;
    // Keyed by the Name each script gives itself, which is what the steps below use, not by file
    // name.
    for (const auto& achievement : AchievementList.ToVector()) byName[achievement->Name] = achievement;
    ASSERT_TRUE(byName.count("Hunter"));
    EXPECT_TRUE(byName["Hunter"]->Icon);
    EXPECT_EQ(byName["Hunter"]->ShowStatus, 1);

    WireSessionServices();
    auto self = Participant(0), other = Participant(1);
    // Client 0 becomes the local player: the steps expect its kills, spawns and pickups to count
    // and those of client 1 to change nothing.
    BeLocal(self);
    const auto weaponOf = [](const Ref<TNetworkClient>& owner) {
        auto weapon = std::make_shared<TWeapon>();
        weapon->Owner = owner;
        return ScriptObject(weapon);
    };
    const auto integer = [](int32_t value) { return TRuntimeValue::CreateInteger(value); };
    const auto key = NewEntity<TKeyPickup>();
    const auto keycard = NewEntity<TKeycardPickup>();
    const auto bag = NewEntity<TBagPickup>();
    // One row sends Event Times times, then checks the named achievement's Progress and Completed.
    struct TUnlockStep {
        const char* Achievement;
        const char* Event;
        std::vector<TRuntimeValue> Arguments;
        int Times;
        float Progress;
        int32_t Completed;
    };
    // Each event goes to the whole list, so rows build on earlier ones and their order matters.
    // Hunter needs only 49 kills in its row because the First Blood row before it already gave
    // one: 1 + 49 = 50. Key Ring stays at 0 for the bag, reaches 2 with two keys and 3 with the
    // keycard. A final wave or objective is one whose number equals the total, so 4 of 5 leaves
    // Holdout and Task Master at 0 and 5 of 5 completes them.
    const std::vector<TUnlockStep> steps = {
        {"First Blood", "OnZombieKilled", {weaponOf(other), integer(0), integer(0)}, 1, 0, 0},
        {"Hunter", "OnZombieKilled", {weaponOf(other), integer(0), integer(0)}, 1, 0, 0},
        {"First Blood", "OnZombieKilled", {weaponOf(self), integer(0), integer(0)}, 1, 1, 1},
        {"Hunter", "OnZombieKilled", {weaponOf(self), integer(0), integer(0)}, 49, 50, 1},
        {"Back For More", "OnPlayerSpawn", {ScriptObject(other)}, 1, 0, 0},
        {"Back For More", "OnPlayerSpawn", {ScriptObject(self)}, 10, 10, 1},
        {"Still Standing", "OnWaveSurvived", {integer(1), integer(5)}, 1, 1, 1},
        {"Holdout", "OnWaveSurvived", {integer(4), integer(5)}, 1, 0, 0},
        {"Holdout", "OnWaveSurvived", {integer(5), integer(5)}, 1, 1, 1},
        {"Task Master", "OnObjectiveCompleted", {integer(4), integer(5)}, 1, 0, 0},
        {"Task Master", "OnObjectiveCompleted", {integer(5), integer(5)}, 1, 1, 1},
        {"Key Ring", "OnInventoryAdd", {ScriptObject(bag)}, 1, 0, 0},
        {"Key Ring", "OnInventoryAdd", {ScriptObject(key)}, 2, 2, 0},
        {"Key Ring", "OnInventoryAdd", {ScriptObject(keycard)}, 1, 3, 1},
        {"Armed To The Teeth", "OnPlayerPickupWeapon", {ScriptObject(other), integer(1)}, 1, 0, 0},
        {"Armed To The Teeth", "OnPlayerPickupWeapon", {ScriptObject(self), integer(1)}, 5, 5, 1},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(byName.count(step.Achievement)) << step.Achievement;
        const auto& achievement = byName[step.Achievement];
        for (int i = 0; i < step.Times; ++i) SendAchievementStat(step.Event, step.Arguments);
        EXPECT_FLOAT_EQ(achievement->Progress, step.Progress) << step.Achievement << " after " << step.Event;
        EXPECT_EQ(achievement->Completed, step.Completed) << step.Achievement << " after " << step.Event;
    }
    // Also guards the table: a newly shipped achievement that no row completes leaves this count
    // above 0.
    EXPECT_EQ(TAchievement::GetLockedCount(), 0) << "every shipped achievement can be unlocked";
}

}  // namespace
