/*
 * Carries an amount on screen from the moment it is made until it is handed over.
 * CreateScoreNotice fills a new entity; each Update then runs one of three phases: a slowing
 * drift, a fade on the spot, or a flight to the top middle of the view. The last two end in
 * Arrive, which pays out through the ObjectServices callbacks and disposes. _counted ties Arrive,
 * Dispose and CoinsInFlight together: a coin amount is either still in flight or already passed
 * on.
 */
#include "world/objects/score_notice.h"

#include "engine/core/game_engine.h"
#include "engine/geometry.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/sound/sound.h"
#include "platform/graphics/graphics_device.h"
#include "platform/random.h"
#include "world/camera.h"
#include "world/entity_lists.h"
#include "world/objects/object_services.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

// The falloff sets how far a notice drifts: from speed 3 about 3 / (1 - falloff), so 10 at 0.7 and
// 30 at 0.9.
TScoreNotice::TScoreNotice() : _velocityFalloff(RndFloat(0.7f, 0.9f)) {}

int CreateScoreNotice(int removeCoins, int score, int x, int y, int layer, const std::shared_ptr<TWeapon>& weapon,
                      const std::string& prefix, int fadeout, int coin)
{
    const float a = static_cast<float>(Rand(0, 360)) * std::numbers::pi_v<float> / 180.0f;
    const int s = score == 0 ? 1 : score;  // a notice always shows something
    auto notice = NewEntity<TScoreNotice>();
    notice->X = static_cast<float>(x);
    notice->Y = static_cast<float>(y);
    notice->LayerIndex = layer;
    notice->_xVelocity = -std::sin(a) * 3;
    notice->_yVelocity = std::cos(a) * 3;
    // The replaced value is stored, so a score of 0 also pays out as 1.
    notice->_score = s;
    notice->_weapon = weapon;
    notice->_prefix = prefix;
    notice->_fadeout = fadeout;
    notice->_coin = coin;
    notice->_removeCoins = removeCoins;
    if (fadeout == 0) {
        const auto& services = ObjectServices();
        PlaySound(s >= 0 ? services.ScoreIncreaseSound : services.ScoreDecreaseSound);
    }
    return 0;
}

void TScoreNotice::Update()
{
    if (_state == STATE_RISING) {
        X -= _xVelocity;
        Y -= _yVelocity;
        _xVelocity *= _velocityFalloff;
        _yVelocity *= _velocityFalloff;
        if (std::fabs(_xVelocity) < 0.01f && std::fabs(_yVelocity) < 0.01f) _state = STATE_GOING_TO_SCORE;
    } else if (_fadeout == 1) {
        Alpha -= FADE_OUT_INC;
        if (Alpha <= 0) {
            Arrive(true);
            return;
        }
    } else {
        const float targetX = CameraRenderX + GraphicsWidth() / 2, targetY = CameraRenderY + 5;
        // Within one step it counts as arrived, or it would overshoot and swing around the target:
        // from 30 away it goes to 18, then 6, then arrives.
        if (DistanceBetweenPoints(X, Y, targetX, targetY) < _goingToScoreVelocity) {
            Arrive(_coin == 0);
            return;
        }
        float ux, uy;
        VectorToPoint(X, Y, targetX, targetY, ux, uy);
        X += ux * _goingToScoreVelocity;
        Y += uy * _goingToScoreVelocity;
    }
    TEntity::Update();
}

void TScoreNotice::Arrive(bool addExperience)
{
    // Set before the callbacks and Dispose, so Dispose does not spend the amount again and
    // CoinsInFlight already leaves it out.
    _counted = 1;
    const auto& services = ObjectServices();
    if (addExperience && services.AddXP) services.AddXP(_score);
    if (_removeCoins == 1 && services.SpendCoins) services.SpendCoins(_score);
    Dispose();
}

void TScoreNotice::Dispose()
{
    // Reached uncounted only when something other than Arrive ends the notice; coins are passed on
    // then, experience is not.
    if (_counted == 0 && _removeCoins == 1) {
        _counted = 1;
        if (const auto& spend = ObjectServices().SpendCoins) spend(_score);
    }
    TEntity::Dispose();
}

void TScoreNotice::Render()
{
    if (!GameEngine || !GameEngine->_hudFont || !GameEngine->_defaultFont) return;
    TGraphicsDevice& device = CurrentGraphics();
    device.SetScale(ScaleX, ScaleY);
    device.SetAlpha(Alpha);
    if (_coin == 1)
        device.SetColor(255, 225, 53);
    else if (_score < 0)
        device.SetColor(255, 0, 0);
    else
        device.SetColor(Red, Green, Blue);
    SetBlend(BlendMode);
    device.SetRotation(Angle);
    // Widened first, as the lowest int32 has no positive counterpart in 32 bits; the sign shows
    // only as red.
    const std::string text = std::to_string(std::llabs(static_cast<long long>(_score)));
    const int width = GameEngine->_defaultFont->TextWidth(text, 0);
    GameEngine->_hudFont->DrawText(text, X - width / 2, Y, 1);
    ResetDrawState();
    SetBlend(ALPHABLEND);
}

int32_t CoinsInFlight()
{
    int32_t total = 0;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        const auto* notice = dynamic_cast<const TScoreNotice*>(entity.get());
        if (notice && notice->_removeCoins == 1 && notice->_counted == 0) total += notice->_score;
    });
    return total;
}
