/*
 * Draws a row of tabs as wide as their texts and moves the selection with the cursor keys. The
 * menu's navigation calls CursorLeft or CursorRight; both go through Step, whose answer of 1 keeps
 * the focus on the tabber. Render and Focus each add up the tab widths themselves, so the two sums
 * must stay alike or the cursor points beside the selected tab.
 */
#include "frontend/menus/menu_tabber.h"

#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_media.h"
#include "frontend/menus/menu_screen.h"
#include "platform/graphics/graphics_device.h"

#include <algorithm>

namespace {

constexpr float TAB_PADDING = 4;

// Between two tabs: room for the cursor beside a tab, short of the tab's own padding.
float TabGap() { return std::max(5.0f, MenuCursorRoom() - TAB_PADDING); }

}  // namespace

Ref<TTabberMenuElement> TTabberMenuElement::Create(const std::vector<std::string>& tabs, float x, float y, float w,
                                                   float h, TMenuScreen* screen)
{
    auto tabber = std::make_shared<TTabberMenuElement>();
    tabber->Tabs = tabs;
    return PlaceMenuElement(tabber, x, y, w, h, screen);
}

int TTabberMenuElement::Render(float, float x, float y, float, float h)
{
    auto& device = CurrentGraphics();
    float offset = 0;
    for (int i = 0; i < static_cast<int>(Tabs.size()); ++i) {
        const bool selected = i == SelectedIndex;
        const float textWidth = static_cast<float>(MenuTextWidth(Tabs[i]));
        if (selected)
            device.SetColor(23, 26, 29);
        else
            device.SetColor(43, 41, 50);
        device.DrawRect(x + offset, y, textWidth + 2 * TAB_PADDING, h);
        if (selected)
            device.SetColor(255, 255, 255);
        else
            device.SetColor(120, 120, 120);
        DrawMenuText(Tabs[i], x + offset + TAB_PADDING, y + h / 2 - static_cast<float>(MenuTextHeight(Tabs[i]) / 2));
        offset += textWidth + 2 * TAB_PADDING + TabGap();
    }
    device.SetColor(255, 255, 255);
    return 0;
}

int TTabberMenuElement::Step(int direction)
{
    const int count = static_cast<int>(Tabs.size());
    // With three tabs, right from 2 gives 3 and wraps to 0, and left from 0 gives -1 and wraps to
    // 2. A single tab stays selected but still posts the event.
    SelectedIndex += direction;
    if (SelectedIndex >= count) SelectedIndex = 0;
    if (SelectedIndex < 0) SelectedIndex = count - 1;
    PlayMenuSound(MenuMedia().Click);
    PostMenuEvent(MENU_EVENT_ACTION, shared_from_this());
    // Comes after the index has changed, because Focus measures up to SelectedIndex.
    Focus();
    return 1;
}

int TTabberMenuElement::CursorLeft() { return Step(-1); }
int TTabberMenuElement::CursorRight() { return Step(1); }

int TTabberMenuElement::Focus()
{
    float offset = 0;
    // Sums the tabs before the selected one: with a first text 40 wide and a gap of 5, tab 1
    // starts at 40 + 8 + 5 = 53 and the cursor goes to X + 50.
    for (int i = 0; i < SelectedIndex && i < static_cast<int>(Tabs.size()); ++i)
        offset += static_cast<float>(MenuTextWidth(Tabs[i])) + 2 * TAB_PADDING + TabGap();
    TMenuScreen::MoveCursorTo(X - 3 + offset, Y + Height / 2);
    return 0;
}
