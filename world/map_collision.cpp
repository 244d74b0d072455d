/*
 * Finds the tiles and entities that a rectangle or a line meets. Rectangle questions share one map
 * collision layer: they clear it, paint the shapes near the rectangle and then query it, in that
 * order, so each question discards what the one before had painted. Line questions paint nothing;
 * they walk the cells under the line and compare entity boxes directly. The collecting and the
 * yes-or-no variants run on the same walkers, VisitAroundRect and the two line walks, so a change
 * to which tiles or entities count belongs there.
 */
#include "engine/geometry.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "platform/phase_clock.h"
#include "world/camera.h"
#include "world/collision_layer.h"
#include "world/entity_kinds.h"
#include "world/entity_lists.h"
#include "world/tile_shape_cells.h"
#include "world/map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Also covers a missing tileset, which PaintTile dereferences without a test of its own.
bool HasCollisionFrame(const TMap& map, const TMapTile& tile)
{
    return map.Tileset && tile.CollisionFrame >= 0 && tile.CollisionFrame < map.Tileset->FrameCount;
}

// Places the tile's collision frame at its pixel position, column and row times the tile size. The
// tile goes along as the shape's owner, which is how a later query can name it.
void PaintTile(const TMap& map, const std::shared_ptr<TMapTile>& tile, int column, int row)
{
    CollideImage(*map.Tileset, static_cast<float>(column * map.Tileset->Width),
                 static_cast<float>(row * map.Tileset->Height), tile->CollisionFrame, 1, MAP_COLLISION_LAYER, tile);
}

// The entity's collision box, its position truncated.
void CollisionBox(const TEntity& entity, int& x, int& y)
{
    x = static_cast<int>(entity.X) + entity.CollisionBoxX;
    y = static_cast<int>(entity.Y) + entity.CollisionBoxY;
}

// Calls visit, in line order, with each tile along the line (in cells, a Bresenham walk) that
// CheckAndGetTile gives, until visit returns false; false when it stopped the walk.
template <class Visit>
bool ForEachTileOnLine(const TMapLayer& layer, const TMap& map, const TTileShapeCells& cells, float x1, float y1,
                       float x2, float y2, Visit&& visit)
{
    // Without a usable tile size there are no cells to walk. The answer is true because no visitor
    // stopped the walk, so callers go on to the entities.
    if (!map.Tileset || map.Tileset->Width <= 0 || map.Tileset->Height <= 0) return true;
    const float tw = static_cast<float>(map.Tileset->Width), th = static_cast<float>(map.Tileset->Height);
    // Floor, not truncation: with 32-pixel tiles, x -5 belongs to cell -1, where a plain cast
    // would put it in cell 0.
    int ax = static_cast<int>(std::floor(x1 / tw)), ay = static_cast<int>(std::floor(y1 / th));
    int bx = static_cast<int>(std::floor(x2 / tw)), by = static_cast<int>(std::floor(y2 / th));
    // The loop advances x by one each step, so a line that is taller than wide is walked with its
    // axes swapped; otherwise it would skip rows.
    const bool steep = std::abs(by - ay) > std::abs(bx - ax);
    if (steep) {
        std::swap(ax, ay);
        std::swap(bx, by);
    }
    auto visitAt = [&](int x, int y) {
        // Undoes the swap, since the layer is addressed by true column and row.
        if (steep) std::swap(x, y);
        // Cells without a typed shape count as visited and let the walk continue.
        if (!cells.HasTypedShape(x, y)) return true;
        const auto& tile = layer.CheckAndGetTile(map, x, y);
        return !tile || visit(tile);
    };
    const int dx = std::abs(bx - ax), dy = std::abs(by - ay);
    const int stepX = ax >= bx ? -1 : 1, stepY = ay >= by ? -1 : 1;
    // The error gathers dy per step and moves y once its double exceeds dx. From (0,0) to (4,2),
    // with dx 4 and dy 2, the cells are (0,0), (1,0), (2,1), (3,1) and (4,2).
    int error = 0, x = ax, y = ay;
    if (!visitAt(x, y)) return false;
    while (x != bx) {
        x += stepX;
        error += dy;
        if (2 * error > dx) {
            y += stepY;
            error -= dx;
        }
        if (!visitAt(x, y)) return false;
    }
    return true;
}

// The entities LineCollide finds: solid, enabled and visible path blockers with a collision
// type, on the layer index, whose collision box the line crosses.
bool BlocksLinesOn(const TEntity& entity, int layerIndex)
{
    return entity.PathBlocker && entity.Collision != -1 && entity.IsSolid && entity.Enabled && entity.Visible &&
           entity.LayerIndex == layerIndex;
}

// Uses the untruncated position, unlike CollisionBox, which cuts it to whole pixels for the
// rectangle test.
bool LineCrossesBox(const TEntity& entity, float x1, float y1, float x2, float y2)
{
    return RectLineIntersect(x1, y1, x2, y2, entity.X + entity.CollisionBoxX, entity.Y + entity.CollisionBoxY,
                             static_cast<float>(entity.CollisionBoxWidth),
                             static_cast<float>(entity.CollisionBoxHeight)) != 0;
}

// Calls visit, in list order, with each entity that blocks the line on the layer index, until
// visit returns false; false when it stopped the walk.
template <class Visit>
bool ForEachEntityOnLine(float x1, float y1, float x2, float y2, int layerIndex, Visit&& visit)
{
    // The list walk takes no stop signal, so after a refusal this flag makes the remaining
    // entities fall through without a test.
    bool walking = true;
    EntityList.ForEachKept([&](TEntity& entity) {
        if (walking && BlocksLinesOn(entity, layerIndex) && LineCrossesBox(entity, x1, y1, x2, y2))
            walking = visit(entity);
    });
    return walking;
}

// Hands onTile the layer's tiles with a shape around the rectangle and paints, of the entities
// forEachEntity offers (in list order), those of the layer index that overlap the tile window.
template <class OnTile, class ForEachEntity>
void VisitAroundRect(TMapLayer& layer, TMap& map, float x, float y, float width, float height, int layerIndex,
                     int noTiles, int noEntities, OnTile&& onTile, ForEachEntity&& forEachEntity)
{
    if (!map.Tileset || map.Tileset->Width <= 0 || map.Tileset->Height <= 0) return;
    const float tw = static_cast<float>(map.Tileset->Width), th = static_cast<float>(map.Tileset->Height);
    // The window is clamped to this layer's own size, which may differ from the map's.
    const float margin = std::max(width / tw, height / th) + 1.0f;
    // With 32-pixel tiles and a 64 x 32 rectangle at (100, 100), the margin is 2 + 1 = 3. The
    // window then runs from column 0 (3.125 - 3, cut) to 2 + 0 + 6 = 8, and from row 0 to 1 + 0 +
    // 6 = 7. It is wider than the rectangle on purpose: the exact test comes later.
    const float lastColumn = static_cast<float>(layer.Width - 1), lastRow = static_cast<float>(layer.Height - 1);
    const int c0 = static_cast<int>(std::min(lastColumn, std::max(0.0f, x / tw - margin)));
    const int r0 = static_cast<int>(std::min(lastRow, std::max(0.0f, y / th - margin)));
    const int c1 = static_cast<int>(std::min(lastColumn, std::max(0.0f, width / tw + c0 + 2 * margin)));
    const int r1 = static_cast<int>(std::min(lastRow, std::max(0.0f, height / th + r0 + 2 * margin)));

    if (!noTiles) {
        const TTileShapeCells& cells = TileShapeCellsOf(layer, map);
        // All tiles come before the first entity. AnyOwnerUnderRectOfKind relies on this to avoid
        // painting entities once a tile has answered.
        for (int column = c0; column <= c1; ++column)
            for (int row = r0; row <= r1; ++row)
                if (cells.HasShape(column, row)) onTile(layer.TileData.At(column, row), column, row);
    }

    if (!noEntities) {
        const int itw = map.Tileset->Width, ith = map.Tileset->Height;
        // The same window in pixels, begun one tile earlier: columns 0 to 8 at 32 pixels give x
        // -32 and width 320, which ends at 288, the right edge of column 8.
        const int wx = itw * (c0 - 1), wy = ith * (r0 - 1), ww = (c1 - c0 + 2) * itw, wh = (r1 - r0 + 2) * ith;
        forEachEntity([&](TEntity& entity) {
            // Solidity is not asked here, so non-solid entities are painted too; line questions
            // demand it in BlocksLinesOn.
            if (entity.Collision == -1 || !entity.Enabled || !entity.Visible || entity.LayerIndex != layerIndex)
                return;
            int ex, ey;
            CollisionBox(entity, ex, ey);
            if (RectsOverlap(ex, ey, entity.CollisionBoxWidth, entity.CollisionBoxHeight, wx, wy, ww, wh))
                entity.PaintCollision(MAP_COLLISION_LAYER);
        });
    }
}

// Paints the layer's tiles around the rectangle and the entities as VisitAroundRect does.
template <class ForEachEntity>
void PaintAroundRect(TMapLayer& layer, TMap& map, float x, float y, float width, float height, int layerIndex,
                     int noTiles, int noEntities, ForEachEntity&& forEachEntity)
{
    VisitAroundRect(
        layer, map, x, y, width, height, layerIndex, noTiles, noEntities,
        [&](const std::shared_ptr<TMapTile>& tile, int column, int row) { PaintTile(map, tile, column, row); },
        std::forward<ForEachEntity>(forEachEntity));
}

}  // namespace

// Adds to what is already painted and clears nothing; a caller that wants only this rectangle's
// shapes clears first. Tiles come from this layer, while layerIndex selects the entities.
void TMapLayer::PaintRectCollision(TMap& map, float x, float y, float width, float height, int layerIndex,
                                   int noTiles, int noEntities)
{
    // Painting only writes shapes: the list stays as it is, so no share of each member is taken.
    PaintAroundRect(*this, map, x, y, width, height, layerIndex, noTiles, noEntities,
                    [](auto&& paint) { EntityList.ForEachKept(paint); });
}

TCollisionOwners TMapLayer::RectCollide(TMap& map, float x, float y, float width, float height, int layerIndex,
                                        int noTiles, int noEntities)
{
    const TPhaseScope phase(TPhase::Collision);
    // Shapes left from an earlier question would otherwise be reported as owners here.
    MapCollisionLayer().Clear();
    PaintRectCollision(map, x, y, width, height, layerIndex, noTiles, noEntities);
    return CollideRect(x, y, width, height, 0, MAP_COLLISION_LAYER, nullptr);
}

// Paints the whole layer rather than a window: every tile with a valid collision frame, and the
// entities of this layer that pass the overlap test with the camera view. solidOnly narrows the
// entities and leaves the tiles as they are.
void TMapLayer::PaintCollision(TMap& map, int32_t mask, int solidOnly)
{
    if (!map.Tileset) return;
    for (int column = 0; column < TileData.Width(); ++column)
        for (int row = 0; row < TileData.Height(); ++row) {
            const auto& tile = TileData.At(column, row);
            if (HasCollisionFrame(map, *tile)) PaintTile(map, tile, column, row);
        }
    const int viewX = static_cast<int>(CameraX), viewY = static_cast<int>(CameraY);
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        if (!entity->Enabled || !entity->Visible || entity->LayerIndex != LayerIndex) return;
        if (solidOnly && !(entity->IsSolid && entity->Collision != -1)) return;
        if (RectsOverlap(static_cast<int>(entity->X), static_cast<int>(entity->Y), entity->CollisionBoxWidth,
                         entity->CollisionBoxHeight, viewX, viewY, GraphicsWidth(), GraphicsHeight()))
            entity->PaintCollision(mask);
    });
}

// Tiles come first, in line order, then entities in list order. Both visitors return true, so
// nothing cuts the walks short.
TCollisionOwners TMapLayer::LineCollide(const TMap& map, float x1, float y1, float x2, float y2,
                                        int layerIndex) const
{
    TCollisionOwners result;
    ForEachTileOnLine(*this, map, TileShapeCellsOf(*this, map), x1, y1, x2, y2, [&](const std::shared_ptr<TMapTile>& tile) {
        result.push_back(tile);
        return true;
    });
    ForEachEntityOnLine(x1, y1, x2, y2, layerIndex, [&](TEntity& entity) {
        // The walk hands out a bare reference, so a share is taken to keep the entity alive as
        // long as the result.
        result.push_back(entity.shared_from_this());
        return true;
    });
    return result;
}

void TMap::PaintRectCollision(float x, float y, float width, float height, int layerIndex, int noTiles,
                              int noEntities)
{
    // Clears even when the slot is empty, so that RectCollide then finds nothing instead of the
    // last question's shapes.
    MapCollisionLayer().Clear();
    if (TMapLayer* layer = Layer(layerIndex))
        layer->PaintRectCollision(*this, x, y, width, height, layerIndex, noTiles, noEntities);
}

TCollisionOwners TMap::RectCollide(float x, float y, float width, float height, int layerIndex, int noTiles,
                                   int noEntities)
{
    const TPhaseScope phase(TPhase::Collision);
    PaintRectCollision(x, y, width, height, layerIndex, noTiles, noEntities);
    return CollideRect(x, y, width, height, 0, MAP_COLLISION_LAYER, nullptr);
}

// The two zeros passed on leave out neither tiles nor entities. Only the source of the entities
// differs from RectCollide: the list for the kind replaces the full one, and the layer, visibility
// and window tests still apply.
TCollisionOwners TMap::RectCollideOfKind(float x, float y, float width, float height, int layerIndex,
                                         TEntityKindTest kind)
{
    const TPhaseScope phase(TPhase::Collision);
    MapCollisionLayer().Clear();
    if (TMapLayer* layer = Layer(layerIndex))
        PaintAroundRect(*layer, *this, x, y, width, height, layerIndex, 0, 0, [&](auto&& paint) {
            for (TEntity* entity : EntitiesOfKind(kind)) paint(*entity);
        });
    return CollideRect(x, y, width, height, 0, MAP_COLLISION_LAYER, nullptr);
}

bool TMap::AnyOwnerUnderRectOfKind(float x, float y, float width, float height, int layerIndex, TEntityKindTest kind,
                                   const std::function<bool(const TObject* owner)>& test)
{
    const TPhaseScope phase(TPhase::Collision);
    MapCollisionLayer().Clear();
    TMapLayer* layer = Layer(layerIndex);
    // The layer has already been cleared, and a missing slot has neither tiles nor entities to
    // offer.
    if (!layer) return false;
    // Tiles are met where they lie, not painted; the answer is the same in any order, so the
    // first owner that passes ends the question and nothing more is painted.
    bool met = false;
    VisitAroundRect(
        *layer, *this, x, y, width, height, layerIndex, 0, 0,
        [&](const std::shared_ptr<TMapTile>& tile, int column, int row) {
            // Asks the same question that painting and querying would, for one tile at a time.
            // After a hit, the flag skips the test for the tiles still to come.
            if (!met && ImageMeetsRect(*Tileset, static_cast<float>(column * Tileset->Width),
                                       static_cast<float>(row * Tileset->Height), tile->CollisionFrame, x, y, width,
                                       height))
                met = test(tile.get());
        },
        [&](auto&& paint) {
            for (TEntity* entity : EntitiesOfKind(kind))
                if (!met) paint(*entity);
        });
    if (met) return true;
    // Only entities were painted, so this query covers the part that the tile pass left open.
    return CollideRectAnyOwner(x, y, width, height, test);
}

void TMap::PaintCollision(int32_t mask, int solidOnly)
{
    for (const auto& layer : Layers)
        if (layer) layer->PaintCollision(*this, mask, solidOnly);
}

// layerIndex restricts the entities but not the tiles, which come from every layer. Each layer's
// answer includes the entities again, so on a map with three layers a crossed entity appears three
// times in the result.
TCollisionOwners TMap::LineCollide(float x1, float y1, float x2, float y2, int layerIndex) const
{
    TCollisionOwners result;
    for (const auto& layer : Layers) {
        if (!layer) continue;
        TCollisionOwners hits = layer->LineCollide(*this, x1, y1, x2, y2, layerIndex);
        result.insert(result.end(), hits.begin(), hits.end());
    }
    return result;
}

bool TMap::LineMeets(float x1, float y1, float x2, float y2, int layerIndex,
                     const std::function<bool(const TObject& owner)>& test) const
{
    const TLine line{x1, y1, x2, y2};
    // The span points at the local line, which outlives the call.
    return AnyLineMeets({&line, 1}, layerIndex, test);
}

bool TMap::AnyLineMeets(std::span<const TLine> lines, int layerIndex,
                        const std::function<bool(const TObject& owner)>& test) const
{
    // Every layer gives the same entities after its tiles, so they are asked once, after all
    // tiles; the test is a plain question, so which line or layer is answered first changes
    // nothing, and a layer without a tile of a type has nothing to answer.
    bool anyLayer = false;
    for (const auto& layer : Layers) {
        if (!layer) continue;
        anyLayer = true;
        const TTileShapeCells& cells = TileShapeCellsOf(*layer, *this);
        if (!cells.AnyTypedShape()) continue;
        // The visitor returns the opposite of the test, so a walk that reports false was stopped
        // by a tile that passed.
        for (const TLine& line : lines)
            if (!ForEachTileOnLine(*layer, *this, cells, line.X1, line.Y1, line.X2, line.Y2,
                                   [&](const std::shared_ptr<TMapTile>& tile) { return !test(*tile); }))
                return true;
    }
    // Keeps the answer equal to LineCollide's, which reaches entities only through a layer and so
    // finds none on a map without layers.
    if (!anyLayer) return false;
    bool met = false;
    EntityList.ForEachKept([&](const TEntity& entity) {
        if (met || !BlocksLinesOn(entity, layerIndex)) return;
        for (const TLine& line : lines)
            if (LineCrossesBox(entity, line.X1, line.Y1, line.X2, line.Y2)) {
                // One crossing line is enough: the test sees only the entity, so asking again for
                // another line would give the same answer.
                met = test(entity);
                return;
            }
    });
    return met;
}
