// Experience, ranks and achievements of the local player: what the in-game state shows of
// them and what it tells the session.
#include "game/game_sounds.h"
#include "game/game_state.h"
#include "game/profile_services.h"
#include "game/shown_achievement.h"
#include "net/network.h"
#include "platform/clock.h"

// The amount goes through the profile services' hook; while no hook is set nothing is counted, and
// the caller gets 0 either way.
int TGameState::AddXP(int32_t amount)
{
    if (const auto& addXP = GameProfileServices().AddXP) addXP(amount);
    return 0;
}

void TGameState::RankUp(int32_t rank, const std::string& perkText)
{
    _rankUpTimer = MilliSecs();
    _rankUpPerkText = perkText;
    PlayGameSound("pak::Bin\\Audio\\SFX\\HUD\\rankup.wav");
    CurrentNetwork().ChangeRank(rank);
}

void TGameState::AchievementUnlocked(const std::shared_ptr<TShownAchievement>& achievement)
{
    if (!achievement) return;
    _achievement = achievement;
    // An unlock restarts the slide even when this achievement is already on show;
    // AchievementStatus does not.
    _achievementOffset = 0;
    _achievementAlpha = 1.0f;
    PlayGameSound("pak::Bin\\Audio\\SFX\\HUD\\achievement.wav");
    AddXP(achievement->UnlockXPBonus());
    CurrentNetwork().AchievementUnlocked(achievement->AnnouncedName());
}

void TGameState::AchievementStatus(const std::shared_ptr<TShownAchievement>& achievement)
{
    if (!achievement) return;
    // Compared by pointer: repeated progress on the shown achievement only makes it opaque again,
    // and a different one starts its slide from 0.
    if (achievement != _achievement) {
        _achievement = achievement;
        _achievementOffset = 0;
    }
    _achievementAlpha = 1.0f;
}
