/*
 * Draws a framed text with its pointer in window pixels. The anchor comes in game pixels and is
 * scaled by the ratio of device size to configured game size, while the text is measured after the
 * switch to the device's own resolution. The caller's offset gives the frame's top, which is then
 * moved clear of the score panels.
 */
#include "game/speech_bubble.h"

#include "engine/game_ini_file.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "engine/graphics/image_panels.h"
#include "game/game_state.h"
#include "game/hud_layout.h"
#include "game/player_media.h"
#include "net/network.h"
#include "platform/graphics/graphics_device.h"

#include <algorithm>

void DrawSpeechBubble(const std::string& text, float centreX, float anchorY, TBitmapFont& font,
                      const std::function<float(float textHeight)>& topOffset)
{
    TGraphicsDevice& device = CurrentGraphics();
    const TPlayerMedia& media = LoadPlayerMedia();
    const TGameINIFile& config = NetworkConfig();
    // A window 1920 wide over a game width of 960 gives 2; the floor of 1 keeps a configured size
    // of zero from dividing.
    const float scaleX = static_cast<float>(device.Width()) / static_cast<float>(std::max(1, config.Graphics_GameWidth));
    const float scaleY = static_cast<float>(device.Height()) / static_cast<float>(std::max(1, config.Graphics_GameHeight));
    // The score and objective panels are drawn over the bubbles: a bubble they would cover
    // stands below them. They are laid out in the game's pixels.
    THudRect panels;
    if (const TGameState* state = CurrentGameState()) {
        const THudRect bounds = state->ScorePanelsBounds();
        panels = {bounds.X0 * scaleX, bounds.Y0 * scaleY, bounds.X1 * scaleX, bounds.Y1 * scaleY};
    }
    EmulateResolution(device.Width(), device.Height(), 0);
    const float textWidth = static_cast<float>(TextWidth(text, font, 1));
    const float textHeight = static_cast<float>(TextHeight(text, font, 1));
    // The 8 is 4 pixels of padding on either side: a text 100 wide gets a frame of 108, starting
    // 54 left of the scaled centre.
    const float left = centreX * scaleX - (textWidth + 8) / 2;
    const float wantedTop = anchorY * scaleY + topOffset(textHeight);
    const float top = BubbleTopClearOf({left, wantedTop, left + textWidth + 8, wantedTop + textHeight + 8}, panels);
    device.SetColor(255, 255, 255);
    device.SetAlpha(1);
    if (media.BubbleBorders)
        DrawBorder(*media.BubbleBorders, static_cast<int>(left), static_cast<int>(top), static_cast<int>(textWidth + 8),
                   static_cast<int>(textHeight + 8));
    device.SetColor(128, 128, 128);
    DrawText(text, left + 4, top + 4, font, 1);
    device.SetColor(255, 255, 255);
    if (media.BubbleArrow)
        media.BubbleArrow->Draw(centreX * scaleX - static_cast<float>(media.BubbleArrow->Width) / 2, top + textHeight + 8, 0);
    // Goes back to the game's resolution, which later drawing in game pixels relies on.
    EmulateResolution(config.Graphics_GameWidth, config.Graphics_GameHeight, 0);
}
