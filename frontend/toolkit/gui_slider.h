#pragma once
// A horizontal slider: a track with ticks every TickSpacing, the two range labels below its
// ends, and a bar at Value that the mouse drags; Value stays within the range.
#include "frontend/toolkit/gui_control.h"

#include <string>

class TSlider : public TControl {
public:
    static constexpr int BAR_WIDTH = 8;
    static constexpr int BAR_HEIGHT = 16;

    int _moving = 0;
    float _moveBarX = 0;  // where the bar was gripped, from its centre
    float MinimumValue = 0;
    float MaximumValue = 100;
    float TickSpacing = 10;
    float Value = 0;
    std::string MinimumLabel = "Min";
    std::string MaximumLabel = "Max";

    static Ref<TSlider> Create(float x, float y, int width, int height, const Ref<TControl>& parent);
    void Update(float x, float y) override;
    void Render(float x, float y) override;

    // A value's distance from the left edge, and the value at a distance (held to the range).
    float PositionOf(float value) const;
    float ValueAt(float position) const;
};
