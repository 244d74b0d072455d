/*
 * Scrolls a text file up the screen to its own music and returns to the start menu at the end or
 * on the fire key. The constructor reads the lines, Update advances the scroll distance, and
 * Render derives each line's position from that distance alone. Activate and Deactivate swap the
 * music.
 */
#include "frontend/menus/credits_menu_screen.h"

#include "engine/console/console.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/input/key_input.h"
#include "engine/sound/background_music.h"
#include "engine/text_format.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_input.h"
#include "frontend/menus/menu_labels.h"
#include "frontend/menus/menu_media.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/screen_layout.h"
#include "frontend/menus/start_menu_screen.h"
#include "platform/graphics/graphics_device.h"
#include "platform/stream.h"
#include "platform/text.h"

namespace {

constexpr const char* CREDITS_FILE = "pak::Bin\\Config\\Credits.txt";
constexpr const char* CREDITS_MUSIC = "pak::Bin\\Audio\\BGM\\fastbeat.it";
constexpr const char* MENU_MUSIC = "pak::Bin\\Audio\\BGM\\bommirific.it";
constexpr float CREDITS_SPEED_FACTOR = 4;

// The credits draw with the console's font, not the menu's.
TBitmapFont* CreditsFont() { return TConsole::_font.get(); }

// A band of black at the screen's edge that fades over 1-pixel lines.
void DrawFadingLines(float firstY, int count, float step, float amount)
{
    // Draws in the colour already set and leaves the alpha changed, so callers set both around it.
    // With amount 1, the line at i = 0 is opaque and the one at i = 16 has alpha 0.5.
    auto& device = CurrentGraphics();
    const float gw = static_cast<float>(GraphicsWidth());
    for (int i = 0; i < count; ++i) {
        device.SetAlpha((1.0f - static_cast<float>(i) / 32.0f) * amount);
        device.DrawRect(0, firstY + step * static_cast<float>(i), gw, 1);
    }
}

}  // namespace

TCreditsMenuScreen::TCreditsMenuScreen()
{
    UseMenuResolution();
    const float gw = static_cast<float>(GraphicsWidth()), gh = static_cast<float>(GraphicsHeight());
    AddScreenTitle(".Credits", this);
    const std::string hint = "Press Action Key To Skip";
    TTextMenuElement::Create(hint, gw / 2 - static_cast<float>(MenuTextWidth(hint)) / 2,
                             gh - static_cast<float>(MenuTextHeight(hint)) - 8, this, 70, 70, 70);
    std::string text;
    // Empty parts are kept because blank lines space out the credits. If the file cannot be read
    // the list stays empty, and the screen still ends by scrolling.
    if (LoadText(CREDITS_FILE, text))
        for (const std::string& line : SplitString(text, '\n', false)) _creditsLines.push_back(Trim(line));
    UseWindowResolution();
}

void TCreditsMenuScreen::Activate(int immediate)
{
    PlayBGM(CREDITS_MUSIC);
    TMenuScreen::Activate(immediate);
}

// The same tune that the main menu state starts, so the menus sound as before once the credits are
// left.
void TCreditsMenuScreen::Deactivate() { PlayBGM(MENU_MUSIC); }

float TCreditsMenuScreen::TextHeightOfLines(TBitmapFont& font) const
{
    float total = 0;
    for (const std::string& line : _creditsLines) total += static_cast<float>(TextHeight(line, font, 1));
    return total;
}

void TCreditsMenuScreen::Update(float amount)
{
    DrainMenuEvents();
    TBitmapFont* font = CreditsFont();
    // Without a font the total is 0, and the screen closes after scrolling one screen height.
    const float total = font ? TextHeightOfLines(*font) : 0;
    float speed = CREDITS_SCROLL_SPEED;
    // Up makes the scroll four times as fast and down four times as slow; holding both cancels
    // out.
    if (BindedKeyDown("up") != 0) speed *= CREDITS_SPEED_FACTOR;
    if (BindedKeyDown("down") != 0) speed /= CREDITS_SPEED_FACTOR;
    // The text waits until the screen has fully come in.
    if (amount >= 1) _creditsScroll += speed;
    // Fire leaves even while the screen still slides in; the space bar is the menus' fire too.
    if (GUIBindedKeyDown("fire") != 0 || _creditsScroll > total + static_cast<float>(GraphicsHeight())) {
        // Once another screen is active, further updates with the key still held return here
        // without opening a second start menu.
        if (ActiveScreen.get() == this) {
            std::make_shared<TStartMenuScreen>()->Activate(0);
            // Drops the key press that ended the credits, so the start menu does not react to it
            // too.
            FlushKeys();
        }
        return;
    }
    TMenuScreen::Update(amount);
}

void TCreditsMenuScreen::Render(float amount)
{
    auto& device = CurrentGraphics();
    const float gw = static_cast<float>(GraphicsWidth()), gh = static_cast<float>(GraphicsHeight());
    device.SetAlpha(amount);
    device.SetColor(0, 0, 0);
    device.DrawRect(0, 0, gw, gh);
    device.SetColor(255, 255, 255);

    if (TBitmapFont* font = CreditsFont()) {
        float y = gh - _creditsScroll;
        for (const std::string& line : _creditsLines) {
            const float w = static_cast<float>(TextWidth(line, *font, 1));
            // An empty line takes the room of a blank.
            const float h = static_cast<float>(TextHeight(line.empty() ? " " : line, *font, 1));
            // Only lines near the screen are drawn, with a margin of two line heights: for h = 10
            // and gh = 240, y between -20 and 260. Skipped lines still advance y, which keeps the
            // rest in place.
            if (y > -2 * h && y < gh + 2 * h) DrawText(line, gw / 2 - w / 2, y, *font, 1);
            y += h;
        }
    }

    // The black bands come after the text, so lines fade out beneath them at the top and bottom
    // edges.
    device.SetColor(0, 0, 0);
    device.SetAlpha(amount);
    device.DrawRect(0, 0, gw, 24);
    DrawFadingLines(24, 32, 1, amount);
    device.SetAlpha(amount);
    device.DrawRect(0, gh - 25, gw, 25);
    DrawFadingLines(gh - 25, 31, -1, amount);
    // Full alpha and white are restored before the base class draws the screen's own elements over
    // the bands.
    device.SetAlpha(1);
    device.SetColor(255, 255, 255);
    TMenuScreen::Render(amount);
}
