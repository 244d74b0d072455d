/*
 * Renders maps on a recording graphics device of 320 x 240 and compares what it took down with
 * worked-out positions, colours and order. Tile and lighting output is read from device->Calls;
 * entity output comes from TNamedSprite, which adds its name to the shared list drawn. The fixture
 * makes a map with a tileset, FilledLayer and Sprite populate it, and a test then renders or
 * updates it and looks at the records. Camera, driver name, current device and drawn are global,
 * so SetUp starts them afresh for each test.
 */
#include "engine/graphics/graphics_setup.h"
#include "platform/graphics/null_graphics.h"
#include "world/camera.h"
#include "collision_fixture.h"
#include "world/map_markers.h"

#include <set>

namespace {

std::vector<std::string> drawn;

// Writes down its name when drawn, so the tests see the order of entity drawing.
class TNamedSprite : public TEntity {
public:
    void Render() override { drawn.push_back(Name + "@" + std::to_string(RenderingLayerIndex)); }
    void RenderNormalMap() override { drawn.push_back(Name + "#normal"); }
    void PreRender() override { drawn.push_back(Name + "#pre"); }
};

class MapRenderTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        drawn.clear();
        VirtualWidth = VirtualHeight = 0;
        savedDriver = GraphicsDriverName;
        GraphicsDriverName = "opengl";  // the drawing helpers draw only for a real driver
        device = std::make_shared<TRecordingGraphics>(320, 240);
        SetCurrentGraphics(device);
        ResetCamera();
        map = std::make_shared<TMap>();
        map->Tileset = CollisionTileset();
    }
    void TearDown() override
    {
        for (const auto& layer : map->Layers)
            if (layer) layer->Dispose();
        ResetCamera();
        GraphicsDriverName = savedDriver;
        SetCurrentGraphics(nullptr);
        WorldTest::TearDown();
    }
    std::shared_ptr<TMapLayer> FilledLayer(int width, int height)
    {
        auto layer = std::make_shared<TMapLayer>();
        layer->Resize(width, height);
        // New tiles have frame -1; frame 0 gives each one a picture to draw. AddLayer takes the
        // first free slot, so a test's first call makes layer 0 and its second layer 1.
        for (auto& tile : layer->TileData.Tiles()) tile->Frame = 0;
        map->AddLayer(layer);
        return layer;
    }
    std::vector<TDrawCall> Images() const
    {
        std::vector<TDrawCall> images;
        for (const auto& call : device->Calls)
            if (call.Kind == TDrawKind::Image) images.push_back(call);
        return images;
    }
    std::shared_ptr<TNamedSprite> Sprite(const std::string& name, float y, int layer = 0)
    {
        // NewEntity also enters the sprite in the entity list, so a test may drop the returned
        // pointer and still have it drawn.
        auto sprite = NewEntity<TNamedSprite>();
        sprite->Name = name;
        sprite->Y = y;
        sprite->LayerIndex = layer;
        return sprite;
    }
    std::shared_ptr<TRecordingGraphics> device;
    std::shared_ptr<TMap> map;
    std::string savedDriver;
};

TEST_F(MapRenderTest, OnlyTheVisibleTilesWithABorderAreDrawn)
{
    FilledLayer(100, 100);
    map->Render();
    std::set<std::pair<int, int>> cells;
    for (const auto& call : Images()) cells.insert({static_cast<int>(call.X) / 16, static_cast<int>(call.Y) / 16});
    // The view is 20 x 15 tiles. The range starts one column before it, at -1, where this layer
    // has nothing, and runs on to column 22 and row 17, which leaves 23 x 18 cells.
    EXPECT_EQ(cells.size(), 23u * 18u);
    EXPECT_EQ(cells.begin()->first, 0);
    EXPECT_EQ(cells.rbegin()->first, 22);
    EXPECT_EQ(cells.rbegin()->second, 17);
}

TEST_F(MapRenderTest, ParallaxShiftsTheTilesNotTheRange)
{
    auto layer = FilledLayer(100, 100);
    layer->ParallaxX = 0.5f;
    PositionCamera(160, 0);
    map->Render();
    auto images = Images();
    ASSERT_FALSE(images.empty());
    // The expected place is 9 * 16 - 160 * 0.5 = 64. If the range followed the parallax as well,
    // the first column would be 80 / 16 - 1 = 4 and land at 4 * 16 - 80 = -16.
    EXPECT_FLOAT_EQ(images.front().X, -80 + 9 * 16) << "first column 160 / 16 - 1, drawn at half the camera's offset";
}

TEST_F(MapRenderTest, TiledLayerWrapsNegativeColumnsToTheLastOne)
{
    auto layer = FilledLayer(4, 4);
    layer->IsTiled = 1;
    // Frame 2 marks the last column. With the camera at -16, column -1 falls at x = 0, and -1
    // wrapped over 4 columns is 3, so the mark must appear at the left edge.
    layer->Tile(3, 0)->Frame = 2;
    PositionCamera(-16, 0);
    map->Render();
    bool lastColumnAtLeftEdge = false;
    float minX = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const auto& call : Images()) {
        minX = std::min(minX, call.X), maxX = std::max(maxX, call.X), maxY = std::max(maxY, call.Y);
        if (call.X == 0 && call.Y == 0 && call.Frame == 2) lastColumnAtLeftEdge = true;
    }
    EXPECT_TRUE(lastColumnAtLeftEdge) << "column -1 shows the layer's last column";
    EXPECT_LE(minX, 0);
    EXPECT_GE(maxX + 16, 320);
    EXPECT_GE(maxY + 16, 240);
}

TEST_F(MapRenderTest, FlippedTilesAndLightPercentage)
{
    auto layer = FilledLayer(1, 1);
    layer->Tile(0, 0)->FlipHorizontal = 1;
    layer->Tile(0, 0)->Red = 200;
    map->LightPercentage = 0.5f;
    map->Render();
    auto images = Images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].State.ScaleX, -1);
    // A mirrored tile is drawn leftwards from its x, so it starts at 16 to fill the cell from 0 to
    // 16. Half the light gives 200 * 0.5 = 100 for red, and 255 * 0.5 = 127.5 is cut to 127 for
    // green.
    EXPECT_EQ(images[0].X, 16);
    EXPECT_EQ(images[0].State.Red, 100);
    EXPECT_EQ(images[0].State.Green, 127);
    EXPECT_EQ(device->State().ScaleX, 1) << "reset after the layer";
}

TEST_F(MapRenderTest, WithoutTilesetNothingIsDrawn)
{
    FilledLayer(4, 4);
    Sprite("a", 0);
    map->Tileset = nullptr;
    map->Render();
    EXPECT_TRUE(device->Calls.empty());
    EXPECT_TRUE(drawn.empty());
}

TEST_F(MapRenderTest, EntitiesInDepthOrderPerLayer)
{
    FilledLayer(2, 2);
    FilledLayer(2, 2);
    Sprite("low", 50);
    Sprite("first-equal", 10);
    Sprite("second-equal", 10);
    Sprite("upper", 0, 1);
    auto everywhere = Sprite("all", 30, 1);
    everywhere->RenderOnAllLayers = 1;
    auto hidden = Sprite("hidden", 0);
    hidden->Visible = 0;
    auto child = Sprite("child", 0);
    child->Parent = everywhere;
    map->Render();
    // Each layer is drawn in order of Y, and equal Y keeps the order of creation. The sprite named
    // all belongs to layer 1 but also appears in layer 0, where its Y of 30 puts it between 10 and
    // 50. The hidden sprite and the one with a parent are missing, though their Y of 0 would put
    // them first.
    EXPECT_EQ(drawn, (std::vector<std::string>{"first-equal@0", "second-equal@0", "all@0", "low@0", "upper@1",
                                               "all@1"}));
}

TEST_F(MapRenderTest, PreRenderAndTheNormalMapPass)
{
    FilledLayer(2, 2);
    auto plain = Sprite("plain", 0);
    auto shiny = Sprite("shiny", 5);
    shiny->HasNormalMap = 1;
    shiny->RequirePreRender = 1;
    // The layer is rendered by itself here, without map->Render, so the list of entities to draw
    // has to be built first.
    map->CalculateRenderEntities();
    map->Layer(0)->Render(*map, 1);
    EXPECT_EQ(drawn, std::vector<std::string>{"shiny#normal"});
    EXPECT_TRUE(Images().empty()) << "no tiles in the normal-map pass";
    drawn.clear();
    map->Layer(0)->Render(*map, 0);
    // The PreRender of shiny comes before plain is drawn, although its Y of 5 makes it the last to
    // be drawn itself.
    EXPECT_EQ(drawn, (std::vector<std::string>{"shiny#pre", "plain@0", "shiny@0"}));
}

TEST_F(MapRenderTest, OffScreenImagesAreLeftOut)
{
    FilledLayer(2, 2);
    auto image = CollisionTileset();
    auto near = Sprite("near", 0);
    near->Image = image;
    near->X = 320 + 15;  // enlarged by 16 on each side it still reaches the view
    auto far = Sprite("far", 0);
    far->Image = image;
    // The two positions sit on either side of the limit: 335 - 16 = 319 is still inside a view 320
    // wide, 336 - 16 = 320 is not.
    far->X = 320 + 16;
    auto forced = Sprite("forced", 0);
    forced->Image = image;
    forced->X = 5000;
    forced->ForceRender = 1;
    map->CalculateRenderEntities();
    std::vector<std::string> names;
    RenderEntityList.ForEach([&](const std::shared_ptr<TEntity>& e) { names.push_back(e->Name); });
    EXPECT_EQ(names, (std::vector<std::string>{"near", "forced"}));
}

TEST_F(MapRenderTest, CollisionViewTintsShapesAndHidesEntities)
{
    auto layer = FilledLayer(2, 1);
    layer->Tile(0, 0)->CollisionFrame = 1;
    layer->Tile(0, 0)->CollisionMode = -1;
    layer->Tile(1, 0)->CollisionFrame = 1;
    layer->Tile(1, 0)->CollisionMode = 9;
    Sprite("a", 0);
    WorldServices().EditorCollisionView = 1;
    map->Render();
    auto images = Images();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(layer->Tile(0, 0)->CollisionMode, 0) << "a tile without type is shown (and kept) as a wall";
    EXPECT_EQ(images[0].State.Red, 111);
    EXPECT_FLOAT_EQ(images[0].State.Alpha, 0.5f);
    EXPECT_EQ(images[1].State.Blue, 255);
    EXPECT_TRUE(drawn.empty());
}

TEST_F(MapRenderTest, InsideAreaViewTintsAreasAndHidesTilesAndEntities)
{
    auto layer = FilledLayer(3, 1);
    auto marker = NewEntity<TInsideMapMarker>();
    marker->AreaColorRed = 10, marker->AreaColorGreen = 20, marker->AreaColorBlue = 30;
    for (int x = 0; x < 2; ++x) {
        layer->Tile(x, 0)->InsideArea = 1;
        layer->Tile(x, 0)->InsideAreaMarker = marker;
    }
    layer->Tile(1, 0)->StaticEntityOnTop = 1;
    // A flipped tile's picture starts 16 further right with a scale of -1; an area rectangle that
    // followed it would be at 32 instead of 16.
    layer->Tile(1, 0)->FlipHorizontal = 1;
    Sprite("a", 0);
    WorldServices().EditorInsideAreaView = 1;
    map->Render();
    WorldServices().EditorInsideAreaView = 0;
    std::vector<TDrawCall> rects;
    for (const auto& call : device->Calls)
        if (call.Kind == TDrawKind::Rect) rects.push_back(call);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(std::vector<int>({rects[0].State.Red, rects[0].State.Green, rects[0].State.Blue}),
              std::vector<int>({10, 20, 30}));
    EXPECT_FLOAT_EQ(rects[0].State.Alpha, 0.7f);
    EXPECT_EQ(std::vector<float>({rects[1].X, rects[1].Y, rects[1].State.ScaleX}), std::vector<float>({16, 0, 1}))
        << "a flipped tile's area sits where the tile is";
    EXPECT_EQ(rects[1].State.Red, 255) << "red where a static entity blocks spawning";
    EXPECT_EQ(rects[1].State.Green, 0);
    EXPECT_TRUE(Images().empty());
    EXPECT_TRUE(drawn.empty());
}

TEST_F(MapRenderTest, LightEasesTowardsItsTarget)
{
    map->TargetLightPercentage = 0.5f;
    int updates = 0;
    // The comparison is exact, so the easing has to land on 0.5 and not just near it. The limit of
    // 100 ends the loop if it never does.
    while (map->LightPercentage != 0.5f && updates < 100) {
        map->Update();
        ++updates;
    }
    EXPECT_EQ(updates, 10);
}

TEST_F(MapRenderTest, UpdateDrivesTopLevelEnabledEntities)
{
    struct TCounter : TEntity {
        void Update() override { ++updates; }
        int updates = 0;
    };
    auto top = NewEntity<TCounter>();
    auto off = NewEntity<TCounter>();
    off->Enabled = 0;
    auto child = NewEntity<TCounter>();
    child->Parent = top;
    std::vector<TEntity*> followed;
    WorldServices().UpdateNetworkState = [&](TEntity& e) { followed.push_back(&e); };
    map->Update();
    EXPECT_EQ(top->updates, 1);
    EXPECT_EQ(off->updates + child->updates, 0);
    // The disabled entity and the child, which the map does not update itself, are handed to
    // UpdateNetworkState instead; top is not among them.
    EXPECT_EQ(followed, (std::vector<TEntity*>{off.get(), child.get()}));
}

TEST_F(MapRenderTest, LightImageIsMultipliedOverTheScene)
{
    FilledLayer(2, 2);
    map->GenerateLighting();
    ASSERT_TRUE(map->LightImage);
    EXPECT_EQ(map->LightImage->Width, 320);
    device->Calls.clear();
    map->RenderLighting();
    auto images = Images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].State.Blend, MULTIPLYBLEND);
    EXPECT_EQ(device->State().Blend, ALPHABLEND);
}

TEST_F(MapRenderTest, FallbackShadingWithoutLightsIsDark)
{
    FilledLayer(2, 2);
    // No GenerateLighting came before, so there is no light image and RenderLighting falls back to
    // coloured quads.
    map->RenderLighting();
    std::vector<TDrawCall> quads;
    for (const auto& call : device->Calls)
        if (call.Kind == TDrawKind::ColoredQuad) quads.push_back(call);
    ASSERT_EQ(quads.size(), 4u);
    for (uint32_t colour : quads[0].Colors) EXPECT_GE(colour >> 24, 254u) << "far from any light: nearly black";
}

}  // namespace
