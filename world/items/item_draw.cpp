/*
 * Draws an item's overlay image in two layers, a white background frame and above it a frame in
 * the tint colour. The avatar overlay is given its colour by the caller, while the icon looks it
 * up from the equipped item or the item's defaults. Both use the start frame of each animation, so
 * the result is a still picture.
 */
#include "world/items/item.h"

#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "platform/graphics/graphics_device.h"
#include "world/items/equipped_item.h"

namespace {

// The place of "s" in the suffix list that LoadAnims goes through; the two must change together.
constexpr int SOUTH = 3;

// A missing animation falls back to frame 0.
int StartFrame(const std::shared_ptr<TAnimation>& animation) { return animation ? animation->StartFrame : 0; }

}  // namespace

void TItem::DrawPlayerOverlay(float x, float y, int direction, int red, int green, int blue)
{
    if (!Settings_Overlay_Image) return;
    // A direction outside 0 to 7 would index past the vectors, so it uses the animations without
    // direction instead.
    const bool byDirection = Settings_Use_Direction == 1 && direction >= 0 && direction < 8;
    const int background = StartFrame(byDirection ? Background_Animations_By_Direction[direction] : Background_Animation);
    const int overlay = StartFrame(byDirection ? Overlay_Animations_By_Direction[direction] : Overlay_Animation);
    TGraphicsDevice& graphics = CurrentGraphics();
    graphics.SetColor(255, 255, 255);
    Settings_Overlay_Image->Draw(x, y, background);
    graphics.SetColor(red, green, blue);
    Settings_Overlay_Image->Draw(x, y, overlay);
}

void TItem::RenderIcon(float x, float y, float w, float h, int tintIndex, const TEquippedItem* equipped)
{
    int red = 255, green = 255, blue = 255;
    if (equipped)
        equipped->GetTintForIndex(tintIndex, red, green, blue);
    else
        GetTintForIndex(tintIndex, red, green, blue);
    if (!Settings_Overlay_Image) return;

    const bool byDirection = Settings_Use_Direction == 1;
    const int background = StartFrame(byDirection ? Background_Animations_By_Direction[SOUTH] : Background_Animation);
    const int overlay = StartFrame(byDirection ? Overlay_Animations_By_Direction[SOUTH] : Overlay_Animation);
    // Puts the item's centre point in the middle of the box. A width of 65 halves to 32, and a
    // centre of 20 then gives x + 12.
    const float drawX = x + static_cast<int>(w) / 2 - Settings_Item_Center_X;
    const float drawY = y + static_cast<int>(h) / 2 - Settings_Item_Center_Y;
    TGraphicsDevice& graphics = CurrentGraphics();
    graphics.SetColor(255, 255, 255);
    Settings_Overlay_Image->Draw(drawX, drawY, background);
    graphics.SetColor(red, green, blue);
    Settings_Overlay_Image->Draw(drawX, drawY, overlay);
    // DrawPlayerOverlay leaves its tint on the device, but here white is put back.
    graphics.SetColor(255, 255, 255);
}
