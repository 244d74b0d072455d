#pragma once
// A push button (style 0), check box (style 1) or radio button (style 2). A push button's
// State is 1 for the one update in which the left button is let go over it after being
// pressed over it; a check box's State toggles with each click on its icon; a radio
// button's becomes 1 on a click and clears the other radio buttons of its parent.
#include "frontend/toolkit/gui_control.h"

#include <string>

class TButton : public TControl {
public:
    static constexpr int STYLE_PUSH = 0;
    static constexpr int STYLE_CHECK = 1;
    static constexpr int STYLE_RADIO = 2;

    std::string Text;
    int State = 0;
    int Style = STYLE_PUSH;
    int _pressing = 0;

    static Ref<TButton> Create(const std::string& text, float x, float y, int width, int height,
                               const Ref<TControl>& parent, int style);
    void Update(float x, float y) override;
    void Render(float x, float y) override;

private:
    void UpdatePush(float x, float y);
    bool IconClicked(float x, float y) const;
    void ClearOtherRadioButtons();
};
