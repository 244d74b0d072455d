#pragma once
// The number that pops out of a kill, a hit or a picked-up coin: it drifts, slows, then flies
// to the score display at the top of the view (or fades where it stopped) and is counted
// there: experience for the game state and, for the local player's own coins and purchases,
// the change of the profile's coin balance. A coin amount is never lost: a notice that ends
// before it is counted (map change, disconnect) passes its amount on as it goes.
#include "world/entity.h"

#include <cstdint>
#include <memory>
#include <string>

class TWeapon;

class TScoreNotice : public TEntity {
public:
    static constexpr int32_t STATE_RISING = 0;
    static constexpr int32_t STATE_GOING_TO_SCORE = 1;
    static constexpr float FADE_OUT_INC = 0.04f;

    TScoreNotice();

    void Render() override;
    void Update() override;
    void Dispose() override;

    int32_t _state = STATE_RISING;
    float _xVelocity = 0, _yVelocity = 0;
    float _velocityFalloff;
    float _goingToScoreVelocity = 12.0f;
    int32_t _score = 1000;
    std::shared_ptr<TWeapon> _weapon;
    std::string _prefix;
    int32_t _fadeout = 0;
    int32_t _coin = 0;
    int32_t _removeCoins = 0;
    // Set once the score has been counted, so it is never counted twice.
    int32_t _counted = 0;

private:
    // Counts the score (experience unless the notice carries a coin when it arrives) and
    // disposes the notice.
    void Arrive(bool addExperience);
};

// Makes a notice of score (0 counts as 1) at (x, y) drifting in a random direction and, unless
// it fades out, plays the score-up or score-down sound. Returns 0.
int CreateScoreNotice(int removeCoins, int score, int x, int y, int layer, const std::shared_ptr<TWeapon>& weapon,
                      const std::string& prefix, int fadeout, int coin);

// The coin amounts that live notices will still pass to the profile: the balance check adds
// them to the profile's balance, so coins on their way are neither spent twice nor missing.
int32_t CoinsInFlight();
