#pragma once
// Editor markers that steer where zombies appear; neither does anything itself. A ground spawn
// point is a spot where zombies may rise from the ground; a no-fodder zone keeps fodder
// zombies out of the tiles it covers (the map's inside-area fill marks them).
#include "world/entity.h"

#include <cstdint>
#include <string>

class TGroundZombieSpawnPoint : public TEntity {
public:
    int32_t EditorEnabled = 1;
    std::string EditorName = "Zombie Objects\\Ground Zombie Spawn Point";

    TGroundZombieSpawnPoint();
    void Update() override {}
};

class TNoFodderZombieZone : public TEntity {
public:
    int32_t EditorEnabled = 1;
    std::string EditorName = "No Fodder Zombie Zone";

    TNoFodderZombieZone();
    void Update() override {}
};
