#pragma once
// A line (or block) of white text in the control font.
#include "frontend/toolkit/gui_control.h"

#include <string>

class TLabel : public TControl {
public:
    std::string Text;

    static Ref<TLabel> Create(const std::string& text, float x, float y, const Ref<TControl>& parent);
    void Render(float x, float y) override;
};
