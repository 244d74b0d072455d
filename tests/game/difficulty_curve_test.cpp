// The difficulty curve: caps and multipliers by level and participant count, and the level a
// script sets.
#include "game/game_mode.h"
#include "game_test_support.h"
#include "script/natives/native_game_state.h"
#include "script/script_thread.h"

namespace {

using DifficultyCurveTest = GameFolderTest;

TEST_F(DifficultyCurveTest, CapsAndMultipliersByLevelAndParticipants)
{
    struct TCurveRow {
        int32_t Level;
        int Participants;
        float Curve;
        int32_t Zombies, Fodder;
        float Multiplier;
    };
    // The expected curve is the level times 1 + 0.5 for each participant after the first: level 9
    // with four gives 9 * 2.5 = 22.5. The multiplier is 1 + (curve - 1) / 10, here 3.15. Levels of
    // zero or below give zero throughout, and the last row shows the caps held at 30 and 35.
    for (const TCurveRow row : {TCurveRow{1, 1, 1.0f, 3, 5, 1.0f}, TCurveRow{2, 1, 2.0f, 7, 12, 1.1f},
                                TCurveRow{5, 1, 5.0f, 21, 35, 1.4f}, TCurveRow{2, 2, 3.0f, 12, 20, 1.2f},
                                TCurveRow{0, 1, 0.0f, 0, 0, 0.0f}, TCurveRow{-3, 1, 0.0f, 0, 0, 0.0f},
                                TCurveRow{9, 4, 22.5f, 30, 35, 3.15f}}) {
        // Participants left from the previous row would raise the curve, so the list is emptied
        // before each one.
        CurrentNetwork().ClientList.Clear();
        for (int id = 0; id < row.Participants; ++id) Participant(id);
        state_->UpdateDifficultyCurve(row.Level);
        const std::string what = "level " + std::to_string(row.Level) + ", " + std::to_string(row.Participants);
        EXPECT_FLOAT_EQ(state_->_difficultyCurve, row.Curve) << what;
        EXPECT_EQ(state_->_maximumZombies, row.Zombies) << what;
        EXPECT_EQ(state_->_maximumFodderZombies, row.Fodder) << what;
        EXPECT_NEAR(state_->_difficultyCurveSpeed, row.Multiplier, 1e-5) << what;
        EXPECT_NEAR(state_->_difficultyCurveHealth, row.Multiplier, 1e-5) << what;
        EXPECT_NEAR(state_->_zombieSpawnSpeedCurve, row.Multiplier, 1e-5) << what;
    }
}

// The participants are counted when the curve is updated, so the cap stays at one player's 7 until
// a new call gives 12 for two.
TEST_F(DifficultyCurveTest, ALaterJoinerChangesNothingUntilTheNextCall)
{
    Participant(0);
    state_->UpdateDifficultyCurve(2);
    Participant(1);
    EXPECT_EQ(state_->_maximumZombies, 7);
    state_->UpdateDifficultyCurve(2);
    EXPECT_EQ(state_->_maximumZombies, 12);
}

TEST_F(DifficultyCurveTest, TheScriptNativeTruncatesItsLevel)
{
    // The native finds the game through this global pointer, which is cleared again once the
    // script has run.
    NativeGameState().InGame = InGameState;
    Participant(0);
    // 2.9 tells truncation from rounding: rounded to 3, the level would give a curve of 3 instead
    // of 2.
    WriteFile("modes/curve.mc", "function Raise() { SetDifficultyCurve(2.9); }\n");
    state_->ChangeGameMode("modes/curve.mc");
    ASSERT_TRUE(state_->_gameMode->_scriptThread);
    state_->_gameMode->_scriptThread->Invoke("Raise", 0);
    NativeGameState().InGame = nullptr;
    EXPECT_FLOAT_EQ(state_->_difficultyCurve, 2.0f);
    EXPECT_EQ(state_->_maximumZombies, 7);
}

}  // namespace
