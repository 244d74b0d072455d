/*
 * Shows one choice between two arrows and steps through the list with left and right. The cursor
 * methods change SelectedIndex, post the event and set a deadline, which Render compares with the
 * clock to light the arrow. They return 1, so the screen leaves the focus where it is.
 */
#include "frontend/menus/menu_combo.h"

#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_media.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"

#include <cmath>

Ref<TComboMenuElement> TComboMenuElement::Create(float x, float y, float w, float h, TMenuScreen* screen)
{
    return PlaceMenuElement(std::make_shared<TComboMenuElement>(), x, y, w, h, screen);
}

// Both lists grow together, so an index into Choices also finds its metadata.
void TComboMenuElement::AddItem(const std::string& text, Ref<TObject> meta)
{
    Choices.push_back(text);
    ChoicesMetaData.push_back(std::move(meta));
}

int TComboMenuElement::Render(float, float x, float y, float w, float h)
{
    auto& device = CurrentGraphics();
    DrawMenuPanel(IsFocused() ? MenuMedia().InputActive : MenuMedia().InputInactive, x, y, w, h);
    ClipMenuDrawing(x + 1, y - 2, w - 2, h + 4);
    // With no choices, left leaves the index at -1 and right at 0; this check keeps both from
    // reading the empty list.
    if (SelectedIndex >= 0 && SelectedIndex < static_cast<int>(Choices.size()))
        DrawMenuTextCentred(Choices[SelectedIndex], x, y, w, h);
    if (const Ref<TImage>& arrows = MenuMedia().Arrows) {
        const int64_t now = MilliSecs();
        const float arrowY = std::floor(y + h / 2 - static_cast<float>(arrows->Height) / 2);
        DrawImage(*arrows, x + 2, arrowY, now < _highlightLeftTimer ? 1 : 0);
        // One picture serves both sides, mirrored for the right arrow. The scale must go back to 1
        // for later drawing.
        device.SetScale(-1, 1);
        DrawImage(*arrows, x + w - 2, arrowY, now < _highlightRightTimer ? 1 : 0);
        device.SetScale(1, 1);
    }
    ResetMenuClip();
    return 0;
}

int TComboMenuElement::CursorLeft()
{
    --SelectedIndex;
    // With three choices, left from 0 wraps to 2.
    if (SelectedIndex < 0) SelectedIndex = static_cast<int>(Choices.size()) - 1;
    PlayMenuSound(MenuMedia().Click);
    PostMenuEvent(MENU_EVENT_ACTION, shared_from_this());
    _highlightLeftTimer = MilliSecs() + HIGHLIGHT_DURATION;
    return 1;
}

int TComboMenuElement::CursorRight()
{
    ++SelectedIndex;
    if (SelectedIndex >= static_cast<int>(Choices.size())) SelectedIndex = 0;
    PlayMenuSound(MenuMedia().Click);
    PostMenuEvent(MENU_EVENT_ACTION, shared_from_this());
    _highlightRightTimer = MilliSecs() + HIGHLIGHT_DURATION;
    return 1;
}
