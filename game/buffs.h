#pragma once
// Timed effects on one player, bought from the food vending machine. A buff travels whole in
// the player's give-buff event (class name and fields), so every machine runs the same buff on
// its copy of the player; a player holds one at a time.
#include "platform/object.h"

#include <cstdint>
#include <memory>

class TImage;
class TPlayer;

class TBuff : public TObject {
public:
    int32_t Duration = 1000;  // ms
    int32_t ItemFrame = 0;    // frame of the buff icon
    int64_t Timer = 0;        // start time, never sent

    TBuff();
    virtual void Initialize(TPlayer& player);
    virtual void Begin(TPlayer& player) {}
    virtual void Finish(TPlayer& player) {}
    // 1 once the buff has expired.
    virtual int Update(TPlayer& player);
    // Milliseconds since the buff started.
    int64_t Elapsed() const;
};

// The buff icons, frames of 30 x 30 pixels (loaded once).
std::shared_ptr<TImage> BuffIconImage();

class TRegenHealthBuff : public TBuff {
public:
    float RegenAmount = 0.05f;
    int Update(TPlayer& player) override;
};

class TReduceDamageBuff : public TBuff {
public:
    float Modifier = 0.5f;
    void Begin(TPlayer& player) override;
    void Finish(TPlayer& player) override;
};

class TUnlimitedAmmoBuff : public TBuff {
public:
    void Begin(TPlayer& player) override;
    void Finish(TPlayer& player) override;
};

class TIncreaseMaxHealthBuff : public TBuff {
public:
    float Modifier = 1.5f;
    void Begin(TPlayer& player) override;
    void Finish(TPlayer& player) override;
};

class TIncreaseStrengthBuff : public TBuff {
public:
    float Modifier = 1.5f;
    void Begin(TPlayer& player) override;
    void Finish(TPlayer& player) override;
};

class TFullRegenBuff : public TBuff {
public:
    float _startHealth = 0;
    void Begin(TPlayer& player) override;
    int Update(TPlayer& player) override;
    void Finish(TPlayer& player) override;
};

class TIncreaseSpeedBuff : public TBuff {
public:
    float Modifier = 1.5f;
    void Begin(TPlayer& player) override;
    void Finish(TPlayer& player) override;
};

class TInfiniteHealthBuff : public TBuff {
public:
    void Begin(TPlayer& player) override;
    void Finish(TPlayer& player) override;
};

// Ammo of one modifier, unlimited, for every weapon while it runs.
class TModifierAmmoBuff : public TBuff {
public:
    void Begin(TPlayer& player) override;
    void Finish(TPlayer& player) override;

protected:
    virtual const char* ModifierName() const = 0;
};

class TExplodeAmmoBuff : public TModifierAmmoBuff {
protected:
    const char* ModifierName() const override { return "explosive"; }
};

class TFireAmmoBuff : public TModifierAmmoBuff {
protected:
    const char* ModifierName() const override { return "incendiary"; }
};

class TFreezeAmmoBuff : public TModifierAmmoBuff {
protected:
    const char* ModifierName() const override { return "freeze"; }
};

void RegisterBuffClasses();
