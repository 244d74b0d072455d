/*
 * Moves a drop by time, not by steps: Update places it between start and end according to the
 * share of FallDuration gone by, then plays the splash at the end point and disposes. The creator
 * must set the start, end and duration after construction.
 */
#include "world/objects/weather_rain_drop.h"

#include "engine/graphics/animation.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/image.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "world/objects/class_image.h"

#include <algorithm>

namespace {
const std::shared_ptr<TImage>& RainDropImage()
{
    static const std::shared_ptr<TImage> image = [] {
        auto loaded = ClassImage("pak::Bin\\Graphics\\Objects\\Weather\\Rain\\rain.ini");
        if (loaded && loaded->_image) {
            // The handle is set once on the image all drops share, so a drop is drawn centred on X
            // and Y.
            loaded->_image->HandleX = loaded->Width / 2.0f;
            loaded->_image->HandleY = loaded->Height / 2.0f;
        }
        return loaded;
    }();
    return image;
}
}  // namespace

TWeatherRainDrop::TWeatherRainDrop() : StartTimer(static_cast<float>(MilliSecs()))
{
    Collision = -1;
    IsSolid = 0;
    Image = RainDropImage();
    if (Image) {
        _fallAnimation = Image->FindAnimation("fall");
        _splashAnimation = Image->FindAnimation("splash");
    }
    CollisionBoxWidth = BoundingBoxWidth = 16;
    CollisionBoxHeight = BoundingBoxHeight = 16;
}

void TWeatherRainDrop::Update()
{
    const float elapsed = static_cast<float>(MilliSecs()) - StartTimer;
    // Capped at 1 so a late update cannot carry the drop past its end; a duration of 0 lands at
    // once without dividing by it.
    const float t = FallDuration > 0 ? std::min(1.0f, elapsed / FallDuration) : 1.0f;
    X = StartX + (EndX - StartX) * t;
    Y = StartY + (EndY - StartY) * t;
    if (t >= 1) {
        if (Splashing == 0) {
            PlayAnimation(_splashAnimation, 0);
            Splashing = 1;
        } else if (!Animation || Animation->Finished == 1) {
            // A drop without a splash animation goes as soon as it lands.
            Dispose();
            // Leaves before the animation of a disposed drop is advanced.
            return;
        }
    }
    // TEntity::Update is not called here, so the frame that Render draws has to be advanced by
    // hand.
    if (Animation) {
        Animation->Update();
        Frame = Animation->Frame;
    }
}

void TWeatherRainDrop::Render()
{
    if (!Image) return;
    TGraphicsDevice& device = CurrentGraphics();
    SetBlend(LIGHTBLEND);
    device.SetColor(255, 255, 255);
    Image->Draw(X, Y, Frame);
    // Colour and blend are put back for whatever is drawn next.
    device.SetColor(255, 255, 255);
    SetBlend(ALPHABLEND);
}
