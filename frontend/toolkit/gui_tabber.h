#pragma once
// Tabs side by side along the top; pressing a tab selects it, and only the selected page's
// panel is visible. Children sit below the tab row.
#include "frontend/toolkit/gui_control.h"

#include <string>
#include <vector>

class TPanel;

class TTabberPage : public TObject {
public:
    std::string Text;
    Ref<TPanel> Panel;

    static Ref<TTabberPage> Create(const std::string& text, const Ref<TPanel>& panel);
};

class TTabber : public TControl {
public:
    static constexpr int TAB_HEIGHT = 25;
    static constexpr int MIN_TAB_WIDTH = 50;

    int _ignoreTabPress = 0;
    std::vector<Ref<TTabberPage>> Pages;
    int SelectedIndex = 0;

    static Ref<TTabber> Create(float x, float y, int width, int height, const Ref<TControl>& parent);
    void Update(float x, float y) override;
    void Render(float x, float y) override;

    // Each tab's left edge from the tabber's, and its width.
    std::vector<std::pair<float, float>> Tabs() const;
};
