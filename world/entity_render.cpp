/*
 * Draws an entity's image and normal map, and the editor's lines from an entity to those its event
 * names. Both image passes put scale, rotation, alpha and colour on the shared graphics device,
 * draw, then reset that state.
 */
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/image.h"
#include "platform/graphics/graphics_device.h"
#include "platform/text.h"
#include "world/entity.h"
#include "world/entity_lists.h"
#include "world/world_services.h"

void TEntity::ApplyDrawState() const
{
    TGraphicsDevice& device = CurrentGraphics();
    device.SetScale(ScaleX, ScaleY);
    device.SetRotation(Angle);
    device.SetAlpha(Alpha);
    device.SetColor(Red, Green, Blue);
}

void TEntity::Render()
{
    if (!Image) return;
    ApplyDrawState();
    SetBlend(BlendMode);
    // With a collision box 32 wide and an image 64 wide, the editor draws at X + 16 - 32, which is
    // 16 left of X; in play X is passed as it is.
    if (WorldServices().MapEditorRunning == 1) {
        // The editor centres the image on the collision box, where the object is picked.
        Image->Draw(X + CollisionBoxWidth / 2 - Image->Width / 2, Y + CollisionBoxHeight / 2 - Image->Height / 2,
                    Frame);
    } else {
        Image->Draw(X, Y, Frame);
    }
    ResetDrawState();
    SetBlend(ALPHABLEND);
}

void TEntity::RenderNormalMap()
{
    if (!NormalImage) return;
    ApplyDrawState();
    NormalImage->Draw(X, Y, Frame);
    ResetDrawState();
}

void TEntity::DrawEventLines()
{
    if (Event.empty()) return;
    TGraphicsDevice& device = CurrentGraphics();
    device.SetColor(0, 255, 0);
    device.SetAlpha(1);
    // Half the image width on both axes, as the editor has always placed these lines.
    int half = Image ? Image->Width / 2 : 0;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& other) {
        // Every entity with a matching name gets a line, so one event can fan out to several
        // targets.
        if (!EqualsIgnoreCase(other->Name, Event)) return;
        int otherHalf = other->Image ? other->Image->Width / 2 : 0;
        device.DrawLine(X + half, Y + half, other->X + otherHalf, other->Y + otherHalf, true);
    });
    device.SetColor(255, 255, 255);
}
