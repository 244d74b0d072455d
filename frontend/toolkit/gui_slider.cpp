/*
 * Maps a value range onto the control's width and lets the mouse drag a bar along it. PositionOf
 * and ValueAt are inverses within the range, and Update and Render both place the bar through
 * PositionOf, so the area that can be gripped matches the drawn bar. A drag starts only on the
 * bar, not on the track, and lasts until the button is released.
 */
#include "frontend/toolkit/gui_slider.h"

#include "engine/graphics/graphics_setup.h"
#include "frontend/toolkit/gui_media.h"
#include "platform/graphics/graphics_device.h"

#include <algorithm>

namespace {

constexpr float SLIDER_TRACK_HEIGHT = 4;
constexpr float SLIDER_TICK_LENGTH = 4;
constexpr float SLIDER_LABEL_GAP = 6;
// Enough ticks for any track a screen can hold; a finer spacing draws none.
constexpr float SLIDER_MAX_TICKS = 1000;

struct TSliderImages {
    Ref<TImage> Border, BarBorder;
};

TSliderImages& SliderImages()
{
    static TSliderImages images = [] {
        TSliderImages loaded;
        loaded.Border = LoadGUIImage("Slider\\Border.png", 1, 1);
        loaded.BarBorder = LoadGUIImage("Slider\\Bar_Border.png", 2, 2);
        return loaded;
    }();
    return images;
}

}  // namespace

Ref<TSlider> TSlider::Create(float x, float y, int width, int height, const Ref<TControl>& parent)
{
    SliderImages();
    return PlaceControl(std::make_shared<TSlider>(), x, y, width, height, parent);
}

float TSlider::PositionOf(float value) const
{
    const float range = MaximumValue - MinimumValue;
    // An empty range puts every value at the left edge.
    if (range == 0) return 0;
    // With a width of 200 and a range of 0 to 100, the value 25 lies at 200 / 100 * 25 = 50.
    return static_cast<float>(Width) / range * (value - MinimumValue);
}

float TSlider::ValueAt(float position) const
{
    // A control without width would divide by zero, so it yields the minimum.
    const float value = Width > 0 ? MinimumValue + position * (MaximumValue - MinimumValue) / static_cast<float>(Width)
                                  : MinimumValue;
    return std::max(MinimumValue, std::min(value, MaximumValue));
}

void TSlider::Update(float x, float y)
{
    const float barCentre = x + PositionOf(Value);
    const float middle = y + static_cast<float>(Height / 2);
    if (_moving == 0 && GUIMouseHit() &&
        MouseInside(barCentre - BAR_WIDTH / 2, middle - BAR_HEIGHT / 2, BAR_WIDTH, BAR_HEIGHT)) {
        _moving = 1;
        // The grip offset is subtracted again on each move, so pressing the bar off its centre
        // does not make it jump.
        _moveBarX = static_cast<float>(MouseX()) - barCentre;
    }
    // No bounds check here: the drag goes on when the mouse leaves the control, and ValueAt holds
    // the result to the range.
    if (_moving == 1) {
        if (GUIMouseDown())
            Value = ValueAt(static_cast<float>(MouseX()) - _moveBarX - x);
        else
            _moving = 0;
    }
    UpdateChildren(x, y);
}

void TSlider::Render(float x, float y)
{
    const auto& images = SliderImages();
    auto& device = CurrentGraphics();
    const float middle = y + static_cast<float>(Height / 2);
    // One pixel wider than Width, because the maximum lies at Width itself and its tick is one
    // pixel wide.
    DrawGUIBorder(images.Border, x, middle - SLIDER_TRACK_HEIGHT / 2, static_cast<float>(Width + 1), SLIDER_TRACK_HEIGHT, Red, Green,
                  Blue, Alpha);
    device.SetColor(Red, Green, Blue);
    device.SetAlpha(Alpha);
    const float range = MaximumValue - MinimumValue;
    // A spacing of zero or less would keep the loop from ever reaching its end.
    if (TickSpacing > 0 && range / TickSpacing < SLIDER_MAX_TICKS) {
        // The extra 1 lets the tick at the maximum be drawn: 0 to 100 by 10 gives 11 ticks.
        for (float tick = MinimumValue; tick < MaximumValue + 1; tick += TickSpacing) {
            const float tickX = x + PositionOf(tick);
            device.DrawRect(tickX, middle + SLIDER_TRACK_HEIGHT / 2, 1, SLIDER_TICK_LENGTH);
        }
    }
    device.SetColor(255, 255, 255);
    device.SetAlpha(1);
    const float labelY = middle + SLIDER_TRACK_HEIGHT / 2 + SLIDER_LABEL_GAP;
    DrawControlText(MinimumLabel, x, labelY);
    DrawControlText(MaximumLabel, x + static_cast<float>(Width - ControlTextWidth(MaximumLabel)), labelY);
    DrawGUIBorder(images.BarBorder, x + PositionOf(Value) - BAR_WIDTH / 2, middle - BAR_HEIGHT / 2, BAR_WIDTH,
                  BAR_HEIGHT, Red, Green, Blue, 1);
    device.SetColor(255, 255, 255);
    RenderChildren(x, y);
}
