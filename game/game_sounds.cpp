/*
 * Tests the role before loading, so a host loads nothing; a sound that fails to load is skipped.
 */
#include "game/game_sounds.h"

#include "engine/sound/sound.h"
#include "game/host_role.h"

void PlayGameSound(const std::string& path)
{
    if (IsHost()) return;
    if (auto sound = LoadSound(path, 0)) PlaySound(sound);
}
