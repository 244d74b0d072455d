/*
 * Draws an entity's picture in a grey tint on the shared graphics device, and writes a picture's
 * URL into a record.
 */
#include "game/objects/object_drawing.h"

#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/image.h"
#include "platform/graphics/graphics_device.h"
#include "platform/stream.h"
#include "world/entity.h"
#include "world/map_format.h"

void DrawInGrey(const TEntity& entity, int level)
{
    if (!entity.Image) return;
    TGraphicsDevice& device = CurrentGraphics();
    device.SetColor(level, level, level);
    device.SetScale(entity.ScaleX, entity.ScaleY);
    device.SetAlpha(entity.Alpha);
    device.SetRotation(entity.Angle);
    SetBlend(entity.BlendMode);
    entity.Image->Draw(entity.X, entity.Y, entity.Frame);
    // The device keeps its settings between draws, so without these resets whatever is drawn next
    // would inherit this entity's scale, rotation, alpha, tint and blend.
    device.SetScale(1, 1);
    device.SetRotation(0);
    device.SetAlpha(1);
    device.SetColor(255, 255, 255);
    SetBlend(ALPHABLEND);
}

void WriteImageURL(TStream& stream, const std::shared_ptr<TImage>& image)
{
    if (image && !image->URL.empty())
        WriteMapString(stream, image->URL);
    else
        stream.WriteInt(0);
}
