// The difficulty curve: how many zombies may be up at once and how fast, tough and frequent
// they are, from the level scripts set and the number of participants.
#include "game/game_state.h"
#include "net/network.h"

#include <algorithm>

void TGameState::UpdateDifficultyCurve(int32_t level)
{
    // A negative level would give negative caps, health and speed: it counts as no difficulty.
    const float clampedLevel = static_cast<float>(std::max(level, 0));
    const float participants = static_cast<float>(CurrentNetwork().ClientList.Count());
    const float curve = clampedLevel * (1.0f + CURVE_MULTIPLIER_PER_PLAYER * (participants - 1.0f));
    _difficultyCurve = curve;
    const float extra = std::max(0.0f, curve - 1.0f);
    const float multiplier = curve + 0.5f * extra;
    _maximumZombies = static_cast<int32_t>(
        std::min(static_cast<float>(TOTAL_MAXIMUM_ZOMBIES_AT_ONCE), MAXIMUM_ZOMBIES_AT_ONCE * multiplier));
    _maximumFodderZombies = static_cast<int32_t>(std::min(static_cast<float>(TOTAL_MAXIMUM_FODDER_ZOMBIES_AT_ONCE),
                                                          MAXIMUM_FODDER_ZOMBIES_AT_ONCE * multiplier));
    _difficultyCurveSpeed = curve - SPEED_CURVE_MULTIPLIER * extra;
    _difficultyCurveHealth = curve - HEALTH_CURVE_MULTIPLIER * extra;
    _zombieSpawnSpeedCurve = curve - SPAWN_SPEED_CURVE_MULTIPLIER * extra;
}
