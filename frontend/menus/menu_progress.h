#pragma once
// A progress bar with a centred, outlined label: Text, or "value/maximum" without one.
#include "frontend/menus/menu_element.h"

#include <string>

class TProgressMenuElement : public TMenuElement {
public:
    float Value = 0;
    float MinValue = 0;
    float MaxValue = 100;
    std::string Text;

    static Ref<TProgressMenuElement> Create(float x, float y, float w, float h, TMenuScreen* screen);
    int Render(float amount, float x, float y, float w, float h) override;
    // The filled share of the bar; 0 when the range is empty or reversed.
    float Fraction() const;
    std::string Label() const;
};
