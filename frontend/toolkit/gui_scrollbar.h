#pragma once
// A scroll bar, horizontal (style 0) or vertical (style 1): an end button at each end that
// steps Value by SmallStep while held, a thumb to drag, and the track between, where a press
// steps Value by LargeStep toward the mouse every 50 ms. Value stays within the range.
#include "frontend/toolkit/gui_control.h"

#include <cstdint>

class TScrollbar : public TControl {
public:
    static constexpr int STYLE_HORIZONTAL = 0;
    static constexpr int STYLE_VERTICAL = 1;
    static constexpr float END_BUTTON_SIZE = 16;
    static constexpr float MIN_THUMB_LENGTH = 16;
    static constexpr int LARGE_CHANGE_INTERVAL = 50;

    int _buttonUpPressed = 0;
    int _buttonDownPressed = 0;
    int _changingLarge = 0;
    int64_t _largeChangeTimer = 0;
    float _moveBarX = 0, _moveBarY = 0;  // where the thumb was gripped, from its corner
    int _movingBar = 0;
    int Style = STYLE_HORIZONTAL;
    float MaximumValue = 100;
    float MinimumValue = 0;
    float Value = 0;
    float SmallStep = 1;
    float LargeStep = 10;

    static Ref<TScrollbar> Create(float x, float y, int width, int height, const Ref<TControl>& parent, int style);
    void Update(float x, float y) override;
    void Render(float x, float y) override;

    // The bar's length along its axis, the thumb's length and the thumb's distance from the
    // first end button.
    float Length() const;
    float ThumbLength() const;
    float ThumbOffset() const;

private:
    float TrackLength() const { return Length() - 2 * END_BUTTON_SIZE; }
    // The mouse along the bar's axis, from the bar's start.
    float MouseAlong(float x, float y) const;
    void PressAt(float x, float y);
    void FollowThumb(float x, float y);
    void StepLarge(float x, float y);
    void ClampValue();
};
