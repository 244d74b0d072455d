/*
 * Shows the achievements filtered by completion, one tab at a time. The constructor builds the
 * controls and fills the list, Update turns their events into a refill or a return to the previous
 * menu, and the list calls back into RenderItem to draw each card.
 */
#include "frontend/menus/achievements_menu_screen.h"

#include "engine/graphics/graphics_setup.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_navigation.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/screen_layout.h"
#include "frontend/profile/achievement.h"

#include <cmath>

TAchievementsMenuScreen::TAchievementsMenuScreen()
{
    UseMenuResolution();
    const auto w = static_cast<float>(GraphicsWidth());
    AddScreenTitle(".Achievements", this);
    _tabber = TTabberMenuElement::Create({"Unlocked", "Locked"}, 36, 26, w - 54, 16, this);
    _listbox = TListMenuElement::Create(28, 42, w - 54, 160, this);
    _listbox->itemSpacing = 5;
    // Three cards of 49 with two gaps of 5 take 157 of the list's height of 160.
    _listbox->itemHeight = 49;
    _listbox->OnRenderItem = [this](TListMenuElement&, const Ref<TObject>& entry, int selected, float x, float y,
                                    float rw, float rh) { RenderItem(entry, selected, x, y, rw, rh); };
    _backButton = AddBackButton(this);
    // Must follow the creation of both the tabber and the list, as it reads the one to fill the
    // other.
    RefreshItems();
    UseWindowResolution();
}

void TAchievementsMenuScreen::Update(float amount)
{
    for (const auto& event : DrainMenuEvents()) {
        if (event.Id != MENU_EVENT_ACTION) continue;
        if (event.Source.get() == _backButton.get())
            ReturnToGameMenu();
        else if (event.Source.get() == _tabber.get())
            RefreshItems();
    }
    TMenuScreen::Update(amount);
}

void TAchievementsMenuScreen::RefreshItems()
{
    _listbox->Clear();
    // Scroll position and selection return to the top, since the old values could lie past the end
    // of a shorter tab.
    _listbox->ItemOffset = 0;
    _listbox->SelectedIndex = 0;
    // Completed is compared for equality, so an achievement shows up only if the field is exactly
    // 1 or 0.
    const int32_t wanted = _tabber->SelectedIndex == TAB_UNLOCKED ? 1 : 0;
    for (const auto& achievement : AchievementList.ToVector())
        if (achievement->Completed == wanted) _listbox->AddItem(achievement);
}

// The card in whole pixels.
void TAchievementsMenuScreen::RenderItem(const Ref<TObject>& entry, int selected, float x, float y, float w, float h)
{
    if (const auto achievement = std::dynamic_pointer_cast<TAchievement>(entry))
        achievement->Render(std::trunc(x), std::trunc(y), std::trunc(w), std::trunc(h), selected);
}
