// Where and when the host raises plain zombies: at random in a zone's rectangle, and from the
// ground near the players, on an area tile or a ground spawn point.
#include "engine/geometry.h"
#include "engine/log.h"
#include "engine/graphics/image.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/object_hooks.h"
#include "game/player.h"
#include "game/zombies/spawn_tiles.h"
#include "game/zombies/zombie.h"
#include "game/zombies/zombie_markers.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/text.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/map_layer.h"
#include "world/world_services.h"

#include <algorithm>
#include <vector>

namespace {

struct TSpawnSpot {
    float X, Y;
};

// Whether the closest player to (x, y) is within the ground-spawn band.
bool InGroundSpawnBand(float x, float y)
{
    float distance = 0;
    // With no player to measure from, no spot is in the band. Both ends of the band count as
    // inside.
    if (!TZombie::FindClosestPlayerToPosition(x, y, distance)) return false;
    return distance >= TZombie::MIN_GROUND_DISTANCE_FROM_PLAYER && distance <= TZombie::MAX_GROUND_DISTANCE_FROM_PLAYER;
}

// Up to 11 small random steps from a free spot; the first free one is taken, else it stays.
void JitterSpawnPosition(TZombie& zombie)
{
    // A zombie whose starting spot is blocked stays there; the tries below only vary a spot that
    // is already free.
    if (zombie.CanMoveTo(zombie.X, zombie.Y) != 1) return;
    const float x = zombie.X, y = zombie.Y;
    for (int attempt = 0; attempt < 11; ++attempt) {
        // Each try is measured from the starting spot, not from the previous try, so failed tries
        // do not add up to a longer walk.
        const float tryX = x + static_cast<float>(Rnd(-8, 8)), tryY = y + static_cast<float>(Rnd(-8, 8));
        if (zombie.CanMoveTo(tryX, tryY) == 1) {
            zombie.X = tryX;
            zombie.Y = tryY;
            return;
        }
    }
}

}  // namespace

int64_t SpawnTimeAfter(int64_t now, float delay)
{
    const float time = static_cast<float>(now) + delay;
    constexpr float OUT_OF_REACH = 4.0e18f;
    // The negated test also catches NaN and positive infinity, which a delay divided by a zero
    // spawn speed produces. Converting those to int64_t would be undefined. The cap lies below the
    // int64_t maximum of about 9.2e18, so the capped value itself converts.
    if (!(time < OUT_OF_REACH)) return static_cast<int64_t>(OUT_OF_REACH);
    return static_cast<int64_t>(time);
}

void PlaceZombieCentredOn(TZombie& zombie, float x, float y, bool jitter)
{
    // Puts the centre of the collision box, not the zombie's origin, on x. With a box offset of 10
    // and a width of 20, x = 100 gives X = 80. An odd width is halved downwards.
    zombie.X = x - static_cast<float>(zombie.CollisionBoxX + zombie.CollisionBoxWidth / 2);
    zombie.Y = y - static_cast<float>(zombie.CollisionBoxY + zombie.CollisionBoxHeight / 2);
    if (jitter) JitterSpawnPosition(zombie);
}

// Only plain zombies count against the limit, so other kinds in ZombieList do not use it up. The
// comparison is strict: with a maximum of 10, a spawn is allowed at 9 and refused at 10. At least
// one player must be listed.
int TZombie::CanSpawn()
{
    const TGameState* state = CurrentGameState();
    if (!state || !state->_map || state->_map->SpawnZombies != 1 || state->_gameModeChanged == 1) return 0;
    int32_t plain = 0;
    ZombieList.ForEach([&](const std::shared_ptr<TZombie>& zombie) {
        if (IsPlainZombie(*zombie)) ++plain;
    });
    return plain < state->_maximumZombies && !PlayerList.IsEmpty() ? 1 : 0;
}

std::shared_ptr<TZombie> TZombie::SpawnRandom(int x, int y, int layer, int width, int height)
{
    auto zombie = NewZombie<TZombie>();
    // The range keeps the right edge of the collision box inside the rectangle. For width 200, box
    // offset 10 and box width 30 the roll ends at 160, and 160 + 10 + 30 = 200.
    zombie->X = static_cast<float>(x + Rand(0, width - zombie->CollisionBoxX - zombie->CollisionBoxWidth));
    zombie->Y = static_cast<float>(y + Rand(0, height - zombie->CollisionBoxY - zombie->CollisionBoxHeight));
    zombie->LayerIndex = layer;
    // Position and layer are set first, so the zombie is already in place when the clients and the
    // game state are told of it.
    zombie->CreateOnClients(-1);
    if (TGameState* state = CurrentGameState()) state->OnZombieSpawned(zombie);
    return zombie;
}

// Runs on each spawning step and mostly returns early. NextGroundSpawnTime moves only after a
// zombie was really created, so a failed roll, a refused spawn or a search without a spot leaves
// the next step free to try again.
void TZombie::SpawnFromGround()
{
    const int64_t now = MilliSecs();
    if (now < NextGroundSpawnTime) return;
    // A failed roll does not push the time on: the chance comes again next update.
    if (Rand(0, GROUND_SPAWN_CHANCE) != 0) return;
    TGameState* state = CurrentGameState();
    if (!state || !state->_map || state->_map->InsideAreaEncapsulated != 1 || CanSpawn() != 1 || !IsHost()) return;
    // The zombie is made before a spot is known, because the search needs the measures of its
    // collision box.
    auto zombie = NewZombie<TZombie>();
    zombie->LayerIndex = ZOMBIE_SPAWN_LAYER;
    float x = 0, y = 0;
    int fromTile = 1;
    if (CalculateGroundZombiePosition(*zombie, x, y, fromTile) == 0) {
        // CreateOnClients has not run for this zombie, so its disposal is not broadcast either.
        zombie->_broadcastDispose = 0;
        zombie->Dispose();
        return;
    }
    // Only a tile position is jittered; a spawn point is used exactly where it was placed.
    PlaceZombieCentredOn(*zombie, x, y, fromTile == 1);
    zombie->_direction = 3;
    zombie->_crawlingUpFromGround = 1;
    zombie->_hasBrokenBarricade = 1;
    Log("Creating ground zombie at: " + FloatToText(zombie->X) + "," + FloatToText(zombie->Y));
    zombie->CreateOnClients(-1);
    state->OnZombieSpawned(zombie);
    // A higher speed curve shortens the wait: a roll of 6000 ms at a curve of 1.5 gives 4000 ms.
    const float delay = static_cast<float>(Rand(DELAY_BETWEEN_GROUND_SPAWNS_MIN, DELAY_BETWEEN_GROUND_SPAWNS_MAX)) /
                        state->_zombieSpawnSpeedCurve;
    NextGroundSpawnTime = SpawnTimeAfter(now, delay);
}

// Gathers the suitable area tiles and the suitable spawn points, then picks at random from one of
// the two groups. On success x and y are the point for the centre of the collision box, as
// PlaceZombieCentredOn expects, and fromTile tells which group it came from. Returns 0 with x and
// y untouched when both groups are empty.
int TZombie::CalculateGroundZombiePosition(TZombie& zombie, float& x, float& y, int& fromTile)
{
    fromTile = 1;
    const TGameState* state = CurrentGameState();
    if (!state || !state->_map) return 0;
    const float offsetX = static_cast<float>(zombie.CollisionBoxX + zombie.CollisionBoxWidth / 2);
    const float offsetY = static_cast<float>(zombie.CollisionBoxY + zombie.CollisionBoxHeight / 2);
    std::vector<TSpawnSpot> tiles;
    ForEachSpawnTile(*state->_map, false, [&](const TSpawnTile& tile) {
        if (!InGroundSpawnBand(tile.Left, tile.Top)) return;
        // The zombie that stands with its collision centre on the tile's centre.
        if (InTurretRadius(tile.CentreX - offsetX, tile.CentreY - offsetY) == 1) return;
        tiles.push_back({tile.CentreX, tile.CentreY});
    });
    std::vector<TSpawnSpot> points;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        if (!dynamic_cast<TGroundZombieSpawnPoint*>(entity.get())) return;
        // Adds the offset that PlaceZombieCentredOn later subtracts, so the zombie's own position
        // ends up on the marker's. With an offset of 20, a marker at 300 is returned as 320 and
        // the zombie is placed at 300.
        const float px = entity->X + offsetX, py = entity->Y + offsetY;
        if (InGroundSpawnBand(px, py) && InTurretRadius(px, py) == 0) points.push_back({px, py});
    });
    // One suitable spawn point is enough to leave the tiles out of the draw, however many there
    // are.
    if (!points.empty()) {
        const TSpawnSpot& spot = points[static_cast<std::size_t>(Rand(0, static_cast<int32_t>(points.size()) - 1))];
        x = spot.X;
        y = spot.Y;
        fromTile = 0;
        return 1;
    }
    if (tiles.empty()) return 0;
    const TSpawnSpot& spot = tiles[static_cast<std::size_t>(Rand(0, static_cast<int32_t>(tiles.size()) - 1))];
    x = spot.X;
    y = spot.Y;
    return 1;
}

int TZombie::InTurretRadius(float x, float y)
{
    const auto& turretGuards = GameObjectHooks().ForEachTurretGuard;
    // While no turret guard walk is installed, no position counts as covered.
    if (!turretGuards) return 0;
    int inside = 0;
    turretGuards([&](float cx, float cy, float radius) {
        // The radius is padded by 20 and its edge counts as inside: a guard with radius 100 covers
        // a position exactly 120 away.
        if (DistanceBetweenPoints(cx, cy, x, y) <= radius + 20.0f) inside = 1;
    });
    return inside;
}

// Rebuilds the view of the given player from their centre, the game size and the map bounds, then
// tests the zombie's image rectangle at (x, y) against it. The position is passed in separately,
// so a place can be tested before the zombie stands there.
int TZombie::ZombieOnPlayerScreen(const TEntity& player, const TEntity& zombie, float x, float y, float margin)
{
    const TWorldServices& services = WorldServices();
    const int width = services.GameWidth, height = services.GameHeight;
    int mapWidth = 0, mapHeight = 0;
    if (const TGameState* state = CurrentGameState(); state && state->_map && state->_map->Tileset) {
        if (const TMapLayer* layer = state->_map->Layer(ZOMBIE_SPAWN_LAYER)) {
            mapWidth = layer->Width * state->_map->Tileset->Width;
            mapHeight = layer->Height * state->_map->Tileset->Height;
        }
    }
    float cx = 0, cy = 0;
    player.Centre(cx, cy);
    int left = static_cast<int>(cx) - width / 2;
    int top = static_cast<int>(cy) - height / 2;
    if (left < 0) left = 0;
    // Near the map's edge the view stops scrolling. With an 800 wide view on a 2000 wide map, a
    // player at 1900 would give left = 1500, which becomes 1200.
    if (left > mapWidth - width) left = mapWidth - width;
    if (top < 0) top = 0;
    if (top > mapHeight - height) top = mapHeight - height;
    const int m = static_cast<int>(margin);
    const int zombieWidth = zombie.Image ? zombie.Image->Width : 0, zombieHeight = zombie.Image ? zombie.Image->Height : 0;
    // The margin widens the view on both sides, hence twice in the size: 800 with a margin of 50
    // becomes 900, starting 50 further left.
    return RectsOverlap(static_cast<int>(x), static_cast<int>(y), zombieWidth, zombieHeight, left - m, top - m,
                        width + 2 * m, height + 2 * m);
}
