// The card of an achievement, on the achievements screen and in the game's popup: its icon,
// name, description, a progress bar and the reward or "Completed".
#include "engine/core/game_engine.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/image.h"
#include "frontend/profile/achievement.h"
#include "platform/graphics/graphics_device.h"

#include <algorithm>

namespace {

constexpr float CARD_MARGIN = 3;
constexpr float CARD_BAR_HEIGHT = 10;

struct TCardImages {
    Ref<TImage> Locked, Unlocked;
    bool Loaded = false;
};

TCardImages& CardImages()
{
    static TCardImages images;
    if (!images.Loaded) {
        // Set before loading, so that a picture that cannot be loaded is not tried again each time
        // a card is drawn.
        images.Loaded = true;
        images.Locked = LoadImage("pak::Bin\\Graphics\\Achievements\\Locked.png", 0);
        images.Unlocked = LoadImage("pak::Bin\\Graphics\\Achievements\\Unlocked.png", 0);
    }
    return images;
}

// Null without an engine or a default font; texts then measure 0 and are not drawn, while the rest
// of the card still is.
TBitmapFont* CardFont() { return GameEngine ? GameEngine->_defaultFont.get() : nullptr; }
int CardTextWidth(const std::string& text) { return CardFont() ? CardFont()->TextWidth(text, 1) : 0; }
int CardTextHeight(const std::string& text) { return CardFont() ? CardFont()->TextHeight(text, 1) : 0; }
void CardText(const std::string& text, float x, float y)
{
    if (CardFont()) CardFont()->DrawText(text, x, y, 1);
}

}  // namespace

// Places everything from the card's height and width. A card of 300 by 60 has an icon of 54 by 54,
// a text column from x + 60 that is 234 wide, and a bar at y + 47. Later layers cover earlier
// ones, so the dimming comes after the contents and the selection frame after the dimming.
void TAchievement::Render(float x, float y, float width, float height, int selected)
{
    TGraphicsDevice& graphics = CurrentGraphics();
    // The caller's alpha, kept to scale the dimming and to be put back afterwards.
    const float alpha = graphics.State().Alpha;
    const float side = height - 2 * CARD_MARGIN;
    graphics.SetColor(50, 50, 50);
    graphics.DrawRect(x, y, width, height);

    graphics.SetColor(255, 255, 255);
    // An achievement's own icon appears only once it is completed; until then the shared locked
    // picture stands in its place.
    const Ref<TImage>& icon = Completed == 1 ? (Icon ? Icon : CardImages().Unlocked) : CardImages().Locked;
    if (icon) icon->DrawRect(x + CARD_MARGIN, y + CARD_MARGIN, side, side, 0);

    const float textX = x + CARD_MARGIN + side + CARD_MARGIN;
    const std::string title = "[o]" + Name + "[/o]";
    CardText(title, textX, y + CARD_MARGIN + 1);

    const float columnWidth = (width - 6) - (side + 6);
    const float barY = y + CARD_MARGIN + side - CARD_BAR_HEIGHT;
    // A full progress of 0 shows an empty bar.
    const float part = TotalProgress != 0 ? Progress / TotalProgress : 0.0f;
    graphics.SetColor(164, 164, 164);
    graphics.DrawRect(textX, barY, columnWidth * part, CARD_BAR_HEIGHT);
    graphics.SetColor(0, 0, 0);
    // The second frame lies one pixel outside the first on every side, hence the 2 * ring in width
    // and height.
    for (int ring = 0; ring < 2; ++ring)
        DrawHollowRect(static_cast<int>(textX) - ring, static_cast<int>(barY) - ring, static_cast<int>(columnWidth) + 2 * ring,
                       static_cast<int>(CARD_BAR_HEIGHT) + 2 * ring);

    graphics.SetColor(255, 255, 255);
    if (CardFont()) {
        // The description keeps to the space between the title line and the bar's outer ring.
        const float top = y + CARD_MARGIN + static_cast<float>(CardTextHeight(title)) + 2;
        const std::string description = FitTextInBox(Description, static_cast<int>(columnWidth),
                                                     static_cast<int>(barY - 1 - top), *CardFont());
        // Centres the description in the space left. With a title 14 high, top is y + 19; a
        // description 20 high above a bar at y + 47 starts at y + 23.
        CardText(description, textX, top + (barY - top - static_cast<float>(CardTextHeight(description))) / 2);
    }

    std::string label;
    if (Completed == 1) {
        label = "[o]Completed[/o]";
        graphics.SetColor(0, 200, 0);
    } else {
        // The numbers drop their fraction but the bar does not: 2.9 of 10 reads "2 / 10" with 29
        // percent filled.
        const std::string progress = "[o]" + std::to_string(static_cast<int32_t>(Progress)) + " / " +
                                     std::to_string(static_cast<int32_t>(TotalProgress)) + "[/o]";
        graphics.SetColor(255, 216, 0);
        CardText(progress, textX + (columnWidth - static_cast<float>(CardTextWidth(progress))) / 2,
                 barY + (CARD_BAR_HEIGHT - static_cast<float>(CardTextHeight(progress))) / 2);
        label = "[o]" + std::to_string(XPBonus) + " XP[/o]";
    }
    // Right-aligned to the end of the text column: at a width of 300, a label 40 wide runs from x
    // + 254 to x + 294.
    CardText(label, x + CARD_MARGIN + width - 6 - 3 - static_cast<float>(CardTextWidth(label)), y + CARD_MARGIN);

    if (Completed != 1) {
        graphics.SetColor(50, 50, 50);
        // Follows a card that is being faded: at a caller's alpha of 0.5 the veil is drawn with
        // 0.2.
        graphics.SetAlpha(0.4f * alpha);
        graphics.DrawRect(x, y, width, height);
        graphics.SetAlpha(alpha);
    }
    if (selected) {
        graphics.SetColor(164, 164, 164);
        DrawHollowRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height));
    }
    // Leaves the colour white for whatever is drawn next.
    graphics.SetColor(255, 255, 255);
}
