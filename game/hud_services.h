#pragma once
// What the HUD reads of parts that are built elsewhere: the player's values for the panels
// (PlayerPanel, read from the player class), the survivors that follow the players, and the
// in-game menu's darkening and drawing (the front end). Until they are filled, an avatar shows
// full health with no armour and no weapons, nobody is escorted and no menu darkens the game.
#include "platform/object.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class TEntity;
class TImage;

// One weapon slot of the local player as its panel shows it.
struct THudWeaponSlot {
    Ref<TImage> HudIcon, HudIconOutline;
    Ref<TImage> AmmoIcon;          // of the weapon, null for one without (a melee weapon)
    Ref<TImage> ModifierAmmoIcon;  // of the slot's modifier (or the buff's), null when none
    bool Present = false;
    bool UnlimitedAmmo = false;  // the weapon's setting, or the player's buff
    int32_t Ammo = 0;
    int32_t ReloadCounter = 0;
    int32_t ReloadInterval = 0;
};

struct THudPlayerPanel {
    float Health = 100, MaxHealth = 100, Armour = 0, MaxArmour = 100;
    std::array<THudWeaponSlot, 6> Slots;
    int32_t ActiveSlot = 0;
    bool Reloading = false;
};

struct THudServices {
    std::function<std::optional<THudPlayerPanel>(const TEntity& avatar)> PlayerPanel;
    // A survivor that follows the players: its health and maximum health; nothing otherwise.
    std::function<std::optional<std::pair<float, float>>(const TEntity& entity)> FollowingSurvivor;
    // 0 without a menu, 1 with one open, in between while one opens or closes.
    std::function<float()> MenuDarkness;
    // Draws the open in-game menu screens.
    std::function<void()> RenderMenus;
};

THudServices& HudServices();
// The avatar's panel values: the player's, or full health without armour or weapons.
THudPlayerPanel PlayerPanelOf(const TEntity& avatar);
