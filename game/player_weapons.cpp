// The player's six weapon slots: changing, modifiers, cycling, firing, reloading, ammo and
// dropping. The slots hold the shared definitions; only the active weapon is a copy.
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/player.h"
#include "game/profile_services.h"
#include "engine/graphics/image.h"
#include "engine/log.h"
#include "platform/text.h"
#include "net/network_client.h"
#include "platform/sound/audio.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "world/camera.h"
#include "world/directions.h"
#include "world/entity_lists.h"
#include "world/weapons/projectile.h"
#include "world/weapons/weapon.h"

#include <algorithm>
#include <cmath>

namespace {

// SlotIndex below converts without checking, so a slot number from outside must pass this test
// first; a negative one would become a huge index.
bool SlotInRange(int32_t slot) { return slot >= 0 && slot < TPlayer::WEAPON_SLOT_COUNT; }

std::size_t SlotIndex(int32_t slot) { return static_cast<std::size_t>(slot); }

bool LowerCaseIs(const std::string& text, const char* value) { return ToLower(text) == value; }

}  // namespace

// Falls back to 3 for a direction outside 0 to 7, so the result can index the per-direction
// tables.
int32_t TPlayer::SafeDirection() const { return _direction >= 0 && _direction <= 7 ? _direction : 3; }

// The table angle turned by half a circle. FireWeapon takes the 180 off again where it needs the
// facing angle.
float TPlayer::ShotAngle() const
{
    return static_cast<float>(DirectionAngles[static_cast<std::size_t>(SafeDirection())]) + 180.0f;
}

// Puts a weapon into the slot its definition names and makes that slot active; an unknown name or
// a bad slot changes nothing. With keepOld set to 1 the slot's present contents are saved for
// DropWeapon to bring back, otherwise any earlier save is cleared. The save must come before the
// slot is overwritten.
void TPlayer::ChangeWeapon(const std::string& name, int32_t keepOld)
{
    const auto weapon = TWeapon::GetByName(name);
    if (!weapon || !SlotInRange(weapon->Settings_Slot)) return;
    const int32_t slot = weapon->Settings_Slot;
    const std::size_t i = SlotIndex(slot);
    if (keepOld == 1) {
        _oldWeaponSlots[i] = _weaponSlots[i];
        _oldWeaponModifiersSlots[i] = _weaponModifiersSlots[i];
        _oldWeaponAmmoSlots[i] = _weaponAmmoSlots[i];
        _oldWeaponReloadCounter[i] = _weaponReloadCounter[i];
    } else {
        _oldWeaponSlots[i] = nullptr;
        _oldWeaponModifiersSlots[i] = nullptr;
        _oldWeaponAmmoSlots[i] = 0;
        _oldWeaponReloadCounter[i] = 0;
    }
    // The perk scales both limits, rounded up: a maximum of 30 with a modifier of 1.25 is 37.5 and
    // becomes 38. A weapon can opt out of the perk.
    const float capacity = weapon->Settings_Do_Not_Use_Ammo_Modifier == 1 ? 1.0f : OwnerPerks().AmmoCapacityModifier;
    const int32_t maxAmmo = static_cast<int32_t>(std::ceil(static_cast<float>(weapon->Settings_Max_Ammo) * capacity));
    const int32_t initialAmmo =
        static_cast<int32_t>(std::ceil(capacity * static_cast<float>(weapon->Settings_Initial_Ammo)));
    // Picking up the weapon already held adds ammo instead of replacing it. With a maximum of 38,
    // an initial load of 20 and 25 left, the sum of 45 is capped at 38. Returning here keeps the
    // fitted modifier and raises no pickup notice.
    if (_weaponSlots[i] && EqualsIgnoreCase(_weaponSlots[i]->Settings_Name, name)) {
        ChangeAmmo(std::min(maxAmmo, initialAmmo + _weaponAmmoSlots[i]), slot);
        ChangeWeaponSlot(slot);
        return;
    }
    _weaponSlots[i] = weapon;
    // The old weapon's modifier and shot count must be gone before ChangeWeaponSlot runs, since
    // that merges the slot's modifier and may start a reload from the counter.
    _weaponModifiersSlots[i] = nullptr;
    _weaponAmmoSlots[i] = initialAmmo;
    _weaponReloadCounter[i] = 0;
    ChangeWeaponSlot(slot);
    // Being given the starting weapon does not count as a pickup.
    if (!EqualsIgnoreCase(name, StartingWeaponName))
        if (TGameState* state = CurrentGameState()) state->OnPickupWeapon(Owner(), slot);
    if (IsHost()) Log("Player(id:" + std::to_string(_clientID) + ") changed picked up weapon " + name + ".", 3);
}

// Fits a modifier if the slot holds a weapon that lists it. A modifier already fitted, an empty
// slot, one the weapon does not list or an unknown name leaves everything as it was. The active
// copy is then rebuilt, since the merge happens there and not in the slot.
void TPlayer::ChangeWeaponModifier(const std::string& name, int32_t slot)
{
    if (!SlotInRange(slot)) return;
    const std::size_t i = SlotIndex(slot);
    if (_weaponModifiersSlots[i] && EqualsIgnoreCase(_weaponModifiersSlots[i]->Settings_Name, name)) return;
    if (!_weaponSlots[i]) return;
    // Weapon files list their modifiers in lower case while pickups name them capitalised:
    // the names match without regard to case.
    const auto& allowed = _weaponSlots[i]->Modifiers_Modifier;
    if (std::none_of(allowed.begin(), allowed.end(), [&](const std::string& entry) { return EqualsIgnoreCase(entry, name); }))
        return;
    const auto modifier = TWeapon::GetModifierByName(name);
    if (!modifier) return;
    _weaponModifiersSlots[i] = modifier;
    BuildActiveWeapon();
    if (IsHost()) Log("Player(id:" + std::to_string(_clientID) + ") picked up weapon modifier " + name + ".", 3);
    StopFiring();
}

// Ignores an empty slot, so the active copy read below exists. A reload under way is dropped, but
// its shot counter stays, so coming back to a weapon whose magazine is spent starts the reload
// from the beginning.
void TPlayer::ChangeWeaponSlot(int32_t slot)
{
    if (!SlotInRange(slot) || !_weaponSlots[SlotIndex(slot)]) return;
    _activeWeaponSlot = slot;
    _reloading = 0;
    BuildActiveWeapon();
    const int32_t interval = _activeWeapon->Settings_Reload_Interval;
    if (interval != 0 && _weaponReloadCounter[SlotIndex(slot)] >= interval) StartReload(*_activeWeapon, MilliSecs());
}

// Sets the end time and the flag but leaves the shot counter alone. CanFire clears both once the
// time has passed, which is why a weapon switched away from in mid-reload still counts as empty.
void TPlayer::StartReload(const TWeapon& weapon, int64_t now)
{
    const float reloadSpeed = OwnerPerks().ReloadSpeedModifier;
    if (!IsHost() && weapon.Sounds_Reload)
        if (const auto channel = PlaySound(weapon.Sounds_Reload, 128, 400)) channel->SetRate(reloadSpeed);
    _reloadTimer = now + static_cast<int64_t>(static_cast<float>(weapon.Settings_Reload_Duration) * reloadSpeed);
    _reloading = 1;
}

// Walks in the direction of step, wrapping at both ends, until it meets a filled slot. From slot 0
// a step of -1 goes to the last slot. The number of tries is limited so that it ends when all
// slots are empty, and the change itself is requested as an event.
void TPlayer::CycleWeapon(int32_t step)
{
    int32_t slot = _activeWeaponSlot;
    for (int32_t tries = 0; tries < WEAPON_SLOT_COUNT; ++tries) {
        slot += step;
        if (slot < 0) slot = WEAPON_SLOT_COUNT - 1;
        if (slot >= WEAPON_SLOT_COUNT) slot = 0;
        if (_weaponSlots[SlotIndex(slot)]) {
            InvokeChangeWeaponSlot(slot);
            return;
        }
    }
}

// Negative ammo becomes 0. The shot counter restarts too, so new ammo comes with a fresh magazine.
void TPlayer::ChangeAmmo(int32_t ammo, int32_t slot)
{
    if (!SlotInRange(slot)) return;
    _weaponAmmoSlots[SlotIndex(slot)] = std::max(0, ammo);
    _weaponReloadCounter[SlotIndex(slot)] = 0;
}

// Rebuilds the active weapon from its slot. It works on a copy because merging a modifier into the
// shared definition would alter that weapon for everyone holding it. Call it after a change to the
// active slot, its contents or the buff modifier, or the active weapon stays out of date.
void TPlayer::BuildActiveWeapon()
{
    const std::size_t i = SlotIndex(SlotInRange(_activeWeaponSlot) ? _activeWeaponSlot : 0);
    _currentWeapon = _weaponSlots[i];
    _activeWeapon = _currentWeapon ? _currentWeapon->Copy() : nullptr;
    if (_activeWeapon) {
        // A buff's modifier takes the place of the slot's own; the two are not combined.
        if (_buffWeaponModifier) _activeWeapon->Merge(*_buffWeaponModifier);
        else if (_weaponModifiersSlots[i]) _activeWeapon->Merge(*_weaponModifiersSlots[i]);
        _activeWeapon->Owner = Owner();
    }
    // Looked up after the merge, because the animation names are read from the merged copy.
    // Without a weapon the entries become null.
    if (_headImage) {
        for (std::size_t d = 0; d < DirectionNames.size(); ++d) {
            _headImage_WeaponWalkAnimations[d] =
                _activeWeapon ? _headImage->FindAnimation(_activeWeapon->Animations_Avatar_Walk + DirectionNames[d]) : nullptr;
            _headImage_WeaponFireAnimations[d] =
                _activeWeapon ? _headImage->FindAnimation(_activeWeapon->Animations_Avatar_Fire + DirectionNames[d]) : nullptr;
        }
    }
    // Ends the head animation and the firing state left from the weapon before, including its
    // sound loop.
    _headAnimationImportant = 0;
    StopHeadAnimation();
    StopFiring();
}

// Returns -1 when this weapon is not the one in its slot, which callers must tell apart from 0,
// held but empty.
int32_t TPlayer::GetAmmoForWeapon(const TWeapon& weapon) const
{
    if (!SlotInRange(weapon.Settings_Slot)) return -1;
    const auto& held = _weaponSlots[SlotIndex(weapon.Settings_Slot)];
    if (!held || !EqualsIgnoreCase(held->Settings_Name, weapon.Settings_Name)) return -1;
    return _weaponAmmoSlots[SlotIndex(weapon.Settings_Slot)];
}

// Modifiers have no ammo of their own: if the active weapon carries this one, the answer is the
// active slot's ammo, otherwise -1.
int32_t TPlayer::GetAmmoForWeaponModifier(const TWeapon& modifier) const
{
    if (!_activeWeapon || !EqualsIgnoreCase(modifier.Settings_Modifier_Name, _activeWeapon->Settings_Modifier_Name))
        return -1;
    return _weaponAmmoSlots[SlotIndex(_activeWeaponSlot)];
}

// Clearing _firingLastFrame makes the next shot count as the first of a new burst, so it may fire
// in semi mode and plays the start sound again.
void TPlayer::StopFiring()
{
    _firing = 0;
    _firingLastFrame = 0;
    if (_firingChannel) _firingChannel->Stop();
    _firingChannel = nullptr;
}

// More than a query: it finishes a reload whose time is up and refreshes _grenadeWeaponPlaceable.
// The timers are tested first, so neither happens while a shot interval or reload is running.
int TPlayer::CanFire()
{
    if (!_activeWeapon || !SlotInRange(_activeWeaponSlot)) return 0;
    const int64_t now = MilliSecs();
    if (now < _fireIntervalTimer || now < _reloadTimer) return 0;
    if (_reloading == 1) {
        _reloading = 0;
        _weaponReloadCounter[SlotIndex(_activeWeaponSlot)] = 0;
    }
    // A semi weapon needs the trigger released between shots; ApplyFireInput clears the flag on
    // release.
    if (_firingLastFrame == 1 && LowerCaseIs(_activeWeapon->Settings_Fire_Mode, "semi")) return 0;
    const auto& held = _weaponSlots[SlotIndex(_activeWeaponSlot)];
    _grenadeWeaponPlaceable = held ? held->CanPlace(X, Y, SafeDirection(), ShotAngle(), LayerIndex, _clientID) : 0;
    // On a client, a spot that cannot be used still allows the first press, which opens the
    // preview, but refuses the press that would place the item. The host does not refuse on this
    // ground.
    if (!IsHost() && _grenadeWeaponPlaceable == 0) return _placingGrenade == 0 ? 1 : 0;
    return 1;
}

// Runs one shot on whichever machine calls it. Sound, flash, casing and recoil belong to clients,
// while the ammo and reload count are kept on the host as well.
void TPlayer::FireWeapon()
{
    if (CanFire() == 0) return;
    const std::size_t slot = SlotIndex(_activeWeaponSlot);
    const TRankPerks perks = OwnerPerks();
    int32_t unlimited = (_buffUnlimitedAmmo == 1 || _activeWeapon->Settings_Unlimited_Ammo == 1) ? 1 : 0;
    const int64_t now = MilliSecs();
    _fireIntervalTimer = now + static_cast<int64_t>(_activeWeapon->Settings_Fire_Interval * perks.RateOfFireModifier);
    // Placing takes two presses. The first opens the preview and marks the trigger as held, so
    // keeping it down does nothing more; after a release, the second press goes on to place.
    // Unlimited ammo does not apply to this slot.
    if (_activeWeaponSlot == PLACING_SLOT) {
        unlimited = 0;
        if (_firingLastFrame == 1) return;
        if (_placingGrenade == 0) {
            _placingGrenade = 1;
            _firingLastFrame = 1;
            return;
        }
    } else {
        _placingGrenade = 0;
    }
    const float angle = ShotAngle() - 180.0f;
    float recoilX = X, recoilY = Y;
    if (!IsHost() && _activeWeapon->Settings_Recoil != 0) {
        const float radians = angle * 3.14159265f / 180.0f;
        // Pushes the player against the facing direction: at angle 0 a recoil of 2 adds 2 to Y, at
        // 90 it takes 2 from X. The push is skipped if the spot is blocked. The last-frame
        // position moves along, so the push leaves no difference between the two.
        recoilX = X - std::sin(radians) * _activeWeapon->Settings_Recoil;
        recoilY = Y + std::cos(radians) * _activeWeapon->Settings_Recoil;
        if (CanMoveTo(recoilX, recoilY)) {
            X = recoilX;
            Y = recoilY;
            _lastFrameX = X;
            _lastFrameY = Y;
        }
    }
    // The own client and the host may ask for a weapon change; other machines showing this player
    // do not raise those events.
    const bool decides = IsOwnAvatar() || IsHost();
    if (decides && _weaponAmmoSlots[slot] <= 0 && unlimited == 0) {
        InvokeStopFiring();
        InvokeEmptyWeaponChange();
    }
    auto weapon = _activeWeapon;  // the shot may change the slots through the events it raises
    const auto self = std::static_pointer_cast<TEntity>(shared_from_this());
    // A result of 0 means nothing was fired. A client then stops before spending ammo or showing
    // effects, whereas the host carries on to the bookkeeping below.
    if (weapon->SpawnProjectile(X, Y, LayerIndex, ShotAngle(), SafeDirection(), self, _clientID, -1, -1, -1, -1,
                                perks.DamageModifier, _weaponMetaData) == 0 &&
        !IsHost()) {
        if (IsOwnAvatar() && weapon->Sounds_Error) PlaySound(weapon->Sounds_Error, 128, 400);
        return;
    }
    if (!IsHost()) {
        weapon->SpawnCasing(recoilX, recoilY, LayerIndex, ShotAngle(), SafeDirection(),
                            _headImage ? static_cast<float>(_headImage->Height) : 0.0f);
        const int32_t duration = Rand(static_cast<int32_t>(weapon->Muzzle_Flash_Duration_Min),
                                      static_cast<int32_t>(weapon->Muzzle_Flash_Duration_Max));
        _muzzleFlashScale = RndFloat(weapon->Muzzle_Flash_Scale_Min, weapon->Muzzle_Flash_Scale_Max);
        // A flash still running keeps its end time. Restarting it on each quick shot would keep
        // throwing its growth in Render back to zero.
        if (now >= _muzzleFlashTimer) {
            _muzzleFlashDuration = duration;
            _muzzleFlashTimer = now + duration;
        }
        // An area weapon that hit no enemy swaps its firing sound for the miss sound, if it has
        // one.
        const bool missedArea = weapon->Settings_Use_Aoe == 1 && weapon->_aoeHitEnemy == 0 && weapon->Sounds_No_Hit;
        PlaySound(missedArea ? weapon->Sounds_No_Hit : weapon->Sounds_Fire, 128, 400);
        if (IsOwnAvatar())
            ShakeCamera(weapon->Settings_Shake_Intensity, static_cast<int32_t>(weapon->Settings_Shake_Duration));
        PlayHeadAnimation(_headImage_WeaponFireAnimations[static_cast<std::size_t>(SafeDirection())], 1);
        // The start sound and loop begin with the first shot of a burst. This must run before
        // _firingLastFrame is set below; StopFiring ends the loop.
        if (!LowerCaseIs(weapon->Settings_Fire_Mode, "semi") && _firingLastFrame == 0) {
            if (weapon->Sounds_Fire_Start) PlaySound(weapon->Sounds_Fire_Start, 128, 400);
            if (_firingChannel) _firingChannel->Stop();
            _firingChannel = weapon->Sounds_Loop ? PlaySound(weapon->Sounds_Loop, 128, 400) : nullptr;
        }
    }
    _firingLastFrame = 1;
    _firing = 1;
    _placingGrenade = 0;
    int32_t& ammo = _weaponAmmoSlots[slot];
    // Unlimited ammo still counts down, but not below the maximum less one reload interval: with
    // 30 and 10 it goes from 30 to 20 and stays there.
    ammo = unlimited == 1 ? std::max(weapon->Settings_Max_Ammo - weapon->Settings_Reload_Interval, ammo - 1)
                          : std::max(0, ammo - 1);
    _weaponReloadCounter[slot] += 1;
    // With an interval of 10, the tenth shot since the counter was last cleared starts the reload;
    // an interval of 0 means the weapon does not reload.
    if (weapon->Settings_Reload_Interval != 0 && _weaponReloadCounter[slot] >= weapon->Settings_Reload_Interval)
        StartReload(*weapon, now);
    if (decides && ammo <= 0 && unlimited == 0) {
        InvokeStopFiring();
        InvokeEmptyWeaponChange();
    }
    if (!IsHost())
        if (TGameState* state = CurrentGameState()) state->OnPlayerShoot(Owner(), weapon);
}

// Switches to the slot, fires and switches back. Each switch rebuilds the active weapon and stops
// firing, so the player's own burst ends too.
void TPlayer::FireWeaponSlot(int32_t slot, int32_t alt)
{
    if (!SlotInRange(slot) || !_weaponSlots[SlotIndex(slot)]) return;
    const int32_t previous = _activeWeaponSlot;
    ChangeWeaponSlot(slot);
    if (alt) AltFireWeapon();
    else FireWeapon();
    ChangeWeaponSlot(previous);
}

void TPlayer::StartAltFireWeapon()
{
    if (IsHost() || !_activeWeapon) return;
    InvokeFireWeaponSlot(_activeWeapon->Settings_Slot, 1);
}

// Marks this player's projectiles for disposal. The mode is read from the weapon each projectile
// carries, so it still works after the player has changed weapons.
void TPlayer::AltFireWeapon()
{
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        auto* projectile = dynamic_cast<TProjectile*>(entity.get());
        if (!projectile || projectile->_clientID != _clientID || !projectile->_weapon) return;
        if (LowerCaseIs(projectile->_weapon->Settings_Alt_Fire_Mode, "dispose")) projectile->_disposeOfThisFrame = 1;
    });
}

void TPlayer::InvokeEmptyWeaponChange() { InvokeDropWeapon(_activeWeaponSlot); }

void TPlayer::DropWeapon(int32_t slot)
{
    if (!SlotInRange(slot)) return;
    const std::size_t i = SlotIndex(slot);
    if (IsHost()) Log("Player(id:" + std::to_string(_clientID) + ") dropped their current weapon / modifier.", 3);
    // One earlier weapon is remembered per slot. Restoring it clears the save, so a second drop
    // empties the slot instead of bringing the same weapon back.
    if (_oldWeaponSlots[i]) {
        _weaponSlots[i] = _oldWeaponSlots[i];
        _weaponModifiersSlots[i] = _oldWeaponModifiersSlots[i];
        _weaponAmmoSlots[i] = _oldWeaponAmmoSlots[i];
        _weaponReloadCounter[i] = _oldWeaponReloadCounter[i];
        _weaponMetaData = _oldWeaponMetaData;
        _oldWeaponSlots[i] = nullptr;
        _oldWeaponModifiersSlots[i] = nullptr;
        _oldWeaponAmmoSlots[i] = 0;
        _oldWeaponReloadCounter[i] = 0;
        _oldWeaponMetaData = nullptr;
        BuildActiveWeapon();
        return;
    }
    _weaponSlots[i] = nullptr;
    _weaponModifiersSlots[i] = nullptr;
    // The loop does not stop at the first match, so the highest filled slot ends up active.
    for (int32_t held = 0; held < WEAPON_SLOT_COUNT; ++held)
        if (_weaponSlots[SlotIndex(held)]) ChangeWeaponSlot(held);
    RestoreStartingWeapon();
    // When no slot was filled, the loop rebuilt nothing and the active copy would still be the
    // dropped weapon.
    BuildActiveWeapon();
}

// Called with the state of the buttons, it turns presses and releases into events. _firing is
// tested again after the start request because that request may have set it. Stop is sent once per
// release, and alternate fire once per press, however long the button is held.
void TPlayer::ApplyFireInput(int32_t fire, int32_t altFire)
{
    if (fire) {
        if (_firing == 0 && CanFire()) InvokeStartFiring();
        if (_firing == 1) FireWeapon();
    } else {
        if (_firingLastFrame == 1) InvokeStopFiring();
        _firingLastFrame = 0;
    }
    if (altFire && _altFiringLastFrame == 0) StartAltFireWeapon();
    _altFiringLastFrame = altFire ? 1 : 0;
}
