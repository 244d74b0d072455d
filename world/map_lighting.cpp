/*
 * Darkens the map picture according to its lights. GenerateLighting draws every entity's light on
 * the screen buffer and grabs the result into LightImage, which RenderLighting then multiplies
 * over the finished picture. While there is no LightImage, RenderLighting instead covers the
 * visible tiles with black quads whose corner opacity comes from the distance to the nearest
 * light. GenerateLighting clears the screen at its start and its end, so it has to run before the
 * map is drawn.
 */
#include "engine/geometry.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "engine/graphics/packed_color.h"
#include "platform/graphics/graphics_device.h"
#include "platform/reflection.h"
#include "world/camera.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/world_services.h"

#include <algorithm>

namespace {

// Doubles as the answer when no light is found; Darkness turns it into almost full black.
constexpr float NO_LIGHT_DISTANCE = 9999999.0f;

std::shared_ptr<TImage> ScreenSizedImage()
{
    auto image = std::make_shared<TImage>();
    image->Width = GraphicsWidth();
    image->Height = GraphicsHeight();
    image->FrameCount = 1;
    image->Flags = 9;  // masked, and rewritten every frame
    image->_image = TPlatformImage::Create(image->Width, image->Height, 1, image->Flags);
    return image;
}

// The fallback darkness of a point: darker further from the nearest light. A point closer
// than one pixel to a light is fully lit.
float Darkness(const TMap& map, float x, float y)
{
    std::shared_ptr<TEntity> light;
    const int d = static_cast<int>(map.DistanceFromLight(x, y, light));
    if (d <= 0) return 0.0f;
    // At 4 pixels this gives 1 - 8 * 0.1 = 0.2 and at 32 pixels 0.9. Up to 3 pixels the result is
    // below 0 and is clamped to fully lit.
    return std::clamp(1.0f - (32.0f / d) * 0.1f, 0.0f, 1.0f);
}

}  // namespace

void TMap::GenerateLighting()
{
    TGraphicsDevice& device = CurrentGraphics();
    const uint32_t clearColour = device.State().ClsColor;
    // During a camera flash the light scene starts from grey instead of black, which brightens
    // even unlit places: a flash alpha of 0.5 gives 64.
    const int grey = CameraFlashing() ? static_cast<int>(128 * CameraFlashAlpha()) : 0;
    device.SetClsColor(grey, grey, grey);
    device.Cls();
    device.State().ClsColor = clearColour;

    EmulateResolution(WindowWidth, WindowHeight, 1);
    SetOrigin(-CameraRenderX, -CameraRenderY);
    EntityList.ForEach([](const std::shared_ptr<TEntity>& entity) { entity->RenderLighting(); });
    SetOrigin(0, 0);

    if (!LightImage) LightImage = ScreenSizedImage();
    // When the grab fails, LightImage keeps the picture it had.
    if (auto grabbed = GrabPixmap(0, 0, LightImage->Width, LightImage->Height))
        LightImage->_image->SetFrame(0, grabbed);
    EmulateResolution(WorldServices().GameWidth, WorldServices().GameHeight, 1);
    device.Cls();
}

void TMap::RenderLighting()
{
    if (LightImage) {
        SetBlend(MULTIPLYBLEND);
        // Multiplying leaves the picture unchanged where the light image is white and turns it
        // black where the image is black.
        LightImage->Draw(0, 0, 0);
        SetBlend(ALPHABLEND);
        return;
    }
    TMapLayer* layer = Layer(0);
    // Layer 0 is needed here for its size alone, which limits the range of tiles to cover.
    if (!Tileset || !layer || Tileset->Width <= 0 || Tileset->Height <= 0 || layer->Width <= 0 || layer->Height <= 0)
        return;
    const int tw = Tileset->Width, th = Tileset->Height;
    const float cx = CameraRenderX, cy = CameraRenderY;
    const int c0 = static_cast<int>(std::min<float>(layer->Width - 1, std::max(0.0f, cx / tw - 1)));
    const int r0 = static_cast<int>(std::min<float>(layer->Height - 1, std::max(0.0f, cy / th - 1)));
    const int c1 = std::min(layer->Width - 1, std::max(0, c0 + GraphicsWidth() / tw + 2));
    const int r1 = std::min(layer->Height - 1, std::max(0, r0 + GraphicsHeight() / th + 2));
    for (int i = c0; i <= c1; ++i)
        for (int j = r0; j <= r1; ++j) {
            const float x = static_cast<float>(i * tw), y = static_cast<float>(j * th);
            // Neighbouring tiles compute the same value for a corner they share, so the shading
            // runs on without seams. Each corner walks the whole entity list through
            // DistanceFromLight.
            DrawRectWithVertColours(static_cast<int>(x - cx), static_cast<int>(y - cy), tw, th,
                                    CombineColor(0, 0, 0, Darkness(*this, x, y)),
                                    CombineColor(0, 0, 0, Darkness(*this, x + tw, y)),
                                    CombineColor(0, 0, 0, Darkness(*this, x, y + th)),
                                    CombineColor(0, 0, 0, Darkness(*this, x + tw, y + th)));
        }
}

float TMap::DistanceFromLight(float x, float y, std::shared_ptr<TEntity>& light) const
{
    light = nullptr;
    float nearest = NO_LIGHT_DISTANCE;
    const TTypeId* lightType = TTypeId::ForName("TLight");
    if (!lightType) return nearest;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        const TTypeId* type = TypeIdOf(*entity);
        // Classes derived from the light type count as lights too.
        if (!type || !type->ExtendsType(lightType)) return;
        const float d = DistanceBetweenPoints(x, y, entity->X + entity->CollisionBoxWidth / 2,
                                              entity->Y + entity->CollisionBoxHeight / 2);
        // The strict comparison keeps the first light in the list when two are equally near.
        if (d < nearest) {
            nearest = d;
            light = entity;
        }
    });
    return nearest;
}
