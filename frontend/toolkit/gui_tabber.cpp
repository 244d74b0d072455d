/*
 * Lays out a row of tabs from their texts and shows the panel of the selected page. Tabs computes
 * the layout afresh for both Update and Render, so a changed text moves the drawn tab and its
 * press area together. The selection is an index into Pages, and Update carries it over to the
 * panels' visibility before it updates the children.
 */
#include "frontend/toolkit/gui_tabber.h"

#include "frontend/toolkit/gui_media.h"
#include "frontend/toolkit/gui_panel.h"
#include "platform/graphics/graphics_device.h"

#include <algorithm>

namespace {

constexpr int TABBER_TAB_PADDING = 14;
constexpr float TABBER_TAB_TOP = 1;

struct TTabberImages {
    Ref<TImage> Border, TabBorder;
};

TTabberImages& TabberImages()
{
    static TTabberImages images = [] {
        TTabberImages loaded;
        loaded.Border = LoadGUIImage("Tabber\\Border.png", 3, 3);
        loaded.TabBorder = LoadGUIImage("Tabber\\tab_Border.png", 3, 3);
        return loaded;
    }();
    return images;
}

}  // namespace

Ref<TTabberPage> TTabberPage::Create(const std::string& text, const Ref<TPanel>& panel)
{
    auto page = std::make_shared<TTabberPage>();
    page->Text = text;
    page->Panel = panel;
    return page;
}

Ref<TTabber> TTabber::Create(float x, float y, int width, int height, const Ref<TControl>& parent)
{
    TabberImages();
    return PlaceControl(std::make_shared<TTabber>(), x, y, width, height, parent);
}

std::vector<std::pair<float, float>> TTabber::Tabs() const
{
    std::vector<std::pair<float, float>> tabs;
    float left = 0;
    for (const auto& page : Pages) {
        // A text 20 wide gets the minimum of 50, one 60 wide gets 74; the next tab starts where
        // this one ends.
        const auto width = static_cast<float>(std::max(MIN_TAB_WIDTH, ControlTextWidth(page->Text) + TABBER_TAB_PADDING));
        tabs.emplace_back(left, width);
        left += width;
    }
    return tabs;
}

void TTabber::Update(float x, float y)
{
    // Tests the held button, not a fresh press, so dragging across the row selects each tab that
    // an Update finds under the mouse.
    if (_ignoreTabPress == 0 && GUIMouseDown()) {
        const auto tabs = Tabs();
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            if (!MouseInside(x + tabs[i].first, y + TABBER_TAB_TOP, tabs[i].second, TAB_HEIGHT)) continue;
            // The flag keeps a nested Update of this tabber from handling the same press and
            // recursing. The index changes only afterwards, so that whole pass still runs with the
            // old selection.
            _ignoreTabPress = 1;
            TGUIManager::Update();
            _ignoreTabPress = 0;
            SelectedIndex = static_cast<int>(i);
            break;
        }
    }
    // An index outside Pages hides every panel; a page without a panel is skipped.
    for (std::size_t i = 0; i < Pages.size(); ++i)
        if (const auto& panel = Pages[i]->Panel) panel->IsVisible = static_cast<int>(i) == SelectedIndex ? 1 : 0;
    UpdateChildren(x, y + TAB_HEIGHT);
}

void TTabber::Render(float x, float y)
{
    const auto& images = TabberImages();
    DrawGUIBorder(images.Border, x, y + TAB_HEIGHT, static_cast<float>(Width), static_cast<float>(Height - TAB_HEIGHT),
                  Red, Green, Blue, Alpha);
    const auto tabs = Tabs();
    auto& device = CurrentGraphics();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const bool selected = static_cast<int>(i) == SelectedIndex;
        DrawGUIBorder(images.TabBorder, x + tabs[i].first, y + TABBER_TAB_TOP, tabs[i].second, TAB_HEIGHT, Red, Green, Blue,
                      selected ? 1.0f : Alpha);
        const std::string& text = Pages[i]->Text;
        device.SetColor(255, 255, 255);
        device.SetAlpha(selected ? 1.0f : 0.75f);
        // Centred within the tab: a tab of 50 with a text 20 wide starts the text at 15.
        DrawControlText(text, x + tabs[i].first + static_cast<float>((static_cast<int>(tabs[i].second) - ControlTextWidth(text)) / 2),
                        y + TABBER_TAB_TOP + static_cast<float>(TAB_HEIGHT / 2 - ControlTextHeight(text) / 2));
    }
    // The last tab may have left 0.75 behind, which would carry over to the children.
    device.SetAlpha(1);
    RenderChildren(x, y + TAB_HEIGHT);
}
