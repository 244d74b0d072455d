/*
 * Helpers for screens that list items: they filter by usergroup, collect the category tabs, draw a
 * row and switch a button on or off. They keep no state of their own; the usergroups come from the
 * engine and the row's animation step from the clock.
 */
#include "frontend/menus/item_screens.h"

#include "engine/core/game_engine.h"
#include "engine/graphics/draw_helpers.h"
#include "frontend/menus/menu_screen.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "platform/text.h"
#include "world/items/item.h"

#include <algorithm>

namespace {

constexpr int ITEM_ROW_FRAME_INTERVAL = 500;
constexpr int ITEM_ROW_FRAMES = 4;

}  // namespace

const std::vector<std::string>& LocalUsergroups()
{
    // The function returns a reference, so the empty list has to outlive the call.
    static const std::vector<std::string> none;
    return GameEngine ? GameEngine->Usergroups : none;
}

bool UsergroupAllows(const TItem& item) { return item.IsForUsergroups(LocalUsergroups()); }

std::vector<std::string> ItemCategories(const std::vector<std::shared_ptr<TItem>>& items)
{
    std::vector<std::string> categories;
    // The first spelling met is the one kept: "Hats" followed by "hats" gives one category,
    // "Hats".
    for (const auto& item : items) {
        const bool known = std::any_of(categories.begin(), categories.end(), [&](const std::string& category) {
            return EqualsIgnoreCase(category, item->Settings_Category);
        });
        if (!known) categories.push_back(item->Settings_Category);
    }
    return categories;
}

void RenderItemRow(TItem& item, float x, float y, float w, float h, int highlighted, int outlined, int hideCost)
{
    auto& device = CurrentGraphics();
    const int shade = highlighted == 1 ? 68 : 50;
    device.SetColor(shade, shade, shade);
    device.DrawRect(x, y, w, h);
    if (outlined == 1) {
        device.SetColor(255, 255, 255);
        DrawHollowRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
        DrawHollowRect(static_cast<int>(x) - 1, static_cast<int>(y) - 1, static_cast<int>(w) + 2, static_cast<int>(h) + 2);
    }
    device.SetColor(0, 0, 0);
    // The step comes from the clock alone, so rows drawn at the same moment agree: 1700 ms gives
    // 3, and 2000 ms gives 4 % 4 = 0.
    const int frame = static_cast<int>(MilliSecs() / ITEM_ROW_FRAME_INTERVAL % ITEM_ROW_FRAMES);
    item.RenderListItem(x, y, w, h, 0, frame, nullptr, hideCost);
}

void ShowButtonBeforeLast(TMenuScreen& screen, const std::shared_ptr<TMenuElement>& button, bool shown)
{
    const bool onScreen = screen.Elements.Contains(button.get());
    if (!shown) {
        if (onScreen) button->Dispose();
        return;
    }
    if (onScreen) return;
    // The last element is taken out and added again behind the button: A, B, Back becomes A, B,
    // button, Back. On an empty screen the button is simply added.
    const auto last = screen.Elements.Last();
    if (last) screen.Elements.Remove(last.get());
    button->Parent = &screen;
    screen.Elements.AddLast(button);
    if (last) screen.Elements.AddLast(last);
}
