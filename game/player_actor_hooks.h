#pragma once
// What the player needs of the zombies and turrets, which come later: the aimbot's target
// facts and the host's clean-up of a participant's turrets. Their classes fill these in when
// they register; until then no entity is a zombie or a turret. Whether an entity is a zombie
// at all is the world's `WorldServices().IsZombie`.
#include <cstdint>
#include <functional>

class TEntity;

struct TPlayerActorHooks {
    // A zombie that has died (the aimbot drops it as its target).
    std::function<bool(const TEntity& zombie)> IsDeadZombie;
    // A turret: a kill by a weapon whose proxy is a turret is reported as the turret's.
    std::function<bool(const TEntity& entity)> IsTurret;
    // Host: disposes every turret the participant placed (its avatar is going away).
    std::function<void(int32_t clientID)> DisposeTurretsOf;
};

TPlayerActorHooks& PlayerActorHooks();
