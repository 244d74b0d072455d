// Every achievement the game ships, earned by this process as a player: a client of a dedicated
// `drovask -server 1`, inside a network namespace of the test's own that holds only loopback.
// The achievements live in the player's profile, so each is driven by what the client is told
// of real play through the host: joining (a spawn), walking onto the start yard's keys, keycard
// and floor shotgun, killing zombies, reaching the objectives, and surviving the waves of the
// wave map. A row may start its achievement's own progress near the end (the fiftieth kill
// counts as the first does); the waves are the shipped wave mode's with two waves of one zombie
// and short breaks, so that surviving all of them takes seconds, not minutes.
#include "frontend/profile/achievement.h"
#include "frontend/profile/profile_game_wiring.h"
#include "game/carried_pickups.h"
#include "game_process_test.h"
#include "platform/filesystem.h"
#include "platform/text.h"
#include "support/program_folder.h"

namespace {

TEST(GameNamespace, ThePlayerEarnsTheStartMapsAchievements)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "AchievementsInNamespace.OnTheStartMap", 1);
}
TEST(GameNamespace, ThePlayerEarnsTheWaveAchievements)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "AchievementsInNamespace.OnShortWaves", 1);
}

const std::string ACHIEVEMENT_FOLDER = "pak::Bin\\Config\\Achievements\\";
const std::string SHORT_WAVES_MAP = "Short Waves";
// The wave mode's state while a wave is fought.
constexpr int32_t WAVE_STATE_FIGHTING = 2;

// The shipped wave mode with the same rules over two waves of one zombie each.
std::string ShortWaveMode(std::string source)
{
    const std::vector<std::pair<std::string, std::string>> constants = {
        {"const WAVE_COUNT = 5;", "const WAVE_COUNT = 2;"},
        {"const FIRST_WAVE_SIZE = 6;", "const FIRST_WAVE_SIZE = 1;"},
        {"const WAVE_GROWTH = 4;", "const WAVE_GROWTH = 0;"},
        {"const FIRST_BREAK_MS = 8000;", "const FIRST_BREAK_MS = 1000;"},
        {"const BREAK_MS = 15000;", "const BREAK_MS = 1000;"},
    };
    for (const auto& constant : constants) {
        const auto at = source.find(constant.first);
        if (at == std::string::npos) {
            ADD_FAILURE() << "the wave mode no longer says " << constant.first;
            continue;
        }
        source.replace(at, constant.first.size(), constant.second);
    }
    return source;
}

std::string BankText(const std::shared_ptr<TBank>& bank)
{
    return bank ? std::string(reinterpret_cast<const char*>(bank->Buf()), bank->Size()) : std::string();
}

class AchievementsInNamespace : public GameInNamespace {
public:
    void SetUp() override
    {
        GameInNamespace::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        LoadShippedWeapons();
        WireProfileIntoGame();
        // However far away we are shown a zombie.
        guard_.Reach = 100000;
        for (const auto& file : TPakFile::GetFiles(ACHIEVEMENT_FOLDER))
            if (ToLower(ExtractExt(file)) == "mc") CreateAchievement(ACHIEVEMENT_FOLDER + file);
    }
    void TearDown() override
    {
        AchievementList.Clear();
        GameInNamespace::TearDown();
    }

    // What the player does for a row, in the table's order on the row's map.
    void JoinTheStartMap()
    {
        avatar_ = JoinNewServer(server_, {}, "start");
        ASSERT_TRUE(avatar_) << "our avatar on the start map";
    }
    // The two keys and the keycard east of the first start, west to east: the second key drops
    // the first where it lay. The host's game state that follows each taking (with the
    // inventory) adds nothing to what the taking brought.
    void TakeTheKeysAndTheKeycard()
    {
        std::vector<Ref<TPickup>> carried;
        for (const auto& pickup : LiveEntitiesOf<TPickup>()) {
            const bool key = dynamic_cast<TKeyPickup*>(pickup.get()) && !dynamic_cast<TChestKeyPickup*>(pickup.get());
            if (key || dynamic_cast<TKeycardPickup*>(pickup.get())) carried.push_back(pickup);
        }
        std::sort(carried.begin(), carried.end(), [](const auto& a, const auto& b) { return a->_originalX < b->_originalX; });
        ASSERT_EQ(carried.size(), 3u) << "two keys and a keycard in the yard";
        const auto keyRing = Shipped("key_ring.mc");
        const auto& inventory = CurrentGameState()->_inventory;
        for (std::size_t taken = 1; taken <= carried.size(); ++taken) {
            const auto& pickup = carried[taken - 1];
            WalkOnto(*pickup);
            ASSERT_TRUE(PlayUntil([&] {
                return pickup->_isSpawned == 0 && std::find(inventory.begin(), inventory.end(), pickup) != inventory.end();
            })) << "the host gave us pickup " << taken << "; its last lines:\n" << server_->LastLines(30);
            EXPECT_FLOAT_EQ(keyRing->Progress, static_cast<float>(taken)) << "after pickup " << taken;
        }
    }
    void TakeTheFloorShotgun()
    {
        Ref<TPickup> shotgun;
        for (const auto& pickup : LiveEntitiesOf<TShotgunPickup>())
            if (pickup->_mounted == 0) shotgun = pickup;
        ASSERT_TRUE(shotgun) << "the yard's floor shotgun";
        WalkOnto(*shotgun);
    }
    // Our client judges a killing shot of our pistol at every zombie it is shown, from now on.
    void KillZombies() { guard_.Enabled = true; }
    void ReachTheGoalThenTheExit()
    {
        TGameState& state = *CurrentGameState();
        ASSERT_TRUE(state._gameMode && state._gameMode->_scriptThread);
        TScriptThread& mode = *state._gameMode->_scriptThread;
        ASSERT_EQ(mode.GetVariableInteger("StageCount"), 2) << "reach the goal, then get to the exit";
        ASSERT_TRUE(PlaceAvatarOn(*avatar_, "goal"));
        ASSERT_TRUE(PlayUntil([&] { return mode.GetVariableInteger("Stage") == 2; })) << "the goal reached";
        ASSERT_TRUE(PlaceAvatarOn(*avatar_, "exit"));
    }
    // The shipped wave map under a wave mode of two short waves, served from this test's folder,
    // which is the working directory of the server and of this process: both find the mode under
    // the same name.
    void JoinTheShortWaves()
    {
        const std::filesystem::path folder = temp_.Path();
        std::ofstream(folder / "short_waves.mc", std::ios::binary)
            << ShortWaveMode(BankText(gameData_->GetFileBank("Bin\\Config\\Game Modes\\Wave.mc")));
        const std::string map = ShippedMapSavedAs("wave", folder / (SHORT_WAVES_MAP + ".map"), [](TMap& map) {
            EXPECT_EQ(map.GameModeName, "pak::Bin\\Config\\Game Modes\\Wave.mc");
            map.GameModeName = "short_waves.mc";
        });
        ASSERT_FALSE(HasFailure());
        NetworkConfig().Game_StartMap = map;
        avatar_ = JoinNewServer(server_, {"-map", map}, SHORT_WAVES_MAP, ProgramInFolder(temp_.Path()));
        ASSERT_TRUE(avatar_) << "our avatar on the wave map";
        ASSERT_TRUE(CurrentGameState()->_gameMode);
        ASSERT_EQ(CurrentGameState()->_gameMode->URL, "short_waves.mc");
        fightShownWavesOnly_ = true;
    }
    // The guard fights each wave as it comes.
    void SurviveTheWaves() {}

protected:
    // The shipped achievement of that script file.
    static Ref<TAchievement> Shipped(const std::string& script)
    {
        for (const auto& achievement : AchievementList.ToVector())
            if (achievement->TypeName == ACHIEVEMENT_FOLDER + script) return achievement;
        return nullptr;
    }
    // A pass of our machine as a player plays it: no zombie here strikes our avatar, and the
    // guard, once on (on the wave map: while we are shown a wave being fought), kills every
    // zombie we are shown.
    void PlayStep()
    {
        Step();
        PutOffZombieSlashes();
        if (fightShownWavesOnly_) guard_.Enabled = ShownWaveState() == WAVE_STATE_FIGHTING;
        if (avatar_) guard_.Update(*avatar_);
    }
    static int32_t ShownWaveState()
    {
        const TGameState* state = CurrentGameState();
        if (!state || !state->_gameMode || !state->_gameMode->_scriptThread) return -1;
        return state->_gameMode->_scriptThread->GetVariableInteger("WaveState");
    }
    bool PlayUntil(const std::function<bool()>& condition)
    {
        return PumpUntil(condition, [this] { PlayStep(); }, REACTION_DEADLINE_MS);
    }
    // Our avatar's collision box centred on the pickup's resting place, which the host knows.
    void WalkOnto(const TPickup& pickup)
    {
        PlaceAvatarCentre(*avatar_, pickup._originalX + static_cast<float>(pickup.CollisionBoxX + pickup.CollisionBoxWidth / 2),
                          pickup._originalY + static_cast<float>(pickup.CollisionBoxY + pickup.CollisionBoxHeight / 2));
        avatar_->LayerIndex = pickup.LayerIndex;
    }
    void PlayTheRowsOn(const std::string& map);

    std::unique_ptr<TGameServerProcess> server_;
    Ref<TPlayer> avatar_;
    TZombieGuard guard_;
    // On the wave map we fight a wave once we are shown it: a wave of one zombie killed before
    // this machine heard that it began ends unseen here, and its end is announced to nobody.
    bool fightShownWavesOnly_ = false;
};

struct TAchievementRow {
    const char* Script;
    // "start" or SHORT_WAVES_MAP: the rows of one map are played in one session, in order.
    std::string Map;
    // The script's own progress when its row begins.
    float StartProgress;
    void (AchievementsInNamespace::*Play)();
};

const std::vector<TAchievementRow>& AchievementRows()
{
    static const std::vector<TAchievementRow> rows = {
        {"back_for_more.mc", "start", 9, &AchievementsInNamespace::JoinTheStartMap},
        {"key_ring.mc", "start", 0, &AchievementsInNamespace::TakeTheKeysAndTheKeycard},
        {"armed.mc", "start", 4, &AchievementsInNamespace::TakeTheFloorShotgun},
        {"first_blood.mc", "start", 0, &AchievementsInNamespace::KillZombies},
        {"hunter.mc", "start", 49, &AchievementsInNamespace::KillZombies},
        {"task_master.mc", "start", 0, &AchievementsInNamespace::ReachTheGoalThenTheExit},
        {"still_standing.mc", SHORT_WAVES_MAP, 0, &AchievementsInNamespace::JoinTheShortWaves},
        {"holdout.mc", SHORT_WAVES_MAP, 0, &AchievementsInNamespace::SurviveTheWaves},
    };
    return rows;
}

// Each row's achievement is still locked when its play begins and unlocks from what the host
// then tells this client: the popup's announcement is logged.
void AchievementsInNamespace::PlayTheRowsOn(const std::string& map)
{
    TLogCapture log("achievements.log");
    std::vector<Ref<TAchievement>> played;
    for (const auto& row : AchievementRows()) {
        if (row.Map != map) continue;
        const auto achievement = Shipped(row.Script);
        ASSERT_TRUE(achievement) << row.Script;
        EXPECT_EQ(achievement->Completed, 0) << achievement->Name << " before its play";
        achievement->Progress = row.StartProgress;
        achievement->SetStatsToScript();
        (this->*row.Play)();
        if (HasFatalFailure()) return;
        EXPECT_TRUE(PlayUntil([&] { return achievement->Completed == 1; }))
            << achievement->Name << " at " << achievement->Progress << " of " << achievement->TotalProgress
            << "; the server's last lines:\n" << server_->LastLines(30);
        played.push_back(achievement);
    }
    const auto lines = log.Lines();
    for (const auto& achievement : played) {
        const std::string unlocked = "Unlocked achievement: " + achievement->Name + " - " + achievement->Description;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(unlocked) != std::string::npos;
        })) << unlocked;
    }
    CurrentNetwork().Close();
}

TEST_F(AchievementsInNamespace, OnTheStartMap) { PlayTheRowsOn("start"); }
TEST_F(AchievementsInNamespace, OnShortWaves) { PlayTheRowsOn(SHORT_WAVES_MAP); }

// The table above has a row for every achievement the game ships.
TEST(ShippedAchievementRows, CoverEveryShippedAchievement)
{
    std::set<std::string> shipped, rows;
    for (const auto& entry : std::filesystem::directory_iterator(DROVASK_CONTENT_DIR "/Bin/Config/Achievements"))
        if (entry.path().extension() == ".mc") shipped.insert(entry.path().filename().string());
    for (const auto& row : AchievementRows()) rows.insert(row.Script);
    EXPECT_EQ(rows, shipped);
}

}  // namespace
