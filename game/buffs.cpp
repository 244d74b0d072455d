/*
 * Applies buffs by writing modifier fields on the player in Begin and putting neutral values back
 * in Finish, while Update runs the effect and reports expiry by returning 1. Several kinds share a
 * field: damage reduction, full regeneration and infinite health all write _buffDamageModifier,
 * and unlimited ammo shares _buffUnlimitedAmmo with the modifier ammo kinds. Finish writes a fixed
 * value, not the earlier one, so overlapping buffs on one player would cancel each other.
 */
#include "game/buffs.h"

#include "engine/graphics/image.h"
#include "game/player.h"
#include "platform/clock.h"
#include "platform/reflection.h"
#include "world/weapons/weapon.h"

#include <algorithm>

TBuff::TBuff()
{
    Timer = MilliSecs();
    // The result is dropped; the call makes the first buff built load the icons.
    BuffIconImage();
}

std::shared_ptr<TImage> BuffIconImage()
{
    static std::shared_ptr<TImage> icons;
    // A load that returns null is tried again at the next call.
    if (!icons) icons = LoadAnimImage("pak::Bin\\Graphics\\HUD\\UI\\FoodVendingMachine\\items.png", 30, 30, 1, 1, 0);
    return icons;
}

// Restarts the clock, so time between construction and this call does not count towards Duration.
void TBuff::Initialize(TPlayer&) { Timer = MilliSecs(); }

int64_t TBuff::Elapsed() const { return MilliSecs() - Timer; }

// The comparison is strict: with Duration 1000 the buff still runs at 1000 ms and expires at 1001.
int TBuff::Update(TPlayer&) { return Elapsed() > Duration ? 1 : 0; }

int TRegenHealthBuff::Update(TPlayer& player)
{
    player._health = std::min(player._health + RegenAmount, player._maxHealth);
    return TBuff::Update(player);
}

void TReduceDamageBuff::Begin(TPlayer& player) { player._buffDamageModifier = Modifier; }
void TReduceDamageBuff::Finish(TPlayer& player) { player._buffDamageModifier = 1; }

void TUnlimitedAmmoBuff::Begin(TPlayer& player) { player._buffUnlimitedAmmo = 1; }
void TUnlimitedAmmoBuff::Finish(TPlayer& player) { player._buffUnlimitedAmmo = 0; }

// With Modifier 1.5, a maximum of 100 becomes 150 and health is filled to 150.
void TIncreaseMaxHealthBuff::Begin(TPlayer& player)
{
    player._buffMaxHealthModifier = Modifier;
    player._maxHealth *= Modifier;
    player._health = player._maxHealth;
}

void TIncreaseMaxHealthBuff::Finish(TPlayer& player)
{
    player._buffMaxHealthModifier = 1;
    player._health = std::min(player._maxHealth, player._health);
}

void TIncreaseStrengthBuff::Begin(TPlayer& player) { player._buffStrengthModifier = Modifier; }
void TIncreaseStrengthBuff::Finish(TPlayer& player) { player._buffStrengthModifier = 1; }

void TFullRegenBuff::Begin(TPlayer& player)
{
    player._buffDamageModifier = 0;
    // Update interpolates from this value, so it must be taken before the first Update.
    _startHealth = player._health;
}

int TFullRegenBuff::Update(TPlayer& player)
{
    // A buff without duration fills at once instead of dividing by zero.
    const float fraction = Duration <= 0 ? 1.0f : std::min(1.0f, static_cast<float>(Elapsed()) / static_cast<float>(Duration));
    // Computed from the start, not added up: from 40 of 100, a quarter of Duration gives 55. Other
    // health changes meanwhile are overwritten. The expiring call has fraction 1, so it ends at
    // full health.
    player._health = _startHealth + fraction * (player._maxHealth - _startHealth);
    return TBuff::Update(player);
}

void TFullRegenBuff::Finish(TPlayer& player) { player._buffDamageModifier = 1; }

void TIncreaseSpeedBuff::Begin(TPlayer& player) { player._buffSpeedModifier = Modifier; }
void TIncreaseSpeedBuff::Finish(TPlayer& player) { player._buffSpeedModifier = 1; }

void TInfiniteHealthBuff::Begin(TPlayer& player) { player._buffDamageModifier = 0; }
void TInfiniteHealthBuff::Finish(TPlayer& player) { player._buffDamageModifier = 1; }

void TModifierAmmoBuff::Begin(TPlayer& player)
{
    player._buffWeaponModifier = TWeapon::GetModifierByName(ModifierName());
    player._buffUnlimitedAmmo = 1;
    // Rebuilt last, once both fields hold their new values.
    player.BuildActiveWeapon();
}

void TModifierAmmoBuff::Finish(TPlayer& player)
{
    player._buffWeaponModifier = nullptr;
    player._buffUnlimitedAmmo = 0;
    player.BuildActiveWeapon();
}

void RegisterBuffClasses()
{
    RegisterType<TBuff, TObject>("TBuff")
        .Field("Duration", &TBuff::Duration)
        .Field("ItemFrame", &TBuff::ItemFrame)
        .Field("Timer", &TBuff::Timer, {{"DoNotSerialize", "1"}});
    RegisterType<TRegenHealthBuff, TBuff>("TRegenHealthBuff").Field("RegenAmount", &TRegenHealthBuff::RegenAmount);
    RegisterType<TReduceDamageBuff, TBuff>("TReduceDamageBuff").Field("Modifier", &TReduceDamageBuff::Modifier);
    RegisterType<TUnlimitedAmmoBuff, TBuff>("TUnlimitedAmmoBuff");
    RegisterType<TIncreaseMaxHealthBuff, TBuff>("TIncreaseMaxHealthBuff")
        .Field("Modifier", &TIncreaseMaxHealthBuff::Modifier);
    RegisterType<TIncreaseStrengthBuff, TBuff>("TIncreaseStrengthBuff")
        .Field("Modifier", &TIncreaseStrengthBuff::Modifier);
    RegisterType<TFullRegenBuff, TBuff>("TFullRegenBuff").Field("_startHealth", &TFullRegenBuff::_startHealth);
    RegisterType<TIncreaseSpeedBuff, TBuff>("TIncreaseSpeedBuff").Field("Modifier", &TIncreaseSpeedBuff::Modifier);
    RegisterType<TInfiniteHealthBuff, TBuff>("TInfiniteHealthBuff");
    // Abstract, and registered as the base that the three ammo kinds below name.
    RegisterType<TModifierAmmoBuff, TBuff>("TModifierAmmoBuff");
    RegisterType<TExplodeAmmoBuff, TModifierAmmoBuff>("TExplodeAmmoBuff");
    RegisterType<TFireAmmoBuff, TModifierAmmoBuff>("TFireAmmoBuff");
    RegisterType<TFreezeAmmoBuff, TModifierAmmoBuff>("TFreezeAmmoBuff");
}
