/*
 * Picks one zone per call by how far the players are, then lets that zone try to spawn.
 * SpawnZombies draws from the zones whose distance band fits, and Spawn applies the host check,
 * the zombie limit, the zone's timer, its chance roll and its area's state before
 * TZombie::SpawnRandom makes the zombie. If the drawn zone declines, no other zone is tried in
 * that call. The timer is a clock time in milliseconds, set at construction, on loading and after
 * each spawn.
 */
#include "game/zombies/zombie_zone.h"

#include "engine/geometry.h"
#include "engine/graphics/image.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/player.h"
#include "game/zombies/zombie.h"
#include "platform/class_test.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/stream.h"
#include "world/entity_kinds.h"
#include "world/entity_lists.h"
#include "world/map_markers.h"
#include "world/objects/class_image.h"
#include "world/objects/distance_discs.h"
#include "world/world_services.h"

#include <algorithm>
#include <vector>

namespace {
bool IsZoneEntity(const TEntity& entity) { return IsKindOf<TZombieZone>(entity); }
bool IsPlayerEntity(const TEntity& entity) { return IsKindOf<TPlayer>(entity); }
}  // namespace

TZombieZone::TZombieZone() : _spawnTimer(MilliSecs())
{
    Image = ClassImage("pak::Bin\\Graphics\\Objects\\Zombie Zone\\Default.ini");
    if (Image) {
        CollisionBoxWidth = Image->Width;
        CollisionBoxHeight = Image->Height;
    }
}

void TZombieZone::Save(TStream& stream) const
{
    // Load reads these in the same order, with the entity record last, so a change here must be
    // made there too.
    stream.WriteInt(_minimumDistance);
    stream.WriteInt(_maximumDistance);
    stream.WriteInt(_spawnInterval);
    stream.WriteInt(_spawnChance);
    TEntity::Save(stream);
}

void TZombieZone::Load(TStream& stream)
{
    _minimumDistance = stream.ReadInt();
    _maximumDistance = stream.ReadInt();
    _spawnInterval = stream.ReadInt();
    _spawnChance = stream.ReadInt();
    TEntity::Load(stream);
    // The timer is not part of the record. A random start within the interval keeps zones loaded
    // together from all coming due at once.
    _spawnTimer = MilliSecs() + Rand(0, _spawnInterval);
}

void TZombieZone::Render()
{
    if (WorldServices().MapEditorRunning != 1) return;
    TEntity::Render();
    DrawSelectedDistanceDiscs(*this, _minimumDistance, _maximumDistance);
}

void TZombieZone::DistanceFromPlayer(int& minimum, int& maximum, int& anyPlayer, int& sameZone) const
{
    // With no player these start values are returned as they are. A maximum of -999999 would pass
    // an outer radius check, so callers must look at anyPlayer.
    float nearest = 999999.0f, farthest = -999999.0f;
    anyPlayer = sameZone = 0;
    const auto zone = Zone.lock();
    for (const TEntity* entity : EntitiesOfKind(IsPlayerEntity)) {
        anyPlayer = 1;
        const float d = DistanceBetweenPoints(entity->X, entity->Y, X, Y);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
        // A zone entity without an area matches nobody, even players who have no area either.
        if (zone && entity->Zone.lock() == zone) sameZone = 1;
    }
    minimum = static_cast<int>(nearest);
    maximum = static_cast<int>(farthest);
}

void TZombieZone::SpawnZombies()
{
    // Measuring distances adds and removes no entity, so the zones are walked as listed.
    std::vector<TZombieZone*> qualifying;
    float widening = 1.0f;
    // Stops at the first pass that finds a zone. The factor runs from 1.0 to 5.5, so an outer
    // radius of 512 reaches 768 on the second pass and 2816 on the tenth. The inner radius and
    // NEAREST_PLAYER_LIMIT do not widen.
    for (int pass = 0; pass < WIDENING_PASSES && qualifying.empty(); ++pass) {
        int zones = 0;
        for (TEntity* entity : EntitiesOfKind(IsZoneEntity)) {
            auto* zone = static_cast<TZombieZone*>(entity);
            ++zones;
            int minimum = 0, maximum = 0, anyPlayer = 0, sameZone = 0;
            zone->DistanceFromPlayer(minimum, maximum, anyPlayer, sameZone);
            // The nearest player is held to the inner radius and the farthest to the outer one, so
            // the whole group must be inside the band. A radius of 0 switches its check off.
            const bool outsideInner = minimum >= zone->_minimumDistance || zone->_minimumDistance == 0;
            const bool insideOuter = static_cast<float>(maximum) <= static_cast<float>(zone->_maximumDistance) * widening ||
                                     zone->_maximumDistance == 0;
            if (outsideInner && insideOuter && static_cast<float>(minimum) < NEAREST_PLAYER_LIMIT && anyPlayer == 1)
                qualifying.push_back(zone);
        }
        if (zones == 0) return;
        widening += 0.5f;
    }
    if (qualifying.empty()) return;
    qualifying[static_cast<std::size_t>(Rand(0, static_cast<int32_t>(qualifying.size()) - 1))]->Spawn();
}

void TZombieZone::Spawn()
{
    if (!IsHost() || TZombie::CanSpawn() != 1) return;
    const int64_t now = MilliSecs();
    if (_spawnTimer >= now) return;
    // A failed roll leaves the timer: the chance comes again on the next attempt.
    if (Rand(0, _spawnChance) != 0) return;
    // An inactive area blocks the spawn without touching the timer. A zone entity that belongs to
    // no area passes.
    if (const auto zone = Zone.lock(); zone && zone->ZoneActive != 1) return;
    TZombie::SpawnRandom(static_cast<int>(X), static_cast<int>(Y), LayerIndex, CollisionBoxWidth, CollisionBoxHeight);
    const TGameState* state = CurrentGameState();
    const float curve = state ? state->_difficultyCurve : 1.0f;
    const float spawnSpeed = state ? state->_zombieSpawnSpeedCurve : 1.0f;
    const float interval = static_cast<float>(_spawnInterval);
    // A curve above 1 shortens the interval by the same share: 5000 at 1.25 gives 5000 - 1250 =
    // 3750. With a roll of 750 and a spawn speed of 1.5 the wait is 4500 / 1.5 = 3000 ms.
    const int shortened = static_cast<int>(interval - (interval * curve - interval));
    _spawnTimer = SpawnTimeAfter(
        now, static_cast<float>(shortened + Rand(0, static_cast<int32_t>(INTERVAL_RAND_MAX))) / spawnSpeed);
}
