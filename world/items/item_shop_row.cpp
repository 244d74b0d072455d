// The shop's rows: one item with its icon, name, price and description, and the category
// headers that fold the list.
#include "engine/console/console.h"
#include "engine/geometry.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "engine/text_format.h"
#include "platform/graphics/graphics_device.h"
#include "platform/input/input_device.h"
#include "world/items/item.h"
#include "world/items/item_lists.h"
#include "world/items/item_services.h"

namespace {

constexpr int MOUSE_LEFT = 1;
constexpr int OUTLINE_GREY = 164;

// A slot number outside the four slots names in white, as the all-slots items do.
const TItemSlotColour& SlotColour(int32_t slot) { return ItemSlotColours[slot >= 0 && slot < 4 ? slot : 3]; }

// Turns the two characters backslash and n into one line break, so the four characters a\nb become
// three. A backslash before another letter, or at the very end of the text, is copied unchanged.
std::string WithLineBreaks(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Draws a grey frame and leaves the device colour grey, so callers set their own colour
// afterwards.
void Outline(float x, float y, float w, float h)
{
    CurrentGraphics().SetColor(OUTLINE_GREY, OUTLINE_GREY, OUTLINE_GREY);
    DrawHollowRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

}  // namespace

// Draws one shop row from left to right: icon, name, then cost and description. Either font may be
// absent, and its texts are then left out while the rest of the row is still drawn.
void TItem::RenderListItem(float x, float y, float w, float h, int highlight, int tintIndex,
                           const TEquippedItem* equipped, int hideCost)
{
    TGraphicsDevice& device = CurrentGraphics();
    // Without the frame image the icon box has no size, but the row is still laid out.
    const float boxWidth = ItemSlotsImage ? static_cast<float>(ItemSlotsImage->Width) : 0.0f;
    const float boxHeight = ItemSlotsImage ? static_cast<float>(ItemSlotsImage->Height) : 0.0f;
    RenderIcon(x + 3, y + 3, boxWidth, boxHeight, tintIndex, equipped);

    // The icon column is as wide as the row is high: with x 10 and h 64 the text starts at 76.
    const float textX = x + h + 2;
    const std::string name = "[o]" + Settings_Name + "[/o]";
    int nameHeight = 0;
    if (const auto& consoleFont = TConsole::_font) {
        const TItemSlotColour& colour = SlotColour(Settings_Slot);
        device.SetColor(colour.Red, colour.Green, colour.Blue);
        consoleFont->DrawText(name, textX, y + 1, 1);
        nameHeight = consoleFont->TextHeight(name, 1);
    }

    // The function itself may be unset, and calling an empty std::function throws, so it is tested
    // before the call.
    const auto menuFont = ItemServices().MenuFont ? ItemServices().MenuFont() : nullptr;
    if (menuFont) {
        if (hideCost == 0) {
            const std::string cost = "$ [o]" + FormatNumber(Settings_Cost) + "[/o]";
            device.SetColor(255, 242, 0);
            menuFont->DrawText(cost, x + w - 3 - 2 - static_cast<float>(menuFont->TextWidth(cost, 1)), y + 3, 1);
        }
        // Leaves the same three-pixel edge as the icon: a row 300 wide and 64 high gives 300 - 3 -
        // 66 = 231 pixels.
        const int wrapWidth = static_cast<int>((x + w - 3) - textX);
        // The description keeps to the row: what its height does not hold is cut.
        const float descriptionY = y + 3 + static_cast<float>(nameHeight);
        device.SetColor(255, 255, 255);
        // Line breaks are put in before fitting, so they count towards the height. With h 64 and a
        // name 14 high, 64 - 3 - 14 = 47 pixels remain.
        menuFont->DrawText(FitTextInBox(WithLineBreaks(Settings_Description), wrapWidth,
                                        static_cast<int>(y + h - descriptionY), *menuFont),
                           textX, descriptionY, 1);
    }

    _lastMouseState = CurrentInput().KeyDown(MOUSE_LEFT) ? 1 : 0;
    if (highlight == 1) Outline(x, y, w, h);
    device.SetColor(255, 255, 255);
}

// Draws a header and returns whether the mouse is over it. It changes no folding state: the caller
// passes expanded in and acts on the result.
int TItem::RenderCategory(const std::string& title, float x, float y, float w, float h, int highlight, int expanded)
{
    TGraphicsDevice& device = CurrentGraphics();
    // A one-pixel rectangle at the mouse turns the overlap test into a point test.
    const int over = RectsOverlap(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h),
                                  MouseX(), MouseY(), 1, 1);
    const int shade = over ? 90 : 50;
    device.SetColor(shade, shade, shade);
    device.DrawRect(x, y, w, h);

    // A 10 x 10 sign drawn with two-pixel strokes: a minus, crossed to a plus while folded.
    const float signX = x + 6;
    // Centres the sign on the row: with h 24 this is y + 3 + 9 - 5 = y + 7, so ten pixels end at y
    // + 17.
    const float signY = y + 3 + static_cast<float>((static_cast<int>(h) - 6) / 2) - 5;
    device.SetColor(255, 255, 255);
    device.DrawRect(signX, signY + 4, 10, 2);
    if (expanded == 0) device.DrawRect(signX + 4, signY, 2, 10);

    if (const auto& consoleFont = TConsole::_font) consoleFont->DrawText(title, x + 22, y + 3, 1);
    if (highlight == 1) Outline(x, y, w, h);
    device.SetColor(255, 255, 255);
    return over;
}
