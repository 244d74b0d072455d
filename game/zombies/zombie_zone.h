#pragma once
// A rectangle where the host spawns plain zombies while the players are within its distance
// band. Once per host tick one suitable zone is picked and may spawn. A plain entity: it comes
// from the map on every machine, but only the host uses it.
#include "world/entity.h"

#include <cstdint>
#include <string>

class TZombieZone : public TEntity {
public:
    static constexpr float INTERVAL_RAND_MAX = 1000.0f;
    static constexpr float SAME_ZONE_RANGE_MULTIPLIER = 1.0f;
    // Passes that widen the outer radius by half its size each.
    static constexpr int WIDENING_PASSES = 10;
    // Somebody must be closer than this.
    static constexpr float NEAREST_PLAYER_LIMIT = 1000.0f;

    int32_t EditorEnabled = 1;
    std::string EditorName = "Zombie Zone";
    int32_t _minimumDistance = 0;
    int32_t _maximumDistance = 512;
    int32_t _spawnInterval = 5000;
    int32_t _spawnChance = 50;
    int64_t _spawnTimer;

    TZombieZone();

    // One spawn attempt of this zone (host).
    virtual void Spawn();
    // Over every player of the entity list: the smallest and largest distance to the zone's
    // position, whether there is a player and whether one stands in the zone's area.
    virtual void DistanceFromPlayer(int& minimum, int& maximum, int& anyPlayer, int& sameZone) const;
    // Host: picks one qualifying zone and lets it spawn.
    static void SpawnZombies();

    // Four ints (the band, interval and chance), then the entity record.
    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void Render() override;
    void Update() override {}
};
