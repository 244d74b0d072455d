#pragma once
// A drop-down choice. A click on the box opens a list of the items right under it; a press
// on the list chooses its selected row, a press anywhere else closes it, both on the next
// update. Text always shows the chosen item.
#include "frontend/toolkit/gui_control.h"

#include <string>
#include <vector>

class TListView;

class TComboBox : public TControl {
public:
    static constexpr int MENU_HEIGHT = 100;
    // What the next update does with the open list.
    static constexpr int KEEP_MENU = 0;
    static constexpr int CLOSE_MENU = 1;
    static constexpr int CHOOSE_FROM_MENU = 2;

    Ref<TListView> _showingMenu;
    int _disposeOfMenu = KEEP_MENU;
    std::vector<std::string> Items;
    int SelectedIndex = 0;
    std::string Text;

    static Ref<TComboBox> Create(float x, float y, int width, int height, const Ref<TControl>& parent);
    void Update(float x, float y) override;
    void Render(float x, float y) override;
    // Also closes the open list, which belongs to no control.
    void Dispose() override;

private:
    void CloseMenu();
    void OpenMenu(float x, float y);
};
