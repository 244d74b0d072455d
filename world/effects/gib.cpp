/*
 * Drives a debris piece through its update: fading first, then bouncing, the blood trail and
 * movement. StepBounce changes Height while UpdateMotion moves X and Y along the ground, and
 * drawing subtracts Height from Y. Landings and slides call CreateBloodSplash, whose splats run
 * this same Update but have no blood image, so they leave no trail themselves. AddToList trims a
 * pool before joining it, and Dispose leaves the pool before the base class clears the global
 * lists.
 */
#include "world/effects/gib.h"

#include "engine/geometry.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/image.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "world/effects/bounce.h"
#include "world/effects/effect_pools.h"
#include "world/effects/effect_services.h"
#include "world/effects/effect_spawners.h"

#include <algorithm>
#include <cmath>

TGib::TGib() : FadeOutTimer(MilliSecs()) {}

void TGib::DrawFrames(const std::shared_ptr<TImage>& image, bool shadow)
{
    TGraphicsDevice& device = CurrentGraphics();
    device.SetScale(ScaleX, ScaleY);
    device.SetRotation(Angle);
    // The shadow is the same frame in black at half alpha, drawn at ground level and before the
    // piece so that the piece covers it.
    if (shadow && Bouncing == 1) {
        device.SetColor(0, 0, 0);
        device.SetAlpha(Alpha * 0.5f);
        image->Draw(X, Y, Frame);
    }
    device.SetColor(Red, Green, Blue);
    device.SetAlpha(Alpha);
    image->Draw(X, Y - Height, Frame);
    ResetDrawState();
}

void TGib::Render()
{
    if (Image) DrawFrames(Image, true);
}

void TGib::RenderNormalMap()
{
    if (NormalImage) DrawFrames(NormalImage, false);
}

void TGib::Update()
{
    const int64_t now = MilliSecs();
    if (!FadingOut && now - FadeOutTimer > FADE_OUT_DELAY) {
        FadeOutTimer = now;
        FadingOut = 1;
    }
    if (FadingOut) {
        // Alpha falls from 1 to 0 over FADE_OUT_DURATION: 250 ms into the fade it is 0.75. Just
        // past 1000 ms it turns negative and the piece is disposed.
        Alpha = 1.0f - static_cast<float>(now - FadeOutTimer) / FADE_OUT_DURATION;
        if (Alpha < 0) {
            Dispose();
            return;
        }
    }
    // Placed after the fade so that resting pieces still disappear.
    if (DontUpdate) return;

    const float delta = EffectServices().Delta;
    _bloodScale -= BloodScaleReduction;
    if (Bouncing == 1) UpdateBounce(delta);
    UpdateBloodTrail(delta);
    UpdateMotion();
}

void TGib::UpdateBounce(float delta)
{
    TBounce bounce{Height, BounceAcceleration, BounceAccelerationStart, BounceDirection, BounceCount,
                   BOUNCE_ACCELERATION_INC, BOUNCE_ACCELERATION_MIN};
    if (!StepBounce(bounce, delta)) return;
    CreateBloodSplash(X, Y, 0, 0, LayerIndex, 1, BloodImage, std::max(BLOOD_SCALE_MINIMUM, _bloodScale), 0, -1);
    if (BounceAcceleration >= BOUNCE_ACCELERATION_SOUND_MIN && _bounceSound) PlaySound(_bounceSound, 128, 400);
    // With a start speed of 2 the landings give 2, 1, 0.67 and 0.5: the first two are loud enough
    // for the sound, and the fourth ends the bouncing.
    if (BounceAcceleration < BOUNCE_ACCELERATION_END_MIN) Bouncing = 0;
}

void TGib::UpdateBloodTrail(float delta)
{
    // Only a piece sliding on the ground leaves a trail; one still hopping marks its landings
    // instead.
    if (Bouncing == 1 || !BloodImage || std::fabs(_velocity) <= BLOOD_SLIDE_MIN_VELOCITY) return;
    _bloodSlideCounter += delta;
    if (_bloodSlideCounter <= BLOOD_SLIDE_INTERVAL) return;
    _bloodSlideCounter = 0;
    const float width = Image ? static_cast<float>(Image->Width / 2) : 0.0f;
    CreateBloodSplash(X + width, Y + DepthBias, 0, 0, LayerIndex, 1, BloodImage,
                      std::max(BLOOD_SCALE_MINIMUM, _bloodScale), 0,
                      AngleBetweenPoints(0, 0, _vectorX * _velocity, _vectorY * _velocity) + 90);
}

void TGib::UpdateMotion()
{
    X += _vectorX * _velocity;
    Y += _vectorY * _velocity;
    Angle += _angleVelocity;
    ScaleX += _scaleVelocity;
    ScaleY += _scaleVelocity;
    _velocity *= _velocityFallout;
    _angleVelocity *= _angleVelocityFallout;
    _scaleVelocity *= _scaleVelocityFallout;

    if (_velocity <= 0 && _angleVelocity <= 0) {
        DontUpdate = 1;
        return;
    }
    // A slow piece that is still bouncing must keep updating, or it would hang in the air.
    if (_velocity < 0.1f && Bouncing == 0) {
        _velocity = _angleVelocity = _scaleVelocity = 0;
        DontUpdate = 1;
    } else if (_useCollision) {
        if (const auto reference = CollidingObject()) {
            X = previousX;
            Y = previousY;
            // Reflects along the axis on which the piece is farther from the reference point. With
            // the piece at (60, 90) and the reference at (100, 100), 40 exceeds 10, so the X
            // direction flips.
            if (std::fabs(X - reference->first) > std::fabs(Y - reference->second))
                _vectorX = -_vectorX;
            else
                _vectorY = -_vectorY;
        }
    }
    previousX = X;
    previousY = Y;
}

std::optional<std::pair<float, float>> TGib::CollidingObject() const
{
    const auto& blockerAt = EffectServices().BlockerAt;
    // Calling an empty std::function would throw, so an unset hook counts as nothing in the way.
    return blockerAt ? blockerAt(*this) : std::nullopt;
}

void TGib::AddToList()
{
    // The exact type test keeps derived classes out of GibList even if they do not override this
    // method.
    if (!EffectServices().GameEngineRunning || typeid(*this) != typeid(TGib)) return;
    // At quality 0.5 the cap is 25: a pool of 26 is cut to 25, and the new gib makes it 26 again.
    TrimPool(GibList, MAXIMUM_GIBS);
    GibList.AddLast(std::static_pointer_cast<TGib>(shared_from_this()));
}

void TGib::Dispose()
{
    GibList.Remove(this);
    TEntity::Dispose();
}

void TCasingDecal::AddToList()
{
    TrimPool(CasingDecalList, MAXIMUM_CASING);
    CasingDecalList.AddLast(std::static_pointer_cast<TCasingDecal>(shared_from_this()));
}

void TCasingDecal::Dispose()
{
    CasingDecalList.Remove(this);
    TGib::Dispose();
}

void TBloodDecal::AddToList()
{
    TrimPool(BloodDecalList, MAXIMUM_BLOOD);
    BloodDecalList.AddLast(std::static_pointer_cast<TBloodDecal>(shared_from_this()));
}

void TBloodDecal::Dispose()
{
    BloodDecalList.Remove(this);
    TGib::Dispose();
}
