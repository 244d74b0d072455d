/*
 * Drives the paint, fill, delete and select tools of an editor session on small maps and compares
 * the layers afterwards as rows of letters. A dot is an empty tile with frame -1 and the letters
 * count frames from A = 0; the tileset is four frames wide, so E, frame 4, begins its second row.
 * The earlier tests mostly call the tools directly, with tile positions for paint and fill and
 * pixels for delete. The others feed pointer ticks to the session, which remembers its rectangle
 * between ticks, so their order is part of each test.
 */
#include "editor_test_support.h"
#include "world/entity.h"

#include <gtest/gtest.h>

namespace {

// One tile tool on a small map: the start layer, what is done, the layer afterwards.
struct TTileToolCase {
    const char* Name;
    std::vector<std::string> Start;
    int Mode;
    std::function<void(TEditorSession&)> Act;
    std::vector<std::string> Expected;
    bool Collision = false;  // start and expected text are collision frames
};

// Frames are worked out as row * 4 + column in the tileset: the block from (0, 0) to (1, 1) holds
// A and B above E and F. The clipped paint starts at (-1, -1), so tile (0, 0) is one step into the
// block both ways and gets F. The fill from (2, 1) puts A there, and row 0, one row up, wraps to
// the block's lower row, E and F. In the replaced C region the C at (2, 1) stays, since it meets
// the region only at a corner.
TEST(TileTools, TableOfSmallMaps)
{
    const TTileToolCase cases[] = {
        {"2x2 block painted over 5x3 repeats from the corner",
         {".....", ".....", "....."}, EDIT_MODE_MAP,
         [](TEditorSession& s) { s.PaintRect(0, 0, 0, 4, 2, 0, 0, 1, 1); },
         {"ABABA", "EFEFE", "ABABA"}},
        {"paint rectangle clipped by the layer keeps the pattern's origin",
         {"...", "..."}, EDIT_MODE_MAP,
         [](TEditorSession& s) { s.PaintRect(0, -1, -1, 5, 5, 0, 0, 1, 1); },
         {"FEF", "BAB"}},
        {"fill from the middle continues the block left and up",
         {".....", ".....", "....."}, EDIT_MODE_MAP,
         [](TEditorSession& s) { s.FillRect(0, 2, 1, 0, 0, 1, 1); },
         {"EFEFE", "ABABA", "EFEFE"}},
        {"fill in map mode stops at other frames",
         {"..C..", "..C..", "CCC.."}, EDIT_MODE_MAP,
         [](TEditorSession& s) { s.FillRect(0, 0, 0, 3, 1, 3, 1); },
         {"HHC..", "HHC..", "CCC.."}},
        {"fill starting on a frame replaces that frame's region only",
         {"CC...", "C.C..", "....."}, EDIT_MODE_MAP,
         [](TEditorSession& s) { s.FillRect(0, 0, 0, 1, 0, 1, 0); },
         {"BB...", "B.C..", "....."}},
        {"fill in collision mode compares collision frames, not frames",
         {"..D..", "..D..", "DDD.."}, EDIT_MODE_COLLISION,
         [](TEditorSession& s) {
             // This tile has a frame but an empty collision frame, so a fill that compared frames
             // would leave it out.
             s.Map().Layer(0)->Tile(3, 2)->Frame = 5;
             s._paintControls.CollisionItem = 1;
             s.FillRect(0, 4, 0, 1, 0, 1, 0);
         },
         {"..DBB", "..DBB", "DDDBB"}, true},
        {"collision paint with None clears the collision frame",
         {"DDD", "DDD"}, EDIT_MODE_COLLISION,
         [](TEditorSession& s) {
             s._paintControls.CollisionItem = 0;
             s.PaintRect(0, 1, 0, 2, 1, 2, 0, 2, 0);
         },
         {"D..", "D.."}, true},
        {"delete in map mode empties the frame under the pointer",
         {"ABC", "EFG"}, EDIT_MODE_MAP,
         [](TEditorSession& s) { s.DeleteTiles(1 * EDITOR_TILE + 3, 1 * EDITOR_TILE + 15); },
         {"ABC", "E.G"}},
        {"delete in collision mode leaves the frame",
         {"ABC", "EFG"}, EDIT_MODE_COLLISION,
         [](TEditorSession& s) { s.DeleteTiles(2 * EDITOR_TILE, 0); },
         {"ABC", "EFG"}},
        {"delete outside the map does nothing",
         {"ABC", "EFG"}, EDIT_MODE_MAP,
         [](TEditorSession& s) { s.DeleteTiles(3 * EDITOR_TILE, 0); },
         {"ABC", "EFG"}},
    };
    // Each case gets a session and map of its own, so neither paint controls nor edits carry over
    // to the next.
    for (const auto& c : cases) {
        TSessionFixture fixture(TextMap({TextLayer(c.Start, c.Collision)}));
        fixture.Session._editMode = c.Mode;
        c.Act(fixture.Session);
        EXPECT_EQ(LayerText(fixture.Layer(), c.Collision ? CollisionFrameOf : FrameOf), c.Expected) << c.Name;
    }
}

TEST(TileTools, StampWritesColourAlphaFlipsOrCollisionByMode)
{
    TSessionFixture fixture(TextMap({TextLayer({"CC"})}));
    TEditorSession& s = fixture.Session;
    s._colorR = 10, s._colorG = 20, s._colorB = 30;
    s._paintControls.AlphaPercent = 40;
    s.SetFlipItem(3);
    // Block (1, 1) is frame 1 * 4 + 1 = 5, and 40 percent becomes alpha 0.4.
    s.PaintRect(0, 0, 0, 0, 0, 1, 1, 1, 1);
    const TMapTile& painted = *fixture.Layer().Tile(0, 0);
    EXPECT_EQ(painted.Frame, 5);
    EXPECT_EQ(std::vector<int>({painted.Red, painted.Green, painted.Blue}), std::vector<int>({10, 20, 30}));
    EXPECT_FLOAT_EQ(painted.Alpha, 0.4f);
    EXPECT_EQ(painted.FlipHorizontal, 1);
    EXPECT_EQ(painted.FlipVertical, 1);
    EXPECT_EQ(static_cast<int>(painted.CollisionFrame), -1) << "map mode leaves collision alone";
    EXPECT_EQ(s._mapModified, 1);

    s._editMode = EDIT_MODE_COLLISION;
    s._paintControls.CollisionItem = 1;  // "Solid"
    s.PaintRect(0, 1, 0, 1, 0, 3, 0, 3, 0);
    const TMapTile& solid = *fixture.Layer().Tile(1, 0);
    EXPECT_EQ(static_cast<int>(solid.CollisionFrame), 3);
    EXPECT_EQ(static_cast<int>(solid.CollisionMode), 0) << "Solid is collision mode 0";
    EXPECT_EQ(solid.Frame, 2) << "collision mode leaves the frame alone";
    s._paintControls.CollisionItem = 6;  // "Jump Right"
    s.PaintRect(0, 1, 0, 1, 0, 3, 0, 3, 0);
    // The mode is the list item less one, since item 0 is None: item 1 gives 0 and item 6 gives 5.
    EXPECT_EQ(static_cast<int>(solid.CollisionMode), 5);
}

TEST(TileTools, MapModeFillTakesEqualFramesOfAnyColourAndDeleteKeepsColour)
{
    TSessionFixture fixture(TextMap({TextLayer({"CCC"})}));
    fixture.Layer().Tile(1, 0)->Red = 7;
    fixture.Session.FillRect(0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(LayerText(fixture.Layer()), std::vector<std::string>{"AAA"});

    TMapTile& tile = *fixture.Layer().Tile(1, 0);
    // Set away from the values a delete restores, alpha 1 and no flips, so the reset shows; the
    // colour is expected to survive.
    tile.Alpha = 0.3f;
    tile.FlipHorizontal = tile.FlipVertical = 1;
    tile.Red = 9;
    fixture.Session.DeleteTiles(EDITOR_TILE + 1, 1);
    EXPECT_EQ(tile.Frame, -1);
    EXPECT_FLOAT_EQ(tile.Alpha, 1.0f);
    EXPECT_EQ(tile.FlipHorizontal + tile.FlipVertical, 0);
    EXPECT_EQ(tile.Red, 9) << "the colour stays";
}

TEST(TileTools, ToolsWithoutTilesetDoNothing)
{
    TSessionFixture fixture(TextMap({TextLayer({"CC"})}));
    fixture.Map->Tileset.reset();
    fixture.Session.PaintRect(0, 0, 0, 1, 0, 0, 0, 0, 0);
    fixture.Session.FillRect(0, 0, 0, 0, 0, 0, 0);
    fixture.Session.DeleteTiles(0, 0);
    EXPECT_EQ(LayerText(fixture.Layer()), std::vector<std::string>{"CC"});
    EXPECT_EQ(fixture.Session._mapModified, 0);
}

// The map is as wide as its widest layer; every tool checks the layer it works on.
TEST(TileTools, LayerSmallerThanTheMapIsOnlyEditedWhereItHasTiles)
{
    auto map = TextMap({TextLayer({"..", ".."}), TextLayer({"......", "......", "......"})});
    TSessionFixture fixture(map);
    TEditorSession& s = fixture.Session;
    s.PaintRect(0, 0, 0, 5, 2, 0, 0, 0, 0);
    EXPECT_EQ(LayerText(fixture.Layer()), (std::vector<std::string>{"AA", "AA"}));
    s.FillRect(0, 1, 1, 1, 0, 1, 0);
    EXPECT_EQ(LayerText(fixture.Layer()), (std::vector<std::string>{"BB", "BB"}));
    s.DeleteTiles(5 * EDITOR_TILE, 2 * EDITOR_TILE);  // inside the map, outside the small layer
    s.FillRect(0, 4, 2, 0, 0, 0, 0);                  // starts where the layer has no tile

    // Select the small layer's corner on the big map and drag it across the gap.
    s._editTool = EDIT_TOOL_SELECT;
    // Press and release on (1, 1) select that one tile, the second press grabs it, and the move to
    // (3, 1) carries it past the edge of layer 0. The tile leaves (1, 1) empty there, while the
    // selection itself follows to column 3.
    s.UpdateMap(OnTile(1, 1, true));
    s.UpdateMap(OnTile(1, 1, false));
    s.UpdateMap(OnTile(1, 1, true));
    s.UpdateMap(OnTile(3, 1, true));
    EXPECT_EQ(LayerText(fixture.Layer()), (std::vector<std::string>{"BB", "B."}));
    EXPECT_EQ(s._mapSelectionStartX, 3);
}

TEST(TileTools, FillCoversAWholeLargeLayer)
{
    auto layer = std::make_shared<TMapLayer>();
    layer->Resize(1024, 1024);
    auto map = std::make_shared<TMap>();
    map->Tileset = EditorTestTileset();
    map->AddLayer(layer);
    TSessionFixture fixture(map);
    // All 1,048,576 tiles form one region of equal frames, so a single fill from the middle must
    // reach every corner.
    fixture.Session.FillRect(0, 512, 512, 0, 0, 1, 1);
    const int corners[][2] = {{0, 0}, {1023, 0}, {0, 1023}, {1023, 1023}, {511, 511}};
    for (const auto& corner : corners) {
        // The block repeats from (512, 512). Adding 1024, an even number, keeps the operand of %
        // from going negative without changing the result: at (511, 511) both parts give 1023 % 2
        // = 1, so the frame is 4 + 1 = 5.
        const int expected = (corner[1] - 512 + 1024) % 2 * 4 + (corner[0] - 512 + 1024) % 2;
        EXPECT_EQ(layer->Tile(corner[0], corner[1])->Frame, expected) << corner[0] << "," << corner[1];
    }
}

// The select tool driven by the pointer, tick by tick.
class SelectionDrag : public ::testing::Test {
protected:
    SelectionDrag()
        : fixture_(TextMap({TextLayer({"AB....", "EF....", "....CC"}), TextLayer({"......", "G.....", "......"})}))
    {
        fixture_.Session._editTool = EDIT_TOOL_SELECT;
    }
    void Tick(int x, int y, bool held) { fixture_.Session.UpdateMap(OnTile(x, y, held)); }
    // Selects the rectangle from (x1, y1) to (x2, y2) and presses on (x1, y1).
    void SelectAndGrab(int x1, int y1, int x2, int y2)
    {
        // The first held tick starts the rectangle, the second stretches it and the release fixes
        // it; only then does a press inside it grab it instead of starting anew.
        Tick(x1, y1, true);
        Tick(x2, y2, true);
        Tick(x2, y2, false);
        // From here a held tick at (x, y) moves the rectangle by its distance from this tile.
        Tick(x1, y1, true);
    }
    std::vector<std::string> Text(int layer = 0) { return LayerText(fixture_.Layer(layer)); }

    TSessionFixture fixture_;
};

TEST_F(SelectionDrag, MovesTilesOfEveryLayerAndLeavesTheOriginEmpty)
{
    SelectAndGrab(0, 0, 1, 1);
    Tick(2, 0, true);
    EXPECT_EQ(Text(0), (std::vector<std::string>{"..AB..", "..EF..", "....CC"}));
    EXPECT_EQ(Text(1), (std::vector<std::string>{"......", "..G...", "......"}));
    EXPECT_EQ(fixture_.Session._mapSelectionStartX, 2);
    EXPECT_EQ(fixture_.Session._mapModified, 1);
    Tick(2, 0, false);
    EXPECT_EQ(fixture_.Session._selectedMap, 1) << "the rectangle stays selected after the drag";
}

// A drag must keep what lies under the rectangle and put it back when it moves on, or passing over
// tiles would erase them.
TEST_F(SelectionDrag, PassingOverTilesGivesThemBackAsTheyWere)
{
    SelectAndGrab(0, 0, 1, 1);
    Tick(4, 1, true);  // onto the two C tiles
    EXPECT_EQ(Text(0), (std::vector<std::string>{"......", "....AB", "....EF"}));
    Tick(2, 0, true);  // off them again
    EXPECT_EQ(Text(0), (std::vector<std::string>{"..AB..", "..EF..", "....CC"}));
    Tick(0, 0, true);  // back home
    EXPECT_EQ(Text(0), (std::vector<std::string>{"AB....", "EF....", "....CC"}));
}

TEST_F(SelectionDrag, ADragPushingACornerOffTheMapMovesNothing)
{
    SelectAndGrab(0, 0, 1, 1);
    // Rows 0 and 1 would become 2 and 3, but the map ends at row 2.
    Tick(0, 2, true);  // the rectangle's bottom would leave the map
    EXPECT_EQ(Text(0), (std::vector<std::string>{"AB....", "EF....", "....CC"}));
    EXPECT_EQ(fixture_.Session._mapModified, 0);
    Tick(5, 0, true);  // the right edge would leave it
    EXPECT_EQ(Text(0), (std::vector<std::string>{"AB....", "EF....", "....CC"}));
}

// The selection covers pixels 0 to 32 both ways. The box at 20 lies inside it, the one starting at
// x = 32 only shares its edge, and the one from -4 to 1 overlaps it by a pixel. A move of one tile
// adds 16 to both coordinates, 20 to 36 and -4 to 12.
TEST_F(SelectionDrag, EntitiesOnTheSelectionMoveAndTouchingOnesStay)
{
    auto on = NewEntity<TEntity>(), touching = NewEntity<TEntity>(), noImage = NewEntity<TEntity>();
    on->X = 20, on->Y = 20, on->BoundingBoxWidth = on->BoundingBoxHeight = 4;
    touching->X = 32, touching->Y = 0, touching->BoundingBoxWidth = touching->BoundingBoxHeight = 8;
    noImage->X = -4, noImage->Y = -4, noImage->BoundingBoxWidth = noImage->BoundingBoxHeight = 5;
    SelectAndGrab(0, 0, 1, 1);
    Tick(1, 1, true);
    EXPECT_EQ(std::vector<float>({on->X, on->Y}), std::vector<float>({36, 36}));
    EXPECT_EQ(std::vector<float>({touching->X, touching->Y}), std::vector<float>({32, 0}));
    EXPECT_EQ(std::vector<float>({noImage->X, noImage->Y}), std::vector<float>({12, 12}));
}

TEST_F(SelectionDrag, APressOutsideDropsTheSelectionAndStartsAnother)
{
    SelectAndGrab(0, 0, 0, 0);
    Tick(0, 0, false);
    // The press outside only clears the selection; the next held tick starts the new one at (4,
    // 2).
    Tick(4, 2, true);
    EXPECT_EQ(fixture_.Session._selectedMap, 0);
    EXPECT_EQ(fixture_.Session._selectingMap, 0);
    Tick(4, 2, true);
    EXPECT_EQ(fixture_.Session._selectingMap, 1);
    EXPECT_EQ(fixture_.Session._mapSelectionStartX, 4);
}

TEST(TilePointer, PaintToolPaintsTheDraggedRectangleOnRelease)
{
    TSessionFixture fixture(TextMap({TextLayer({"....", "....", "...."})}));
    TEditorSession& s = fixture.Session;
    s.UpdateMap(OnTile(1, 0, true));
    s.UpdateMap(OnTile(0, 2, true));  // left of the start: the end is pulled back
    s.UpdateMap(OnTile(3, 2, true));
    EXPECT_EQ(LayerText(fixture.Layer()), (std::vector<std::string>{"....", "....", "...."})) << "nothing before release";
    EXPECT_EQ(std::vector<int>({s._mapSelectionEndX, s._mapSelectionEndY}), std::vector<int>({3, 2}));
    // The release paints the remembered rectangle, columns 1 to 3 and rows 0 to 2; its own
    // position off the map has no effect.
    s.UpdateMap(OnTile(9, 9, false));
    EXPECT_EQ(LayerText(fixture.Layer()), (std::vector<std::string>{".AAA", ".AAA", ".AAA"}));
    EXPECT_EQ(s._selectingMap, 0);
}

TEST(TilePointer, SwitchingToolsForgetsASelection)
{
    TSessionFixture fixture(TextMap({TextLayer({"....", "...."})}));
    TEditorSession& s = fixture.Session;
    s.SetEditTool(EDIT_TOOL_SELECT);
    s.UpdateMap(OnTile(0, 0, true));
    s.UpdateMap(OnTile(3, 1, false));
    s.SetEditTool(EDIT_TOOL_PAINT);
    // With the paint tool a tick without the button is what paints a pending rectangle, so one
    // left over from selecting would show here.
    s.UpdateMap(OnTile(3, 1, false));
    EXPECT_EQ(LayerText(fixture.Layer()), (std::vector<std::string>{"....", "...."}));
}

TEST(TilePointer, TilesetBlockGrowsRightAndDownOnly)
{
    TSessionFixture fixture(TextMap({TextLayer({"."})}));
    TEditorSession& s = fixture.Session;
    // Pixels again: the press lies in tile (2, 1). Moving up and left of it must leave the block
    // at that one tile.
    s.UpdateTileset({2 * EDITOR_TILE + 1, EDITOR_TILE + 1, true});
    s.UpdateTileset({0, 0, true});
    EXPECT_EQ(std::vector<int>({s._tileSelectionStartX, s._tileSelectionStartY, s._tileSelectionEndX, s._tileSelectionEndY}),
              std::vector<int>({2, 1, 2, 1}));
    s.UpdateTileset({3 * EDITOR_TILE + 1, EDITOR_TILE + 1, true});
    s.UpdateTileset({9 * EDITOR_TILE, 0, true});  // off the sheet: the block stays
    EXPECT_EQ(s._tileSelectionEndX, 3);
    s.UpdateTileset({0, 0, false});
    EXPECT_EQ(s._selectingTiles, 0);
}

}  // namespace
