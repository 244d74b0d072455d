#pragma once
// A left/right chooser: one of its choices shown between two arrows; left and right step
// through the choices with wrap-around and post MENU_EVENT_ACTION.
#include "frontend/menus/menu_element.h"

#include <cstdint>
#include <string>
#include <vector>

class TComboMenuElement : public TMenuElement {
public:
    static constexpr int HIGHLIGHT_DURATION = 150;

    std::vector<std::string> Choices;
    std::vector<Ref<TObject>> ChoicesMetaData;
    int SelectedIndex = 0;
    int64_t _highlightLeftTimer = 0;
    int64_t _highlightRightTimer = 0;

    static Ref<TComboMenuElement> Create(float x, float y, float w, float h, TMenuScreen* screen);
    void AddItem(const std::string& text, Ref<TObject> meta);
    int Render(float amount, float x, float y, float w, float h) override;
    int CursorLeft() override;
    int CursorRight() override;
};
