#pragma once
// The achievements in two tabs, "Unlocked" and "Locked", one card each. The tabs are sorted
// again only when one is chosen. "Back" returns to the in-game menu during a game, else to
// the game hub.
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_list.h"
#include "frontend/menus/menu_screen.h"
#include "frontend/menus/menu_tabber.h"

class TAchievementsMenuScreen : public TMenuScreen {
public:
    static constexpr int TAB_UNLOCKED = 0;
    static constexpr int TAB_LOCKED = 1;

    TAchievementsMenuScreen();

    Ref<TTabberMenuElement> _tabber;
    Ref<TListMenuElement> _listbox;
    Ref<TButtonMenuElement> _backButton;

    void Update(float amount) override;
    // The chosen tab's achievements, in the order of the achievement list.
    void RefreshItems();
    void RenderItem(const Ref<TObject>& entry, int selected, float x, float y, float w, float h);
};
