#pragma once
// The key bindings: one row per game action with the name of the first key bound to it;
// fire on a row asks for a new key, which replaces that first key only and is taken away
// from whatever action had it before. Escape answers "no change", except on the Back row.
#include "frontend/menus/key_bind_dialog.h"
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_list.h"
#include "frontend/menus/menu_screen.h"

#include <array>
#include <string>
#include <utility>

class TKeyBindingMenuScreen : public TMenuScreen {
public:
    static constexpr std::size_t ACTION_COUNT = 20;

    TKeyBindingMenuScreen();

    Ref<TListMenuElement> _listBox;
    Ref<TButtonMenuElement> _backButton;
    Ref<TMessageBoxKeyBindDialog> _rebindDialog;
    // Caption and command of each row, in row order.
    static const std::array<std::pair<const char*, const char*>, ACTION_COUNT> _optionsInputKeyData;

    void Update(float amount) override;

private:
    void HandleMenuEvent(const TMenuEvent& event);
    void Rebind(int key);
};
