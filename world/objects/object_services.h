#pragma once
// What the map objects need of the gameplay, network and editor layers: this machine's own
// participant, the experience and coin counters that score notices add to, the score sounds
// and the editor's selection. Those layers fill these in at start-up; until then every entry
// does the least: no participant, nothing counted, no sound, nothing selected.
#include "platform/object.h"

#include <cstdint>
#include <functional>
#include <optional>

class TEntity;
class TSound;

struct TLocalParticipant {
    int32_t ID = 0;
    Ref<TEntity> Avatar;  // null while the participant has no avatar
};

struct TObjectServices {
    // This machine's own participant of the game session; none before a session exists and
    // in a process without a player (a server).
    std::function<std::optional<TLocalParticipant>()> LocalParticipant;
    // The in-game state's AddXP and the profile's SpendCoins.
    std::function<void(int32_t)> AddXP;
    std::function<void(int32_t)> SpendCoins;
    // The score-up and score-down sounds that the in-game state loads with its media.
    Ref<TSound> ScoreIncreaseSound;
    Ref<TSound> ScoreDecreaseSound;
    // The object selected in the map editor's object mode; null in any other mode.
    std::function<Ref<TEntity>()> EditorSelectedObject;
};

TObjectServices& ObjectServices();

// The local participant, or none when there is none (or nobody has said).
std::optional<TLocalParticipant> LocalParticipant();
// Whether this machine's own participant has an avatar.
bool LocalAvatarExists();
