/*
 * Draws up to two translucent discs around one entity, then sets alpha and colour back to opaque
 * white so that later drawing is not tinted.
 */
#include "world/objects/distance_discs.h"

#include "platform/graphics/graphics_device.h"
#include "world/entity.h"
#include "world/objects/object_services.h"

void DrawSelectedDistanceDiscs(const TEntity& entity, int32_t innerDiameter, int32_t outerDiameter)
{
    const auto& selected = ObjectServices().EditorSelectedObject;
    // The selection callback may be unset, so it is tested before the call. Comparing addresses
    // limits the discs to this very entity.
    if (!selected || selected().get() != &entity) return;
    TGraphicsDevice& device = CurrentGraphics();
    const float cx = entity.X + entity.CollisionBoxWidth / 2, cy = entity.Y + entity.CollisionBoxHeight / 2;
    device.SetAlpha(0.25f);
    const struct {
        int32_t diameter;
        int red, green;
    } discs[] = {{innerDiameter, 255, 0}, {outerDiameter, 0, 255}};
    for (const auto& disc : discs) {
        if (disc.diameter == 0) continue;
        const float d = static_cast<float>(disc.diameter);
        device.SetColor(disc.red, disc.green, 0);
        // The oval is given by its top left corner and size, so a diameter of 100 starts 50 left
        // of and 50 above the centre.
        device.DrawOval(cx - d / 2, cy - d / 2, d, d);
    }
    device.SetAlpha(1);
    device.SetColor(255, 255, 255);
}
