#pragma once
// A box whose centred lines of text scroll up by OffsetIncrement every update and start
// again from below once they have passed the top.
#include "frontend/toolkit/gui_control.h"

#include <string>

class TTextScrollBox : public TControl {
public:
    int _active = 0;
    int _borderSize = 5;
    float Offset = 0;
    float OffsetIncrement = 0.3f;
    std::string Text;

    static Ref<TTextScrollBox> Create(float x, float y, int width, int height, const Ref<TControl>& parent);
    void Update(float x, float y) override;
    void Render(float x, float y) override;
};
