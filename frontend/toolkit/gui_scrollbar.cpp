/*
 * Runs and draws a scroll bar whose thumb position is not stored but worked out from Value and the
 * range whenever it is needed. Update sorts a new press once, in PressAt, into one of four flags;
 * while the button stays down the flags decide what changes Value, and release clears them all.
 * The steps and the drag may overshoot the range, because Update clamps Value after them. Render
 * uses the same thumb offset and length as the press test, so the drawn thumb is the one that can
 * be gripped.
 */
#include "frontend/toolkit/gui_scrollbar.h"

#include "engine/graphics/graphics_setup.h"
#include "frontend/toolkit/gui_media.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"

#include <algorithm>
#include <cmath>

namespace {

// Arrow frames of the end-button picture.
constexpr int SCROLL_ARROW_UP = 0, SCROLL_ARROW_DOWN = 1, SCROLL_ARROW_LEFT = 2, SCROLL_ARROW_RIGHT = 3;

struct TScrollbarImages {
    Ref<TImage> Border, BarBorder, ButtonBackground, ButtonBackgroundPressed, Button;
};

TScrollbarImages& ScrollbarImages()
{
    // Loaded once, on the first call; later calls by any scroll bar share the same pictures.
    static TScrollbarImages images = [] {
        TScrollbarImages loaded;
        loaded.Border = LoadGUIImage("Scrollbar\\Border.png", 3, 3);
        loaded.BarBorder = LoadGUIImage("Scrollbar\\Bar_Border.png", 3, 3);
        loaded.ButtonBackground = LoadGUIImage("Scrollbar\\Button_Background.png", 3, 3);
        loaded.ButtonBackgroundPressed = LoadGUIImage("Scrollbar\\Button_Background_Pressed.png", 3, 3);
        loaded.Button = LoadGUIImage("Scrollbar\\Button.png", 8, 8);
        return loaded;
    }();
    return images;
}

}  // namespace

Ref<TScrollbar> TScrollbar::Create(float x, float y, int width, int height, const Ref<TControl>& parent, int style)
{
    // Called only so that the pictures are loaded by the time a bar exists, not during its first
    // Render.
    ScrollbarImages();
    auto bar = std::make_shared<TScrollbar>();
    bar->Style = style;
    return PlaceControl(bar, x, y, width, height, parent);
}

float TScrollbar::Length() const { return static_cast<float>(Style == STYLE_HORIZONTAL ? Width : Height); }

float TScrollbar::ThumbLength() const
{
    const float range = MaximumValue - MinimumValue;
    // A range below 1 would make the division give a thumb longer than the track, or divide by
    // zero.
    if (range < 1) return TrackLength();
    // On a track of 200 a range of 4 gives a thumb of 50; a range of 100 would give 2, so the
    // minimum of 16 applies.
    return std::max(MIN_THUMB_LENGTH, TrackLength() / range);
}

float TScrollbar::ThumbOffset() const
{
    const float range = MaximumValue - MinimumValue;
    // An empty range has nowhere to move the thumb to.
    if (range == 0) return 0;
    // The thumb can travel only the track less its own length: track 200, thumb 16, range 0 to 100
    // and Value 50 give 184 / 100 * 50 = 92.
    return (TrackLength() - ThumbLength()) / range * (Value - MinimumValue);
}

float TScrollbar::MouseAlong(float x, float y) const
{
    return Style == STYLE_HORIZONTAL ? static_cast<float>(MouseX()) - x : static_cast<float>(MouseY()) - y;
}

void TScrollbar::Update(float x, float y)
{
    const auto w = static_cast<float>(Width), h = static_cast<float>(Height);
    // Handled before the held flags are read, so a press can already change Value in this same
    // call.
    if (GUIMouseHit() && MouseInside(x, y, w, h)) PressAt(x, y);
    if (!GUIMouseDown()) {
        _buttonUpPressed = _buttonDownPressed = _changingLarge = _movingBar = 0;
    } else {
        const float along = MouseAlong(x, y);
        const bool overBar = MouseInside(x, y, w, h);
        // Steps once per Update, without a timer. Sliding off the button pauses the steps but
        // keeps the flag, so they resume when the mouse comes back.
        if (_buttonUpPressed == 1 && overBar && along < END_BUTTON_SIZE) Value -= SmallStep;
        if (_buttonDownPressed == 1 && overBar && along >= Length() - END_BUTTON_SIZE) Value += SmallStep;
        if (_movingBar == 1) FollowThumb(x, y);
        if (_changingLarge == 1) StepLarge(x, y);
    }
    ClampValue();
    UpdateChildren(x, y);
}

void TScrollbar::PressAt(float x, float y)
{
    const float along = MouseAlong(x, y);
    const float thumbStart = END_BUTTON_SIZE + ThumbOffset();
    if (along < END_BUTTON_SIZE) {
        _buttonUpPressed = 1;
    } else if (along >= Length() - END_BUTTON_SIZE) {
        _buttonDownPressed = 1;
    } else if (along >= thumbStart && along < thumbStart + ThumbLength()) {
        _movingBar = 1;
        // Keeps the grip point within the thumb, so that the drag moves the thumb from where it is
        // instead of snapping its start to the mouse.
        _moveBarX = static_cast<float>(MouseX()) - (Style == STYLE_HORIZONTAL ? x + thumbStart : x);
        _moveBarY = static_cast<float>(MouseY()) - (Style == STYLE_HORIZONTAL ? y : y + thumbStart);
    } else {
        _changingLarge = 1;
        // Backdated by one interval so that StepLarge does not wait 50 ms before the first step.
        _largeChangeTimer = MilliSecs() - LARGE_CHANGE_INTERVAL;
    }
}

void TScrollbar::FollowThumb(float x, float y)
{
    const bool horizontal = Style == STYLE_HORIZONTAL;
    const float trackX = horizontal ? x + END_BUTTON_SIZE : x;
    const float trackY = horizontal ? y : y + END_BUTTON_SIZE;
    const float trackW = horizontal ? TrackLength() : static_cast<float>(Width);
    const float trackH = horizontal ? static_cast<float>(Height) : TrackLength();
    // Off the track Value stays where it was; the drag itself is not ended and goes on once the
    // mouse returns.
    if (!MouseInside(trackX, trackY, trackW, trackH)) return;
    // A thumb that fills the track has no position to take a value from.
    const float travel = TrackLength() - ThumbLength();
    if (travel <= 0) return;
    const float thumbStart = horizontal ? static_cast<float>(MouseX()) - _moveBarX - trackX
                                        : static_cast<float>(MouseY()) - _moveBarY - trackY;
    // The inverse of ThumbOffset: with a travel of 184 and a range of 0 to 100, a thumb start of
    // 92 gives 50.
    Value = MinimumValue + thumbStart * (MaximumValue - MinimumValue) / travel;
}

void TScrollbar::StepLarge(float x, float y)
{
    const int64_t now = MilliSecs();
    if (now - _largeChangeTimer < LARGE_CHANGE_INTERVAL) return;
    // Restarted even when the check below makes no step, so the thumb is compared with the mouse
    // at most once per interval.
    _largeChangeTimer = now;
    const float along = MouseAlong(x, y);
    const float centre = END_BUTTON_SIZE + ThumbOffset() + ThumbLength() / 2;
    // LargeStep also serves as a distance in pixels here: at 10, a mouse 9 pixels from the thumb's
    // centre causes no step.
    if (std::fabs(along - centre) < LargeStep) return;
    Value += along < centre ? -LargeStep : LargeStep;
}

// Should the minimum exceed the maximum, the minimum wins; std::clamp would be undefined for such
// a range.
void TScrollbar::ClampValue() { Value = std::max(MinimumValue, std::min(Value, MaximumValue)); }

void TScrollbar::Render(float x, float y)
{
    const auto& images = ScrollbarImages();
    const auto w = static_cast<float>(Width), h = static_cast<float>(Height);
    const bool horizontal = Style == STYLE_HORIZONTAL;
    DrawGUIBorder(images.Border, x, y, w, h, Red, Green, Blue, Alpha);

    const float endX = horizontal ? x + w - END_BUTTON_SIZE : x;
    const float endY = horizontal ? y : y + h - END_BUTTON_SIZE;
    const float buttonW = horizontal ? END_BUTTON_SIZE : w, buttonH = horizontal ? h : END_BUTTON_SIZE;
    // The first entry is the top or left button, which lowers Value, the second the one at the far
    // end, which raises it.
    const struct {
        float X, Y;
        int Pressed, Arrow;
    } buttons[2] = {{x, y, _buttonUpPressed, horizontal ? SCROLL_ARROW_LEFT : SCROLL_ARROW_UP},
                    {endX, endY, _buttonDownPressed, horizontal ? SCROLL_ARROW_RIGHT : SCROLL_ARROW_DOWN}};
    for (const auto& button : buttons) {
        DrawGUIBorder(button.Pressed == 1 ? images.ButtonBackgroundPressed : images.ButtonBackground, button.X,
                      button.Y, buttonW, buttonH, Red, Green, Blue, Alpha);
        if (images.Button)
            DrawImage(*images.Button, button.X + static_cast<float>((static_cast<int>(buttonW) - images.Button->Width) / 2),
                      button.Y + static_cast<float>((static_cast<int>(buttonH) - images.Button->Height) / 2), button.Arrow);
    }

    const float thumbStart = END_BUTTON_SIZE + ThumbOffset();
    if (horizontal)
        DrawGUIBorder(images.BarBorder, x + thumbStart, y, ThumbLength(), h, Red, Green, Blue, Alpha);
    else
        DrawGUIBorder(images.BarBorder, x, y + thumbStart, w, ThumbLength(), Red, Green, Blue, Alpha);
    CurrentGraphics().SetColor(255, 255, 255);
    RenderChildren(x, y);
}
