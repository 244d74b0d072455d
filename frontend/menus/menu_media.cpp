/*
 * Keeps the shared menu pictures, font and sounds in one object built on first use, and wraps the
 * drawing, measuring and playing calls so that a missing resource is passed over. A missing font
 * makes every text measure 0, so LoadMenuMedia has to run before an element takes its size from
 * text. Panel and clip rectangles arrive as floats and lose their fractions here.
 */
#include "frontend/menus/menu_media.h"

#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image_panels.h"

namespace {

// The nine-frame images are cut into cells with a one-pixel gap.
Ref<TImage> LoadCells(const std::string& name, int cellWidth, int cellHeight)
{
    return LoadAnimImage("pak::Bin\\graphics\\menus\\main\\" + name, cellWidth, cellHeight, 1, 1, -1);
}

Ref<TSound> LoadMenuSound(const std::string& name)
{
    return LoadSound("pak::Bin\\Audio\\SFX\\Menus\\Main\\" + name, 0);
}

}  // namespace

TMenuMedia& MenuMedia()
{
    static TMenuMedia media;
    return media;
}

void LoadMenuMedia()
{
    TMenuMedia& media = MenuMedia();
    if (media.Loaded) return;
    // Set before anything is loaded, so a resource that fails stays empty and later calls do not
    // try it again.
    media.Loaded = true;
    media.Cursor = LoadImage("pak::Bin\\graphics\\menus\\main\\cursor.png", -1);
    if (media.Cursor && media.Cursor->_image) {
        // Drawn to the left of its point, its tip a little above the middle.
        media.Cursor->_image->HandleX = static_cast<float>(media.Cursor->Width);
        // The height is halved as an integer: a cursor 24 wide and 20 high gets the handle (24,
        // 8).
        media.Cursor->_image->HandleY = static_cast<float>(media.Cursor->Height / 2 - 2);
    }
    media.Font = LoadFont("pak::Bin\\Fonts\\HUD\\menu.ini");
    media.Button = LoadCells("button.png", 2, 2);
    media.ButtonActive = LoadCells("button_active.png", 2, 2);
    media.ButtonPress = LoadCells("button_press.png", 2, 2);
    media.BoxActive = LoadCells("box_active.png", 8, 8);
    media.BoxInactive = LoadCells("box_inactive.png", 8, 8);
    media.InputInactive = LoadCells("input_inactive.png", 2, 2);
    media.InputActive = LoadCells("input_active.png", 2, 2);
    media.Slider = LoadCells("slider.png", 2, 2);
    media.ProgressBorder = LoadCells("progress_border.png", 2, 2);
    media.ComboBox = LoadCells("combo_box.png", 13, 12);
    media.RadioButton = LoadCells("radio_button.png", 12, 12);
    media.TickBox = LoadCells("tickbox.png", 20, 20);
    media.PlusButton = LoadCells("plus_button.png", 11, 11);
    media.Arrows = LoadCells("arrows.png", 12, 13);
    media.Back = LoadMenuSound("back.wav");
    media.Select = LoadMenuSound("select.wav");
    media.Click = LoadMenuSound("click.wav");
    media.Popup = LoadMenuSound("popup.wav");
    media.ClosePopup = LoadMenuSound("close_popup.wav");
    media.Char = LoadMenuSound("char.wav");
    media.Paint = LoadMenuSound("paint.wav");
}

void DrawMenuPanel(const Ref<TImage>& image, float x, float y, float w, float h)
{
    if (image)
        DrawBorderImage(*image, static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

void DrawMenuText(const std::string& text, float x, float y)
{
    // Without a font nothing is drawn, and the two measuring functions below return 0 to match.
    if (MenuMedia().Font) DrawText(text, x, y, *MenuMedia().Font, 1);
}

int MenuTextWidth(const std::string& text) { return MenuMedia().Font ? TextWidth(text, *MenuMedia().Font, 1) : 0; }

int MenuTextHeight(const std::string& text) { return MenuMedia().Font ? TextHeight(text, *MenuMedia().Font, 1) : 0; }

void DrawMenuTextCentred(const std::string& text, float x, float y, float w, float h)
{
    // Half the text size is taken as an integer, so text 51 wide in a rectangle 200 wide starts at
    // 100 - 25 = 75.
    DrawMenuText(text, x + w / 2 - static_cast<float>(MenuTextWidth(text) / 2),
                 y + h / 2 - static_cast<float>(MenuTextHeight(text) / 2));
}

void ClipMenuDrawing(float x, float y, float w, float h)
{
    // A later call replaces the clip instead of narrowing it further; the list relies on this when
    // it goes from a cell's clip back to its whole content area.
    SetViewport(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

// Needed after clipped drawing, since the viewport is shared state and would cut off whatever is
// drawn next.
void ResetMenuClip() { SetViewport(0, 0, GraphicsWidth(), GraphicsHeight()); }

float MenuCursorRoom()
{
    // The idle bob swings the picture up to about 11.5 pixels further left.
    constexpr float CURSOR_OFFSET = 3, CURSOR_SWING = 12;
    const auto& cursor = MenuMedia().Cursor;
    // A cursor 24 pixels wide takes 24 + 3 + 12 = 39 pixels; without a picture 15 remain. The 3
    // has to match the distance elements pass to MoveCursorTo, such as the list's X - 3.
    return (cursor ? static_cast<float>(cursor->Width) : 0) + CURSOR_OFFSET + CURSOR_SWING;
}

void PlayMenuSound(const Ref<TSound>& sound)
{
    if (sound) PlaySound(sound);
}
