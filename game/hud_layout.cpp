/*
 * Works out what the HUD shows: texts, banners, vote pips, compass positions and fades. Nothing is
 * drawn here and no game state is read; callers pass in facts and times and draw the results. The
 * two stepping functions keep their progress in the caller's variables, so they advance once per
 * call, whereas the rank-up curves depend only on the elapsed time given.
 */
#include "game/hud_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Added or taken once per call, so a full fade takes about 100 calls and its length depends on how
// often StepCutscene runs.
constexpr float CUTSCENE_ALPHA_INCREMENT = 0.01f;
constexpr int64_t RANK_UP_OPEN_INTERVAL = 250;
constexpr int64_t RANK_UP_FADE_OUT_DELAY = 1500;
constexpr int64_t RANK_UP_FADE_OUT_DURATION = 500;

}  // namespace

std::string ScoreText(int32_t score)
{
    std::string digits = std::to_string(score);
    // The text is nine characters wide: 1250 becomes "000001250", and of a longer number only the
    // last nine digits remain, so 1234567890 shows as "234567890".
    if (digits.size() > 9) return digits.substr(digits.size() - 9);
    return std::string(9 - digits.size(), '0') + digits;
}

void StepShownScore(int32_t& score, int32_t& toAdd)
{
    // Widened to 64 bits first, because the absolute value of the smallest int32_t does not fit
    // into 32.
    const int64_t rest = std::llabs(static_cast<int64_t>(toAdd));
    // Large amounts run in steps of 100, the last 1000 in steps of 10: 1250 goes to 1150, 1050,
    // 950, then 940. The minimum keeps a rest of 7 from overshooting.
    const int32_t step = static_cast<int32_t>(std::min<int64_t>(rest, rest <= 1000 ? 10 : 100));
    const int32_t moved = toAdd < 0 ? -step : step;
    toAdd -= moved;
    score += moved;
    // The pending amount shrinks even when the score is held at 0, so a deduction larger than the
    // score still comes to an end.
    if (score < 0) score = 0;
}

std::string AmmunitionText(int32_t ammo, int32_t reloadCounter, int32_t reloadInterval, bool unlimited, bool reloading)
{
    if (reloading) return "[o]...[/o]";
    const bool magazine = reloadInterval > 0;
    // The clip is what is left of the magazine, but never more than the ammunition. With 50
    // rounds, a counter of 10 and an interval of 30 it is 20 and the reserve 30, shown as "20/30".
    // With 5 rounds it is "5/0".
    const int32_t clip = magazine ? std::min(ammo, reloadInterval - reloadCounter) : ammo;
    const int32_t reserve = magazine ? std::max(0, ammo + reloadCounter - reloadInterval) : 0;
    return std::to_string(clip) + "/" + (unlimited ? "" : std::to_string(reserve));
}

// The first match wins, so the order is the priority: the waiting and checkpoint cases must
// precede the general dead-team case, which would otherwise swallow them.
TBanner ChooseBanner(const TBannerFacts& facts)
{
    if (facts.ManualDeathScreen) return {};
    if (facts.FirstLoadMoments) return {!facts.LocalHasPlayer, {}};
    if (facts.WithinSpawnDelay && facts.AliveCount == 0)
        return {true, {"[o]Waiting For Players[/o]", "[o]Starting soon ...[/o]"}};
    if (facts.AliveCount == 0 && facts.AffordableCheckpoint)
        return {true, {"[o]You Are Dead[/o]", "[o]Respawning at checkpoint ...[/o]"}};
    if (facts.AliveCount == 0) {
        // Whole seconds, rounded down: 4999 ms left reads as 4.
        const std::string second = facts.RestartMsLeft > 0
                                       ? "[o]Restarting in " + std::to_string(facts.RestartMsLeft / 1000) + " seconds[/o]"
                                       : "[o]Waiting for server ...[/o]";
        return {true, {"[o]Your Team Is Dead[/o]", second}};
    }
    if (!facts.LocalHasPlayer) return {true, {"[o]You Are Dead[/o]", "[o]Fire to change view[/o]"}};
    return {};
}

std::string ConnectionWarning(int64_t silenceMs)
{
    if (silenceMs <= CONNECTION_WARNING_AFTER) return "";
    return "[s]Connection error " + std::to_string((silenceMs - CONNECTION_WARNING_AFTER) / 1000) + "s[/s]";
}

bool ConnectionLost(int64_t silenceMs) { return silenceMs - CONNECTION_WARNING_AFTER > CONNECTION_GIVE_UP_AFTER; }

std::string VoteSubject(int32_t type, const std::string& argument, const std::string& participantName)
{
    switch (type) {
    case 3: return "[c=144,144,238]Kick Player[/c]: " + (participantName.empty() ? std::string("<unknown>") : participantName);
    case 2: {
        std::string name = argument;
        // The colon counts as a separator too, so "pak::arena.map" as well as
        // "pak::bin\maps\arena.map" comes out as "arena".
        const std::size_t slash = name.find_last_of("/\\:");
        if (slash != std::string::npos) name = name.substr(slash + 1);
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos) name = name.substr(0, dot);
        return "[c=144,144,238]Change Map[/c]: " + name;
    }
    case 1: return "[c=144,144,238]Restart Current Map[/c]";
    default: return "";
    }
}

// Yes votes come first as 2, no votes as 1, and 0 fills up to the number of participants: 2 yes
// and 1 no among 5 give 2, 2, 1, 0, 0. Votes beyond that number are not cut off.
std::vector<int> VotePips(int32_t yes, int32_t no, int participants)
{
    std::vector<int> pips;
    for (int32_t i = 0; i < yes; ++i) pips.push_back(2);
    for (int32_t i = 0; i < no; ++i) pips.push_back(1);
    while (static_cast<int>(pips.size()) < participants) pips.push_back(0);
    return pips;
}

std::optional<TCompassPip> CompassPip(float px, float py, float ex, float ey, float screenWidth, float screenHeight)
{
    const float dx = ex - px, dy = ey - py;
    if (std::hypot(dx, dy) < COMPASS_MIN_DISTANCE) return std::nullopt;
    // Screen y grows downwards, so dy is negated: 0 degrees is up and angles run clockwise. A
    // target straight to the right gives 90 and a pip one radius right of the screen's centre.
    float angle = std::atan2(dx, -dy) * 180.0f / static_cast<float>(M_PI);
    if (angle < 0) angle += 360.0f;
    const float radians = angle * static_cast<float>(M_PI) / 180.0f;
    return TCompassPip{screenWidth / 2 + COMPASS_RADIUS * std::sin(radians),
                       screenHeight / 2 - COMPASS_RADIUS * std::cos(radians), angle};
}

float RankUpOpen(int64_t t)
{
    // Rises from 0 to 1 within the opening interval, so 125 ms gives 0.5; negative times count as
    // 0.
    return std::min(1.0f, static_cast<float>(std::max<int64_t>(0, t)) / static_cast<float>(RANK_UP_OPEN_INTERVAL));
}

float RankUpAlpha(int64_t t)
{
    if (t < RANK_UP_FADE_OUT_DELAY) return 1.0f;
    // Falls from 1 at 1500 ms through 0.5 at 1750 to 0 at 2000. Later times give negative values,
    // which are not clamped here.
    return 1.0f - static_cast<float>(t - RANK_UP_FADE_OUT_DELAY) / static_cast<float>(RANK_UP_FADE_OUT_DURATION);
}

// State 1 holds alpha at 1, 2 fades out and passes to 4, 3 fades in and passes to 1, and 4 fades
// in and ends in 0. inCutscene is cleared only by the call after that, when state 0 is found.
bool StepCutscene(int32_t& state, float& alpha, int32_t& inCutscene)
{
    switch (state) {
    case 0: inCutscene = 0; return false;
    case 1: alpha = 1; break;
    case 2:
        alpha -= CUTSCENE_ALPHA_INCREMENT;
        if (alpha < 0) alpha = 0, state = 4;
        break;
    case 3:
        alpha += CUTSCENE_ALPHA_INCREMENT;
        if (alpha > 1) alpha = 1, state = 1;
        break;
    case 4:
        alpha += CUTSCENE_ALPHA_INCREMENT;
        if (alpha > 1) alpha = 1, state = 0;
        break;
    default: return false;
    }
    // Reads the state after the step, so the call that finishes the fade-out already returns
    // false.
    return state != 4 && state != 0;
}

float BubbleTopClearOf(const THudRect& bubble, const THudRect& panels)
{
    const bool anyPanel = panels.X1 > panels.X0 && panels.Y1 > panels.Y0;
    // Strict comparisons: a bubble that only touches a panel's edge keeps its place. An empty
    // panel area covers nothing.
    const bool covered =
        anyPanel && bubble.X0 < panels.X1 && bubble.X1 > panels.X0 && bubble.Y0 < panels.Y1 && bubble.Y1 > panels.Y0;
    return covered ? panels.Y1 + BUBBLE_PANEL_GAP : bubble.Y0;
}
