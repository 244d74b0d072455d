#include "game/game_sounds.h"

#include "engine/sound/sound.h"
#include "game/session_link.h"

void PlayGameSound(const std::string& path)
{
    if (IsHost()) return;
    if (auto sound = LoadSound(path, 0)) PlaySound(sound);
}
