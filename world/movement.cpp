/*
 * Moves entities, either straight to a point or along a path of tiles to a target entity.
 * RequestMoveTo stores a goal and a direction, and UpdatePath takes the actual steps, so it has to
 * be called regularly. SetPath and NextPathNode turn a path into one such request per tile, and
 * RegeneratePath searches again when the path ends or no longer leads to the target. Searching and
 * stepping happen in the server process alone.
 */
#include "engine/geometry.h"
#include "engine/graphics/image.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "world/entity.h"
#include "world/map.h"
#include "world/map_functions.h"
#include "world/world_services.h"

#include <vector>

namespace {
constexpr float PATH_SEARCH_TIME_LIMIT = 5.0f;
// Path following treats only walls as obstacles.
const std::vector<int32_t> PATH_BLOCKING_TYPES = {0};


// tw and th are set only when this returns true, so callers must check the result before using
// them.
bool TileSize(const TMap* map, int& tw, int& th)
{
    if (!map || !map->Tileset || map->Tileset->Width <= 0 || map->Tileset->Height <= 0) return false;
    tw = map->Tileset->Width;
    th = map->Tileset->Height;
    return true;
}

bool ServerProcess() { return WorldServices().ServerFlag == 1; }

TEntity::TPathCells CellsOf(const TTilePath& path, int layerIndex)
{
    TEntity::TPathCells cells;
    const TMapLayer* layer = CurrentMap ? CurrentMap->Layer(layerIndex) : nullptr;
    if (!layer) return cells;
    cells.Layer = layer;
    cells.Generation = TileCollisionGeneration();
    cells.Cells.reserve(path.size());
    // The cell number is column * height + row: in a layer 14 high, column 3, row 5 gives 47. A
    // tile that is no longer the one in its layer's cell gets -1, which keeps the list in step
    // with the path.
    for (const auto& tile : path)
        cells.Cells.push_back(layer->Tile(tile->X, tile->Y) == tile.get() ? tile->X * layer->TileData.Height() + tile->Y
                                                                          : -1);
    return cells;
}
}  // namespace

// Takes a position for the entity, not for its box; the box offset is added here. RectCollide
// reports a hit as 1, so the answer is turned round: 1 means free.
int TEntity::CanMoveTo(float x, float y)
{
    // Collision type 0 moves through everything.
    if (Collision == 0) return 1;
    return RectCollide(x + static_cast<float>(CollisionBoxX), y + static_cast<float>(CollisionBoxY),
                       static_cast<float>(CollisionBoxWidth), static_cast<float>(CollisionBoxHeight)) == 1
               ? 0
               : 1;
}

int TEntity::CanMoveToRelative(float dx, float dy) { return CanMoveTo(X + dx, Y + dy); }

void TEntity::MoveToRelative(float dx, float dy, float speed) { MoveTo(X + dx, Y + dy, speed); }

void TEntity::RequestMoveTo(int x, int y, float speed)
{
    _targetPositionX = static_cast<float>(x);
    _targetPositionY = static_cast<float>(y);
    _lastMoveRequest = MilliSecs();
    _moveVelocity = speed;
    if (_targetPositionX != X || _targetPositionY != Y)
        VectorToPoint(X, Y, _targetPositionX, _targetPositionY, _moveVectorX, _moveVectorY);
}

// Stops the current step but keeps the path, so a later search in UpdatePath can set the entity
// moving again. ClearPath is the reverse: it drops the path and lets a running move finish.
void TEntity::CancelMoveTo() { _moveVelocity = 0; }

void TEntity::ClearPath()
{
    if (!_currentPath) return;
    _currentPath.reset();
    _currentPathCells = {};
    _pathTarget.reset();
}

int TEntity::PathExists() const { return _currentPath ? 1 : 0; }

void TEntity::SetPath(TTilePath path, float speed, const std::shared_ptr<TEntity>& target, int disposeOnNoPath)
{
    if (path.size() <= 1) {
        // Start and goal share the tile the entity stands on: it has arrived. Following an
        // empty rest would search again at once and find the same one-tile path, forever.
        ClearPath();
        return;
    }
    // The first tile is the one the entity stands on; walking to its centre could mean a step
    // backwards.
    path.erase(path.begin());
    _currentPath = std::move(path);
    // Has to follow the erase, so that cell n belongs to path tile n.
    _currentPathCells = CellsOf(*_currentPath, LayerIndex);
    // NextPathNode counts up before it reads, so the first tile used is 0.
    _currentPathIndex = -1;
    _currentPathSpeed = speed;
    _pathTarget = target;
    _disposeOnNoPath = disposeOnNoPath;
    NextPathNode();
}

void TEntity::NextPathNode()
{
    if (!_currentPath) return;
    ++_currentPathIndex;
    if (_currentPathIndex >= static_cast<int32_t>(_currentPath->size())) {
        // The end of the path: search again towards the same target.
        auto target = _pathTarget.lock();
        // The target was locked first because ClearPath forgets it. If it no longer exists,
        // RegeneratePath returns at once and the entity stays without a path.
        ClearPath();
        RegeneratePath(target, _currentPathSpeed, _disposeOnNoPath);
        return;
    }
    int tw, th;
    if (!TileSize(CurrentMap.get(), tw, th)) return;
    const TMapTile& tile = *(*_currentPath)[static_cast<std::size_t>(_currentPathIndex)];
    // Puts the collision box's centre on the tile's centre.
    const int x = tile.X * tw + tw / 2 - (CollisionBoxX + CollisionBoxWidth / 2);
    // With 16 pixel tiles, row 5 and a box at offset 4 that is 10 high, y is 80 + 8 - (4 + 5) =
    // 79, which puts the box centre at 88, the middle of the row.
    const int y = tile.Y * th + th / 2 - (CollisionBoxY + CollisionBoxHeight / 2);
    RequestMoveTo(x, y, _currentPathSpeed);
}

void TEntity::RegeneratePath(const std::shared_ptr<TEntity>& target, float speed, int disposeOnNoPath)
{
    if (!ServerProcess() || MilliSecs() < _pathRegenFailedTimer || !target) return;
    TMap* map = CurrentMap.get();
    if (!map) return;
    const float fromX = static_cast<float>(static_cast<int32_t>(X + CollisionBoxX + CollisionBoxWidth / 2));
    const float fromY = static_cast<float>(static_cast<int32_t>(Y + CollisionBoxY + CollisionBoxHeight / 2));
    const float toX =
        static_cast<float>(static_cast<int32_t>(target->X + target->CollisionBoxX + target->CollisionBoxWidth / 2));
    const float toY =
        static_cast<float>(static_cast<int32_t>(target->Y + target->CollisionBoxY + target->CollisionBoxHeight / 2));
    auto path = map->CalculatePath(fromX, fromY, toX, toY, LayerIndex, PATH_BLOCKING_TYPES, 0, PATH_SEARCH_TIME_LIMIT);
    if (path) {
        SetPath(std::move(*path), speed, target, disposeOnNoPath);
    } else if (disposeOnNoPath == 1) {
        // A failed search leaves the current path in place. The flag adds a random pause before
        // the next search, which spreads the searches of many entities over time.
        _pathRegenFailedTimer = MilliSecs() + Rand(MIN_PATH_DELAY_TIME, MAX_PATH_DELAY_TIME);
    }
}

void TEntity::UpdatePath()
{
    if (!ServerProcess()) return;
    const float delta = WorldServices().Delta;

    int tw, th;
    if (_currentPath && !_currentPath->empty() && TileSize(CurrentMap.get(), tw, th)) {
        const TMapTile& last = *_currentPath->back();
        auto target = _pathTarget.lock();
        bool atEnd = false;
        // The path is kept while its last tile is near the target or in sight of it; otherwise a
        // new search starts. With the target gone the search returns at once, and the entity walks
        // the old path to its end.
        if (target) {
            const float lx = static_cast<float>(tw * last.X);
            const float ly = static_cast<float>(th * last.Y);
            const float targetX = target->X + target->CollisionBoxX + target->CollisionBoxWidth / 2;
            const float targetY = target->Y + target->CollisionBoxY + target->CollisionBoxHeight / 2;
            // Both tests only look, so the cheap one goes first and spares the sight lines.
            atEnd = DistanceBetweenPoints(targetX, targetY, lx + tw / 2, ly + th / 2) <
                        MIN_DISTANCE_BETWEEN_PATH_REGENS ||
                    InLineOfSightEntityRect(*target, lx, ly, static_cast<float>(tw), static_cast<float>(th),
                                            PATH_BLOCKING_TYPES, 1) == 1;
        }
        if (!atEnd) RegeneratePath(target, _currentPathSpeed, _disposeOnNoPath);
    }

    if (_moveVelocity > 0) {
        const float stepX = _moveVectorX * _moveVelocity * delta;
        const float stepY = _moveVectorY * _moveVelocity * delta;
        // True until the entity is more than half a step past the goal. From 0 to 10 in steps of
        // 3, at 9 it compares 4 with 1 and moves to 12; there it compares 1 with 2 and stops.
        const bool ahead = DistanceBetweenPoints(X, Y, _targetPositionX + stepX, _targetPositionY + stepY) >=
                           DistanceBetweenPoints(X, Y, _targetPositionX, _targetPositionY);
        if (ahead && MoveToWithCollision(X + stepX, Y + stepY) == 1) return;
        // Reached on arrival and also when a step is blocked. The reset must come before
        // NextPathNode, which stores the direction and speed for the next tile.
        _moveVectorX = _moveVectorY = 0;
        _moveVelocity = 0;
        if (_currentPath) NextPathNode();
    }
}
