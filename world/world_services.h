#pragma once
// What the world needs of the program around it: process state and configuration values the
// start-up keeps current, and the few gameplay, network and editor facts the entity base and
// the map loader ask for. The layers above fill these in at start-up; until they exist every
// entry does the least (no players, nobody is a zombie, nothing to pump).
#include "platform/object.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TEntity;
class TMap;
class TWeapon;

struct TWorldServices {
    int ServerFlag = 0;        // 1 while this process hosts the game: no sounds, no drawing
    int MapEditorRunning = 0;  // 1 while the map editor runs
    int FriendlyFire = 0;      // "Game:FriendlyFire"
    int GameWidth = 320;       // "Graphics:Game_Width": a player's screen area
    int GameHeight = 240;      // "Graphics:Game_Height"
    float Delta = 1.0f;        // the engine's update delta: 1 at the nominal update rate
    // The map editor's view switches: draw every entity, show collision shapes, show inside areas.
    int EditorRenderAll = 0;
    int EditorCollisionView = 0;
    int EditorInsideAreaView = 0;

    // The speed of the local participant's avatar, nothing without one; the camera follows
    // faster behind a faster player.
    std::function<std::optional<float>()> LocalAvatarSpeed;
    // A networked entity that the map does not update itself (disabled, or a child) follows
    // its network state through this; other entities are left alone.
    std::function<void(TEntity&)> UpdateNetworkState;
    // Whether an avatar of the player list passes the test, asked in list order up to the
    // first that does; it only looks, so zombies may ask it every update without a copy of the list.
    std::function<bool(const std::function<bool(const TEntity& avatar)>& test)> AnyPlayer;
    std::function<bool(const TEntity&)> IsPlayer;
    std::function<bool(const TEntity&)> IsZombie;
    std::function<float(const TEntity&)> Health;
    // Whether the weapon belongs to a participant, and whether the entity is that participant's avatar.
    std::function<bool(const TWeapon&)> WeaponHasOwner;
    std::function<bool(const TWeapon&, const TEntity&)> IsOwnersAvatar;
    // The in-game state's report of zombies killed by one blast.
    std::function<void(const Ref<TWeapon>&, const std::vector<Ref<TEntity>>&)> OnZombieExploded;
    // Keeps the program responsive during long map loads: window events and network sockets.
    std::function<void()> PumpDuringLoad;
};

TWorldServices& WorldServices();

// True in the process that hosts the game.
inline bool OnServer() { return WorldServices().ServerFlag == 1; }
