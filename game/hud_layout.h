#pragma once
// The HUD's rules that do not draw: the score's text and its run toward the host's, which
// state banner shows, the connection warning, the vote panel's text and pips, where a compass
// pip stands, the rank-up band's opening and fade, the cut-scene's steps and where a speech
// bubble keeps clear of the score panel. The in-game state draws what these decide.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The score as nine digits with zeros in front; a longer one keeps its rightmost nine.
std::string ScoreText(int32_t score);

// One tick of the shown score's run toward the host's: score takes from toAdd at most 10 a
// tick while 1000 or less remain, 100 while more; the score never goes below 0.
void StepShownScore(int32_t& score, int32_t& toAdd);

// The active weapon's ammunition count on the local panel: what is left in the magazine, "/"
// and the reserve, nothing after the "/" with unlimited ammunition (the symbol follows it), and
// "[o]...[/o]" while reloading. A weapon without a magazine (no reload interval) never
// reloads: all it carries is in hand, and its reserve is 0.
std::string AmmunitionText(int32_t ammo, int32_t reloadCounter, int32_t reloadInterval, bool unlimited, bool reloading);

// The facts that choose the state banner.
struct TBannerFacts {
    bool ManualDeathScreen = false;
    bool LocalHasPlayer = false;
    bool FirstLoadMoments = false;  // the first 2000 ms after the first map load, or before any map
    bool WithinSpawnDelay = false;  // the session is younger than the map's spawn delay
    int AliveCount = 0;             // participants with a player
    bool AffordableCheckpoint = false;
    int64_t RestartMsLeft = 0;      // until the team-dead restart; 0 or less when none lies ahead
};

struct TBanner {
    bool Dim = false;
    std::vector<std::string> Lines;  // the first at y 60, the second at y 75
};

TBanner ChooseBanner(const TBannerFacts& facts);

constexpr int64_t CONNECTION_WARNING_AFTER = 10000;
constexpr int64_t CONNECTION_GIVE_UP_AFTER = 60000;  // past the warning
// "" while packets arrive; the warning text while the host is silent.
std::string ConnectionWarning(int64_t silenceMs);
bool ConnectionLost(int64_t silenceMs);

// The vote panel's subject: participantName is empty when a kicked participant is gone.
std::string VoteSubject(int32_t type, const std::string& argument, const std::string& participantName);
// The tick-box frame of each pip: 2 for a yes, 1 for a no, 0 for a participant yet to vote.
std::vector<int> VotePips(int32_t yes, int32_t no, int participants);

struct TCompassPip {
    float X = 0, Y = 0, Angle = 0;  // the angle: 0 up, clockwise, degrees
};
constexpr float COMPASS_MIN_DISTANCE = 100;
constexpr float COMPASS_RADIUS = 95;
// The pip for an entity at (ex, ey) seen from the followed player at (px, py), or none when
// it is nearer than COMPASS_MIN_DISTANCE.
std::optional<TCompassPip> CompassPip(float px, float py, float ex, float ey, float screenWidth, float screenHeight);

// The rank-up band t ms after it started: how far it is open (0..1) and its alpha.
float RankUpOpen(int64_t t);
float RankUpAlpha(int64_t t);

// A rectangle of the screen from its top-left (X0, Y0) to its bottom-right (X1, Y1); empty
// when it has no width.
struct THudRect {
    float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};
constexpr float BUBBLE_PANEL_GAP = 2;
// The top of a speech bubble placed at bubble: unchanged, unless the score and objective
// panels (drawn after it) would cover it, then BUBBLE_PANEL_GAP below them.
float BubbleTopClearOf(const THudRect& bubble, const THudRect& panels);

// One frame of the cut-scene bars; the state and alpha move on, inCutscene ends at state 0.
// True while the bars are drawn (every state but 0 and 4).
bool StepCutscene(int32_t& state, float& alpha, int32_t& inCutscene);
