/*
 * Draws one map layer: on pass 0 the tiles the camera can see, then the layer's entities from
 * RenderEntityList, which must already be filled and sorted. Tiles get their screen position by
 * hand from the camera and the parallax factors, while entities draw in world coordinates under a
 * shifted origin. Either editor view replaces the tile pictures with tints and hides the entities.
 * Drawing state is reset between the two parts and again at the end.
 */
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "platform/graphics/graphics_device.h"
#include "world/camera.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/map_markers.h"
#include "world/world_services.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct TColour {
    int Red, Green, Blue;
};

// The collision view's tint by collision type; types beyond the table show white.
TColour CollisionViewColour(int32_t type)
{
    static const TColour table[] = {{111, 49, 152}, {255, 0, 200}, {255, 0, 0},
                                    {0, 255, 0},    {0, 0, 255},   {255, 255, 0}};
    // The 6 has to match the number of rows in the table: type 5 is the last entry, and both 6 and
    // -1 come out white.
    return type >= 0 && type < 6 ? table[type] : TColour{255, 255, 255};
}

int Wrap(int index, int size)
{
    // In a layer 16 wide, -1 becomes 16 - 1 = 15, and -16 becomes 16 - 0 = 16, which the remainder
    // below turns into 0. The size must be above 0; Render checks that before it gets here.
    if (index < 0) index = size - (std::abs(index) % size);
    return index % size;
}

// The inside-area view: the tile tinted with its area's colour, red where a static entity
// blocks spawning.
void DrawInsideArea(TGraphicsDevice& device, const TMapTile& tile, float x, float y)
{
    // The tile holds its marker weakly, so once the marker is gone the tile is left untinted.
    const auto marker = tile.InsideAreaMarker.lock();
    if (!marker) return;
    if (tile.StaticEntityOnTop == 1)
        device.SetColor(255, 0, 0);
    else
        device.SetColor(marker->AreaColorRed, marker->AreaColorGreen, marker->AreaColorBlue);
    device.SetScale(1, 1);
    device.SetAlpha(0.7f);
    device.DrawRect(x, y, 16, 16);
    device.SetColor(255, 255, 255);
    device.SetAlpha(1);
}

void ResetDrawing(TGraphicsDevice& device)
{
    ResetDrawState();
}

}  // namespace

void TMapLayer::Render(TMap& map, int pass)
{
    TGraphicsDevice& device = CurrentGraphics();
    const TWorldServices& services = WorldServices();
    const bool editorView = services.EditorCollisionView || services.EditorInsideAreaView;
    const float cx = CameraRenderX, cy = CameraRenderY;

    if (pass == 0) {
        // Without a tileset pass 0 ends here, so the layer's entities are not drawn either.
        if (!map.Tileset) return;
        if (!PreRendered) PreRender();
        TImage& tileset = *map.Tileset;
        const int tw = tileset.Width, th = tileset.Height;
        const int screenWidth = GraphicsWidth(), screenHeight = GraphicsHeight();
        if (tw > 0 && th > 0 && Width > 0 && Height > 0) {
            // With cx = 100, 16 pixel tiles and a 320 pixel screen, c0 is 100 / 16 - 1 = 5 and c1
            // is 5 + 20 + 2 = 27; the screen ends inside column 26, so there is a spare column on
            // each side.
            int c0 = static_cast<int>(std::min<float>(Width - 1, std::max(0.0f, cx / tw - 1)));
            int r0 = static_cast<int>(std::min<float>(Height - 1, std::max(0.0f, cy / th - 1)));
            int c1 = std::min(Width - 1, std::max(0, c0 + screenWidth / tw + 2));
            int r1 = std::min(Height - 1, std::max(0, r0 + screenHeight / th + 2));
            const float ox = -(cx * ParallaxX), oy = -(cy * ParallaxY);
            // A tiled layer repeats past its edges, so its range may leave the grid: it is widened
            // until it covers the screen and then trimmed, and Wrap turns each index back into a
            // real cell.
            if (IsTiled) {
                while (ox + c0 * tw > 0) c0 -= 2;
                while (oy + r0 * th > 0) r0 -= 2;
                while (ox + c1 * tw < screenWidth) ++c1;
                while (oy + r1 * th < screenHeight) ++r1;
                while (ox + c1 * tw > screenWidth) --c1;
                while (oy + r1 * th > screenHeight) --r1;
                while (ox + c0 * tw < -tw) ++c0;
                while (oy + r0 * th < -th) ++r0;
            }
            for (int i = c0; i <= c1; ++i)
                for (int j = r0; j <= r1; ++j) {
                    TMapTile* tile = IsTiled ? Tile(Wrap(i, Width), Wrap(j, Height)) : Tile(i, j);
                    if (!tile) continue;
                    float x = ox + static_cast<float>(i * tw), y = oy + static_cast<float>(j * th);
                    device.SetScale(tile->FlipHorizontal ? -1.0f : 1.0f, tile->FlipVertical ? -1.0f : 1.0f);
                    // A mirrored picture extends back from its anchor, so the anchor moves one
                    // tile size over to keep the picture on its own cell.
                    if (tile->FlipHorizontal) x += tw;
                    if (tile->FlipVertical) y += th;
                    device.SetAlpha(tile->Alpha);
                    device.SetColor(static_cast<int>(tile->Red * map.LightPercentage),
                                    static_cast<int>(tile->Green * map.LightPercentage),
                                    static_cast<int>(tile->Blue * map.LightPercentage));
                    if (tile->Frame >= 0 && tile->Frame < tileset.FrameCount && !editorView)
                        tileset.Draw(x, y, tile->Frame);
                    if (services.EditorInsideAreaView && tile->InsideArea == 1)
                        DrawInsideArea(device, *tile, ox + static_cast<float>(i * tw), oy + static_cast<float>(j * th));
                    if (services.EditorCollisionView && tile->CollisionFrame >= 0 &&
                        tile->CollisionFrame < tileset.FrameCount) {
                        // This writes to the map: a tile with a collision frame but no type
                        // becomes type 0, which also advances the tile collision generation.
                        if (tile->CollisionMode < 0) tile->CollisionMode = 0;
                        const TColour tint = CollisionViewColour(tile->CollisionMode);
                        device.SetAlpha(0.5f);
                        device.SetColor(tint.Red, tint.Green, tint.Blue);
                        tileset.Draw(x, y, tile->CollisionFrame);
                        device.SetColor(255, 255, 255);
                        device.SetAlpha(1);
                    }
                }
        }
        ResetDrawing(device);
    }

    ResetDrawing(device);
    SetOrigin(-cx, -cy);
    if (!editorView) {
        if (pass == 0)
            RenderEntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
                // Runs as a loop of its own, so every PreRender of this layer is done before its
                // first entity draws. An entity shown on all layers is prepared with its own layer
                // alone.
                if (entity->RequirePreRender == 1 && entity->LayerIndex == LayerIndex) entity->PreRender();
            });
        RenderEntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
            if (entity->LayerIndex != LayerIndex && entity->RenderOnAllLayers != 1) return;
            if (pass == 1 && entity->HasNormalMap == 0) return;
            entity->RenderingLayerIndex = LayerIndex;
            if (pass == 0)
                entity->Render();
            else
                entity->RenderNormalMap();
        });
    }
    ResetDrawing(device);
    SetOrigin(0, 0);
}
