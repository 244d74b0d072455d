/*
 * Builds a gun's own weapon from a named one plus a modifier, and keeps at most one looping fire
 * sound per TFiringLoop.
 */
#include "game/objects/mounted_weapon.h"

#include "engine/game_ini_file.h"
#include "game/host_role.h"
#include "net/network.h"
#include "platform/sound/audio.h"
#include "world/entity.h"
#include "world/weapons/weapon.h"

std::shared_ptr<TWeapon> MountedWeaponCopy(const std::string& weaponName, const std::string& modifierName)
{
    const auto weapon = TWeapon::GetByName(weaponName);
    if (!weapon) return nullptr;
    auto copy = weapon->Copy();
    // An unknown modifier leaves a plain copy. Merging into the copy keeps the modifier off the
    // weapon found by name.
    if (const auto modifier = TWeapon::GetModifierByName(modifierName)) copy->Merge(*modifier);
    return copy;
}

void TFiringLoop::Start(TEntity& gun, const TWeapon* weapon)
{
    if (IsHost() || !weapon) return;
    if (weapon->Sounds_Fire_Start) gun.PlaySound(weapon->Sounds_Fire_Start, 128, 400);
    // Ends an earlier loop first, since overwriting channel_ would lose the handle that Stop
    // needs.
    Stop();
    if (weapon->Sounds_Loop) channel_ = gun.PlaySound(weapon->Sounds_Loop, 128, 400);
}

void TFiringLoop::Stop()
{
    if (channel_) channel_->Stop();
    channel_ = nullptr;
}

void TFiringLoop::UpdateVolume(const TEntity& gun)
{
    if (channel_) channel_->SetVolume(gun.WorkOutSoundVolume(128, 400) * NetworkConfig().Audio_SFXVolume);
}
