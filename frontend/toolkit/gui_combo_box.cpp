/*
 * Shows the chosen string in a box and opens a list view below it for choosing another. A click
 * while the list is open only records a decision in _disposeOfMenu; the next Update carries it
 * out, which gives the list a chance to handle that click first. The list is a control without a
 * parent, so the box has to dispose of it itself.
 */
#include "frontend/toolkit/gui_combo_box.h"

#include "frontend/toolkit/gui_list_view.h"
#include "frontend/toolkit/gui_media.h"
#include "platform/graphics/graphics_device.h"

#include <algorithm>

namespace {

constexpr float COMBO_TEXT_LEFT = 5;
constexpr float COMBO_ICON_RIGHT = 4;

struct TComboBoxImages {
    Ref<TImage> Border, Icon;
};

TComboBoxImages& ComboBoxImages()
{
    static TComboBoxImages images = [] {
        TComboBoxImages loaded;
        loaded.Border = LoadGUIImage("ComboBox\\Border.png", 3, 3);
        loaded.Icon = LoadGUIPicture("ComboBox\\Icon.png");
        return loaded;
    }();
    return images;
}

}  // namespace

Ref<TComboBox> TComboBox::Create(float x, float y, int width, int height, const Ref<TControl>& parent)
{
    ComboBoxImages();
    return PlaceControl(std::make_shared<TComboBox>(), x, y, width, height, parent);
}

void TComboBox::Update(float x, float y)
{
    if (_showingMenu && _disposeOfMenu != KEEP_MENU) {
        // The empty test is needed because clamp must not get an upper bound of -1. The clamp also
        // covers Items having shrunk since the list was opened.
        if (_disposeOfMenu == CHOOSE_FROM_MENU && !Items.empty())
            SelectedIndex = std::clamp(_showingMenu->SelectedIndex, 0, static_cast<int>(Items.size()) - 1);
        CloseMenu();
    }
    const auto w = static_cast<float>(Width), h = static_cast<float>(Height);
    const bool onBox = MouseInside(x, y, w, h);
    if (GUIMouseHit()) {
        // Leaving out the scrollbar strip lets the user scroll without choosing. A click on that
        // strip or on the box itself fits neither branch below, so the list stays open.
        if (!_showingMenu) {
            if (onBox) OpenMenu(x, y);
        } else if (MouseInside(_showingMenu->X, _showingMenu->Y,
                               static_cast<float>(_showingMenu->Width - TListView::SCROLLBAR_WIDTH),
                               static_cast<float>(_showingMenu->Height))) {
            _disposeOfMenu = CHOOSE_FROM_MENU;
        } else if (!onBox && !MouseInside(_showingMenu->X, _showingMenu->Y, static_cast<float>(_showingMenu->Width),
                                          static_cast<float>(_showingMenu->Height))) {
            _disposeOfMenu = CLOSE_MENU;
        }
    }
    // Items and SelectedIndex can change from outside, so the index is checked on every update;
    // one out of range goes back to 0, not to the nearest entry.
    if (SelectedIndex < 0 || SelectedIndex >= static_cast<int>(Items.size())) SelectedIndex = 0;
    Text = Items.empty() ? std::string() : Items[static_cast<std::size_t>(SelectedIndex)];
    UpdateChildren(x, y);
}

void TComboBox::OpenMenu(float x, float y)
{
    // Placed at the box's lower edge once, when opened; it does not follow the box if that moves.
    _showingMenu = TListView::Create(x, y + static_cast<float>(Height), Width, MENU_HEIGHT, nullptr);
    _showingMenu->Alpha = 1;
    // The strings are copied at this moment, so later changes to Items do not show in an open
    // list.
    for (const auto& item : Items) _showingMenu->Items.push_back(TListViewItem::Create({item}, nullptr));
    // Clears an old decision that would otherwise close the new list on the next update.
    _disposeOfMenu = KEEP_MENU;
}

void TComboBox::CloseMenu()
{
    if (_showingMenu) _showingMenu->Dispose();
    _showingMenu = nullptr;
    _disposeOfMenu = KEEP_MENU;
}

// The list is not a child of the box, so it is closed here before the base class does its part.
void TComboBox::Dispose()
{
    CloseMenu();
    TControl::Dispose();
}

void TComboBox::Render(float x, float y)
{
    const auto& images = ComboBoxImages();
    DrawGUIBorder(images.Border, x, y, static_cast<float>(Width), static_cast<float>(Height), Red, Green, Blue, Alpha);
    auto& device = CurrentGraphics();
    device.SetColor(255, 255, 255);
    device.SetAlpha(1);
    DrawControlText(Text, x + COMBO_TEXT_LEFT, y + static_cast<float>(Height / 2 - ControlTextHeight(Text) / 2));
    // Without an icon image the box and its text are still drawn.
    if (images.Icon)
        DrawImage(*images.Icon, x + static_cast<float>(Width - images.Icon->Width) - COMBO_ICON_RIGHT,
                  y + static_cast<float>((Height - images.Icon->Height) / 2), 0);
    RenderChildren(x, y);
}
