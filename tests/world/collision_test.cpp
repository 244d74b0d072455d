/*
 * Checks the collision queries of maps, entities, masks and the image collision layer against
 * small maps drawn as text. Rectangle queries compare pixels and return the owners found, while
 * sight and line queries follow a line over tiles and entities. Tiles come from the map under
 * test, and entities are found without being handed to it, so leftovers of one case can affect the
 * next. Several tests therefore dispose of the map or of entities in between, and set CurrentMap
 * again whenever they replace the map.
 */
#include "platform/class_test.h"
#include "world/collision_layer.h"
#include "world/collision_mask.h"
#include "world/entity_kinds.h"
#include "world/map_functions.h"
#include "world/map_tile.h"
#include "collision_fixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Eight by six tiles of 16 pixels, 128 x 96 in all. The upper left corners are the wall at (16,
// 16), the half tile at (96, 16), the typeless tile at (32, 48), the type 2 tile at (64, 48) and
// the dot tile at (96, 64), whose one opaque pixel is (111, 79).
const std::vector<std::string> COLLISION_TEST_ROWS = {
    "........",
    ".#..../.",
    "........",
    "..w.2...",
    "......p.",
    "........",
};

class CollisionTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        map = AsciiMap(COLLISION_TEST_ROWS);
        CurrentMap = map;
    }
    // The collision layer and CurrentMap outlive the test, so the layer is emptied and an empty
    // map takes the place of the disposed one.
    void TearDown() override
    {
        MapCollisionLayer().Clear();
        map->Dispose();
        CurrentMap = std::make_shared<TMap>();
        WorldTest::TearDown();
    }
    // Only the collision box is set, with (x, y) as its upper left corner. A type of -1 means
    // none. Queries find the entity even if the caller drops the returned pointer.
    std::shared_ptr<TEntity> Box(float x, float y, int w, int h, int type, int solid = 1, int blocker = 1)
    {
        auto entity = NewEntity<TEntity>();
        entity->X = x, entity->Y = y;
        entity->CollisionBoxWidth = w, entity->CollisionBoxHeight = h;
        entity->Collision = type, entity->IsSolid = solid, entity->PathBlocker = blocker;
        return entity;
    }
    std::shared_ptr<TMap> map;
};

TEST_F(CollisionTest, RectanglesAgainstTilesAndPixelMasks)
{
    struct Case {
        float x, y, w, h;
        size_t hits;
        const char* what;
    };
    // A rectangle covers its start up to, but not including, start plus size: 31 with size 4 still
    // meets the wall's last pixel at 31, while 32 does not. The 15 x 15 case ends at (110, 78),
    // one short of the dot.
    for (Case c : {
             Case{16, 16, 16, 16, 1, "exactly the wall tile"},
             Case{0, 0, 16, 16, 0, "touching the wall's corner only"},
             Case{31, 31, 4, 4, 1, "one pixel into the wall"},
             Case{32, 16, 8, 8, 0, "right of the wall, sharing its edge"},
             Case{96, 16, 8, 16, 1, "opaque half of a half tile"},
             Case{104, 16, 8, 16, 0, "transparent half of a half tile"},
             Case{32, 48, 16, 16, 1, "tile without type is still painted"},
             Case{96, 64, 15, 15, 0, "the dot tile, missing its one pixel"},
             Case{96, 64, 16, 16, 1, "the dot tile, covering its one pixel"},
             Case{16, 16, 0, 16, 0, "an empty rectangle"},
             Case{0, 0, 128, 96, 5, "the whole map"},
         }) {
        EXPECT_EQ(map->RectCollide(c.x, c.y, c.w, c.h, 0, 0, 0).size(), c.hits) << c.what;
    }
}

TEST_F(CollisionTest, RectangleAtTheEdgesClampsToTheLayer)
{
    auto small = AsciiLayer({"##", "##"});
    map->AddLayer(small);
    // The rectangle ends at pixel 7 in both directions, so after clamping it covers part of the
    // first tile only.
    EXPECT_EQ(map->RectCollide(-40, -40, 48, 48, 1, 0, 0).size(), 1u);
    // Wholly beyond the layer: clamping must not pull it back onto the last tile.
    EXPECT_EQ(map->RectCollide(500, 500, 16, 16, 1, 0, 0).size(), 0u);
    EXPECT_EQ(map->RectCollide(20, 20, 4, 4, 1, 0, 0).size(), 1u);
    EXPECT_TRUE(map->RectCollide(0, 0, 16, 16, 7, 0, 0).empty()) << "an empty slot paints nothing";
    small->Dispose();
}

TEST_F(CollisionTest, EntitiesArePaintedWhenSolidWithAType)
{
    // All four boxes lie in the same place and differ in one property each, so the single hit
    // shows that solidity, type and layer are each asked for.
    auto solid = Box(64, 0, 8, 8, 3);
    auto loose = Box(64, 0, 8, 8, 3, 0);
    auto none = Box(64, 0, 8, 8, -1);
    auto other = Box(64, 0, 8, 8, 3);
    other->LayerIndex = 1;
    auto hits = map->RectCollide(60, 0, 8, 8, 0, 0, 0);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], solid);
    EXPECT_TRUE(map->RectCollide(60, 0, 8, 8, 0, 0, 1).empty()) << "no-entities flag";
    EXPECT_EQ(map->RectCollide(16, 16, 8, 8, 0, 1, 0).size(), 0u) << "no-tiles flag";
    solid->Enabled = 0;
    EXPECT_TRUE(map->RectCollide(60, 0, 8, 8, 0, 0, 0).empty());
}

TEST_F(CollisionTest, EntityQueriesLeaveTheEntityOut)
{
    auto self = Box(40, 40, 8, 8, 1);
    auto crate = Box(48, 40, 8, 8, 4);
    // The crate begins at x 48, where the entity's own box ends, so a query over that box touches
    // the crate without meeting it.
    EXPECT_EQ(self->RectCollide(40, 40, 8, 8), 0);
    EXPECT_EQ(self->RectCollide(44, 40, 8, 8), 1);
    EXPECT_EQ(self->CollisionTypes(44, 40, 8, 8), std::vector<int32_t>{4});
    // Reaches from (16, 16) to (55, 47), over the wall and the crate, and ends one pixel above the
    // typeless tile.
    EXPECT_EQ(self->CollisionTypes(16, 16, 40, 32), (std::vector<int32_t>{0, 4}));
    struct Case {
        std::vector<int32_t> types;
        int hit;
    };
    // An empty list accepts any type; otherwise one listed type among those met is enough.
    for (Case c : {Case{{}, 1}, Case{{4}, 1}, Case{{0}, 0}, Case{{0, 2}, 0}, Case{{2, 4}, 1}})
        EXPECT_EQ(self->CheckForCollision(44, 40, 8, 8, c.types), c.hit) << c.types.size();
    EXPECT_EQ(self->CheckForCollision(32, 48, 8, 8, {}), 1) << "untyped tile counts with an empty list";
    EXPECT_EQ(self->CheckForCollision(32, 48, 8, 8, {0}), 0);
}

// Compares the yes-or-no query with the one that returns the owners: for each rectangle, asking
// AnyOwnerUnderRectOfKind must give the same answer as running the question over the
// RectCollideOfKind result. A change to how either paints or filters shows up here as a
// difference.
TEST_F(CollisionTest, AnyOwnerUnderARectangleAnswersAsItsOwnersDo)
{
    // Entities on tiles and on each other, every kind of tile shape, rectangles swept across
    // the map at fractional steps, with the tileset's handle at rest and moved.
    auto crate = Box(60, 20, 8, 8, 4);
    // The two boxes each overlap a painted tile in part, so pixels with a tile, an entity or both
    // under them are all met.
    auto onWall = Box(28, 44, 10, 6, 0);
    auto onHalfTile = Box(100, 18, 6, 6, 0);
    auto hidden = Box(90, 60, 8, 8, 0);
    hidden->Visible = 0;
    const TObject* crateOwner = crate.get();
    const std::vector<std::pair<const char*, std::function<bool(const TObject*)>>> questions = {
        {"any owner", [](const TObject*) { return true; }},
        {"a tile of type 0",
         [](const TObject* owner) {
             // The question has to allow for a null owner and for owners that are not tiles, since
             // both queries may ask it about entities too.
             const auto* tile = owner ? KindCast<TMapTile>(owner) : nullptr;
             return tile && tile->CollisionMode == 0;
         }},
        {"the crate", [&](const TObject* owner) { return owner == crateOwner; }},
        {"nothing", [](const TObject*) { return false; }},
    };
    const std::vector<std::pair<const char*, TEntityKindTest>> kinds = {
        {"every entity", [](const TEntity&) { return true; }},
        {"no entity", [](const TEntity&) { return false; }},
    };
    struct Size {
        float w, h;
    };
    // Differences are collected and reported once, as the loops make 99,840 comparisons: 40 x 52
    // positions, 3 sizes, 2 entity filters, 2 handles and 4 questions.
    std::vector<std::string> mismatches;
    for (float handle : {0.0f, 5.0f}) {
        // The handle is changed on the shared tileset picture, so it applies to the whole sweep
        // that follows.
        map->Tileset->_image->HandleX = map->Tileset->_image->HandleY = handle;
        for (const auto& [kindName, kind] : kinds)
            for (float y = -9.5f; y < 100; y += 2.75f)
                for (float x = -9.5f; x < 132; x += 2.75f)
                    for (Size size : {Size{12, 8}, Size{1.5f, 1.5f}, Size{0, 8}}) {
                        const auto owners = map->RectCollideOfKind(x, y, size.w, size.h, 0, kind);
                        for (const auto& question : questions) {
                            const auto& test = question.second;
                            const bool expected = std::any_of(owners.begin(), owners.end(),
                                                              [&](const auto& owner) { return test(owner.get()); });
                            if (map->AnyOwnerUnderRectOfKind(x, y, size.w, size.h, 0, kind, test) != expected)
                                mismatches.push_back(std::string(question.first) + ", " + kindName + " at " +
                                                     std::to_string(x) +
                                                     "," + std::to_string(y) + " size " + std::to_string(size.w) +
                                                     " handle " + std::to_string(handle));
                        }
                    }
    }
    // The message is only built when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " differ, first: " << mismatches.front();
}

TEST_F(CollisionTest, CollidesWithNeedsSharedArea)
{
    auto a = Box(0, 0, 10, 10, 0);
    auto b = Box(10, 0, 10, 10, 0);
    EXPECT_EQ(a->CollidesWith(*b), 0);
    // Cut to 9, the box shares the pixel column 9 with the first one, which covers 0 to 9.
    b->X = 9.9f;
    EXPECT_EQ(a->CollidesWith(*b), 1) << "positions are truncated";
}

TEST_F(CollisionTest, LineOfSightOverTilesAndEntities)
{
    auto viewer = Box(0, 80, 4, 4, 1);
    struct Case {
        float x1, y1, x2, y2;
        std::vector<int32_t> types;
        int clear;
        const char* what;
    };
    // An empty type list lets tiles of any type block; otherwise only listed types do. The
    // typeless tile does not block even with an empty list, although rectangle queries count it.
    for (const Case& c : {
             Case{8, 8, 120, 8, {}, 1, "along the empty top row"},
             Case{8, 24, 120, 24, {}, 0, "through the wall"},
             Case{8, 24, 120, 24, {2}, 1, "the wall's type is not listed"},
             Case{8, 56, 60, 56, {}, 1, "a tile without type does not block sight"},
             Case{8, 56, 120, 56, {}, 0, "the type 2 tile blocks"},
             Case{8, 56, 120, 56, {0}, 1, "type 2 not listed"},
             Case{24, 8, 24, 90, {}, 0, "steep line down through the wall"},
             Case{8, 40, 72, 8, {}, 1, "a shallow diagonal passing between the tiles"},
             Case{20, 20, 22, 22, {}, 0, "both ends in the same wall tile"},
         }) {
        EXPECT_EQ(viewer->InLineOfSight(c.x1, c.y1, c.x2, c.y2, c.types, 0), c.clear) << c.what;
    }
}

// Sight along the empty bottom row: only entities, and the walls of every layer, block it.
TEST_F(CollisionTest, LineOfSightOverEntitiesAndLayers)
{
    // The line starts at (2, 86), inside the viewer's own box, which must not block its sight.
    auto viewer = Box(0, 84, 4, 4, 1);
    auto blocker = Box(60, 84, 4, 4, 5);
    Box(90, 84, 4, 4, 5, 0);  // not solid
    struct Case {
        std::vector<int32_t> types;
        int clear;
    };
    for (const Case& c : {Case{{}, 0}, Case{{5}, 0}, Case{{0, 5}, 0}, Case{{0}, 1}})
        EXPECT_EQ(viewer->InLineOfSight(2, 86, 120, 86, c.types, 0), c.clear) << c.types.size();
    blocker->LayerIndex = 1;
    EXPECT_EQ(viewer->InLineOfSight(2, 86, 120, 86, {}, 0), 1) << "the viewer's own box and another layer's entity";

    map->AddLayer(std::make_shared<TMapLayer>());
    map->Layer(1)->Resize(8, 6);
    // Tile (5, 5) covers 80 to 95 in both directions, so the line at y 86 crosses it.
    TMapTile& wall = *map->Layer(1)->Tile(5, 5);
    wall.CollisionFrame = 0;
    wall.CollisionMode = 3;
    EXPECT_EQ(viewer->InLineOfSight(2, 86, 120, 86, {}, 0), 0) << "a wall on another layer";
    EXPECT_EQ(viewer->InLineOfSight(2, 86, 120, 86, {3}, 0), 0);
    // Type 5 is the type of the blocker, which is now on layer 1: unlike walls, entities of
    // another layer are not asked.
    EXPECT_EQ(viewer->InLineOfSight(2, 86, 120, 86, {5}, 0), 1);
}

// A layer with no typed tile blocks nothing, and the layers after it are still asked: a wall
// on a later layer blocks sight whatever the layers before it hold.
TEST_F(CollisionTest, SightIsBlockedByAWallOnAnyLayerAfterLayersWithoutTypedTiles)
{
    const std::string empty = "........", untyped = "ww..w..w", wall = "....#...";
    struct TLayerStack {
        const char* what;
        std::vector<std::string> layers;  // one row each
        int clear;
    };
    const TLayerStack stacks[] = {
        {"an empty first layer, then the wall", {empty, wall}, 0},
        {"a first layer of untyped tiles only, then the wall", {untyped, wall}, 0},
        {"two empty layers, then the wall", {empty, empty, wall}, 0},
        {"the wall, then an empty layer", {wall, empty}, 0},
        {"no wall on any layer", {empty, untyped, empty}, 1},
    };
    for (const auto& stack : stacks) {
        // The map is built anew for each stack, and CurrentMap follows, since the sight query is
        // asked of the entity and gets no map passed to it.
        map->Dispose();
        map = AsciiMap({stack.layers.front()});
        for (std::size_t i = 1; i < stack.layers.size(); ++i) map->AddLayer(AsciiLayer({stack.layers[i]}));
        CurrentMap = map;
        auto viewer = Box(0, 0, 4, 4, 1, 1, 0);
        EXPECT_EQ(viewer->InLineOfSight(8, 8, 120, 8, {}, 0), stack.clear) << stack.what;
        viewer->Dispose();
    }
}

// Solid entities that are path blockers are returned along with the tiles; lacking either property
// leaves a box out. Tiles come in the order the line meets them, so the second line, drawn from
// right to left, gives column 6 before column 1.
TEST_F(CollisionTest, LineCollideVisitsTilesInOrderThenBlockers)
{
    auto blocker = Box(40, 2, 4, 4, 5);
    Box(60, 2, 4, 4, 5, 0);     // not solid
    Box(80, 2, 4, 4, 5, 1, 0);  // not a path blocker
    auto hits = map->LineCollide(0, 4, 127, 4, 0);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], blocker);
    hits = map->LineCollide(127, 24, 0, 24, 0);
    ASSERT_EQ(hits.size(), 2u) << "the half tile, then the wall";
    EXPECT_EQ(hits[0], map->Layer(0)->TileData.At(6, 1));
    EXPECT_EQ(hits[1], map->Layer(0)->TileData.At(1, 1));
}

TEST_F(CollisionTest, SightBetweenEntitiesUsesFourCornerLines)
{
    // Neither box is a path blocker, so that the two cannot block the sight between themselves.
    auto a = Box(0, 0, 16, 16, 1, 1, 0);
    auto b = Box(48, 0, 16, 16, 1, 1, 0);
    EXPECT_EQ(TEntity::InLineOfSightEntities(*a, *b, {}, 0), 1);
    b->Y = 32;  // the lower corners' lines cross the wall at (16, 16)
    EXPECT_EQ(TEntity::InLineOfSightEntities(*a, *b, {}, 0), 0);
    // Straight below, the lines stay in the empty first column; two columns further right they
    // slant through the wall.
    EXPECT_EQ(TEntity::InLineOfSightEntityRect(*a, 0, 48, 16, 16, {}, 0), 1);
    EXPECT_EQ(TEntity::InLineOfSightEntityRect(*a, 32, 48, 16, 16, {}, 0), 0);
}

// Queries keep what they know of the tiles between calls: a change after a first query must
// show in the next, whichever way it came.
TEST_F(CollisionTest, QueriesSeeTilesChangedAfterAnEarlierQuery)
{
    auto viewer = Box(0, 84, 4, 4, 1, 1, 0);
    struct TTileChangeCase {
        const char* What;
        float X1, Y1, X2, Y2;  // a line, and a 4 x 4 rectangle at its end
        std::function<void(TMap&)> Change;
        int ClearBefore, ClearAfter;
        bool HitBefore, HitAfter;
    };
    // Sight and painting are judged apart: the typeless tile is painted before and after, but
    // blocks only once it has a type. In the last case sight is blocked at (110, 78), where the
    // dot tile is transparent, so sight goes by the tile and not by its pixels.
    const TTileChangeCase cases[] = {
        {"a typeless tile given a type", 8, 56, 40, 56, [](TMap& m) { m.Layer(0)->Tile(2, 3)->CollisionMode = 0; },
         1, 0, true, true},
        {"a wall losing its frame", 8, 24, 24, 24, [](TMap& m) { m.Layer(0)->Tile(1, 1)->CollisionFrame = -1; }, 0,
         1, true, false},
        {"a tile set into an empty cell", 8, 8, 40, 8,
         [](TMap& m) {
             auto tile = std::make_shared<TMapTile>();
             tile->CollisionFrame = 0;
             tile->CollisionMode = 0;
             m.Layer(0)->TileData.Set(2, 0, tile);
         },
         1, 0, false, true},
        {"a tileset without the frame", 110, 78, 110, 78,
         [](TMap& m) { m.Tileset->FrameCount = 2; },
         0, 1, true, false},
    };
    for (const auto& c : cases) {
        // A fresh map with a fresh tileset, so that one case's change does not reach the next.
        map->Dispose();
        map = AsciiMap(COLLISION_TEST_ROWS);
        CurrentMap = map;
        // Asked once before the change, so that whatever the queries keep is already filled, and
        // again after it. The rectangle query leaves entities out, so only tiles can count as
        // hits.
        auto probe = [&] {
            return std::pair{viewer->InLineOfSight(c.X1, c.Y1, c.X2, c.Y2, {}, 0),
                             !map->RectCollide(c.X2 - 2, c.Y2 - 2, 4, 4, 0, 0, 1).empty()};
        };
        EXPECT_EQ(probe(), std::pair(c.ClearBefore, c.HitBefore)) << c.What;
        c.Change(*map);
        EXPECT_EQ(probe(), std::pair(c.ClearAfter, c.HitAfter)) << c.What;
    }
}

TEST_F(CollisionTest, SightBetweenBoxesIsBlockedByAnEntityOnOneCornerLineOnly)
{
    // Row 5 of the map is empty, so only the post can block. The boxes span y 80 to 87, and their
    // corner lines run at 80 + 1 = 81 and 80 + 8 - 2 = 86.
    auto a = Box(0, 80, 16, 8, 1, 1, 0);
    auto b = Box(96, 80, 16, 8, 1, 1, 0);
    EXPECT_EQ(TEntity::InLineOfSightEntities(*a, *b, {}, 0), 1);
    auto post = Box(50, 80, 2, 2, 5);  // crosses the two upper lines (y 81) only
    EXPECT_EQ(TEntity::InLineOfSightEntities(*a, *b, {}, 0), 0);
    EXPECT_EQ(TEntity::InLineOfSightEntities(*a, *b, {0}, 0), 1) << "its type is not listed";
    post->Y = 83;  // between the upper and the lower lines
    EXPECT_EQ(TEntity::InLineOfSightEntities(*a, *b, {}, 0), 1);
    post->Y = 86;  // on the lower lines (y 86)
    EXPECT_EQ(TEntity::InLineOfSightEntities(*a, *b, {}, 0), 0);
}

// Sight from a 16 x 16 box to a 16 x 16 rectangle further away on a slant, so that the four
// corner lines (from 1 pixel inside the upper left corners, 2 inside the other edges) are
// parallel and apart: a one-pixel post on any one of them, near its start or its end, blocks
// sight; one between them does not.
TEST_F(CollisionTest, SightBetweenBoxesNeedsEachCornerLineClear)
{
    struct TSlant {
        const char* what;
        float x, y;  // the rectangle's corner; the box is at (0, 0)
    };
    const TSlant slants[] = {{"to the right and lower", 90, 30}, {"lower and to the right", 30, 90}};
    struct TPost {
        const char* what;
        float startX, startY;  // of the line, or a point between them
        float along;           // how far along towards the rectangle
        int clear;
    };
    const TPost posts[] = {
        {"upper left line, near its start", 1, 1, 0.25f, 0},  {"upper left line, near its end", 1, 1, 0.75f, 0},
        {"upper right line, near its start", 14, 1, 0.25f, 0}, {"upper right line, near its end", 14, 1, 0.75f, 0},
        {"lower left line, near its start", 1, 14, 0.25f, 0},  {"lower left line, near its end", 1, 14, 0.75f, 0},
        {"lower right line, near its start", 14, 14, 0.25f, 0}, {"lower right line, near its end", 14, 14, 0.75f, 0},
        {"between the lines", 7.5f, 7.5f, 0.5f, 1},
    };
    // The lower slant reaches y 106, beyond the usual 96 pixels, so an empty map of 128 x 128 is
    // used, without walls that could block as well.
    map->Dispose();
    map = AsciiMap(std::vector<std::string>(8, "........"));
    CurrentMap = map;
    auto box = Box(0, 0, 16, 16, 1, 1, 0);
    for (const auto& slant : slants) {
        // Without a post the sight must be clear, or the blocked cases below would prove nothing.
        EXPECT_EQ(TEntity::InLineOfSightEntityRect(*box, slant.x, slant.y, 16, 16, {}, 0), 1) << slant.what;
        for (const auto& at : posts) {
            // Box and rectangle have the same size, so each line runs from its start by the same
            // slant. For the upper right line at 0.25 towards (90, 30), that gives 14 + 22.5 - 0.5
            // = 36 and 1 + 7.5 - 0.5 = 8.
            auto post = Box(at.startX + at.along * slant.x - 0.5f, at.startY + at.along * slant.y - 0.5f, 1, 1, 5);
            EXPECT_EQ(TEntity::InLineOfSightEntityRect(*box, slant.x, slant.y, 16, 16, {}, 0), at.clear)
                << slant.what << ": a post on the " << at.what;
            // Only one post may stand at a time, or an earlier one would go on blocking.
            post->Dispose();
        }
    }
}

TEST(CollisionMask, CutFromAlphaAcrossWordBoundaries)
{
    auto pixmap = TPixmap::Create(130, 3);
    // White with an alpha of 0: the colour alone must not make a pixel opaque. The lowest alpha
    // above it, 1, is enough in the next line.
    pixmap->Clear(0x00FFFFFFu);
    pixmap->WritePixel(64, 1, 0x01000000u);
    // With 130 columns, the opaque ones at 64 and 129 lie at and just past multiples of 64, where
    // a row packed into words goes on in the next word.
    pixmap->WritePixel(129, 2, 0xFF000000u);
    TCollisionMask mask(*pixmap);
    EXPECT_TRUE(mask.Opaque(64, 1));
    EXPECT_FALSE(mask.Opaque(63, 1));
    EXPECT_TRUE(mask.AnyInRect(60, 0, 10, 3));
    EXPECT_FALSE(mask.AnyInRect(0, 0, 64, 3));
    // Covers columns 65 to 128, exactly those between the two opaque pixels, so a bit taken from a
    // neighbouring column would show.
    EXPECT_FALSE(mask.AnyInRect(65, 0, 64, 3));
    // Begins on the last pixel and reaches far beyond the mask; only the part inside counts.
    EXPECT_TRUE(mask.AnyInRect(129, 2, 100, 100));
    EXPECT_FALSE(mask.AnyInRect(-10, -10, 5, 5));
    EXPECT_EQ(CollisionMaskOf(pixmap), CollisionMaskOf(pixmap)) << "cut once";
}

TEST(CollisionLayer, ImageAgainstImageIsPixelExact)
{
    auto tileset = CollisionTileset();
    auto owner = std::make_shared<TObject>();
    // The collision layer is global, so it is emptied before painting and again at the end, when
    // it still holds the owner.
    MapCollisionLayer().Clear();
    CollideImage(*tileset, 0, 0, 1, 1, MAP_COLLISION_LAYER, owner);  // left half opaque
    EXPECT_TRUE(CollideImage(*tileset, 8, 0, 1, 0, 0, nullptr).empty()) << "halves side by side";
    // The painted half covers columns 0 to 7, so moving the second one from 8 to 7 makes them
    // share one column.
    EXPECT_EQ(CollideImage(*tileset, 7, 0, 1, 0, 0, nullptr).size(), 1u);
    EXPECT_TRUE(CollideImage(*tileset, 0, -8, 2, 0, 0, nullptr).empty()) << "the dot at (15, 7), right of the half";
    EXPECT_EQ(CollideImage(*tileset, -8, -8, 2, 0, 0, nullptr).size(), 1u) << "the dot at (7, 7)";
    MapCollisionLayer().Clear();
}

}  // namespace
