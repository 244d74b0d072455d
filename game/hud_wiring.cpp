/*
 * Plugs the HUD and the in-game state into tables of callbacks that other parts of the program
 * call. WireHudServices assigns them, among them PlayerPanel, which copies a player's values into
 * a plain panel structure, and calls WireMenuBackground for the menu backdrop. The callbacks for
 * message boxes, cut-scenes and restarts look up the current game state on each call, so they can
 * be assigned before one exists and still work after it is replaced. Without a state, commands do
 * nothing and questions answer false.
 */
#include "game/hud_wiring.h"

#include "engine/core/engine_services.h"
#include "engine/graphics/graphics_setup.h"
#include "game/game_hud_media.h"
#include "game/chat_message.h"
#include "game/game_state.h"
#include "game/hud_services.h"
#include "game/player.h"
#include "net/network_game_interface.h"
#include "net/vote_services.h"
#include "script/natives/native_session_services.h"
#include "world/weapons/weapon.h"

namespace {

// What the local panel shows of an avatar: its health and armour, and per slot the weapon's
// icons, ammunition and reload counts; unlimited ammunition from the weapon or the buff, the
// ammunition icon of the buff's modifier before the slot's.
std::optional<THudPlayerPanel> PlayerPanel(const TEntity& avatar)
{
    const auto* player = dynamic_cast<const TPlayer*>(&avatar);
    // An entity that is not a player yields no panel rather than an empty one, so the caller can
    // tell the two apart.
    if (!player) return std::nullopt;
    THudPlayerPanel panel;
    panel.Health = player->_health;
    panel.MaxHealth = player->_maxHealth;
    panel.Armour = player->_armour;
    panel.MaxArmour = player->_maxArmour;
    panel.ActiveSlot = player->_activeWeaponSlot;
    panel.Reloading = player->_reloading == 1;
    // Bounded by both the panel's slots and the player's weapon slots. The ammunition, reload and
    // modifier arrays are read with the same index, so they must be at least as long.
    for (std::size_t slot = 0; slot < panel.Slots.size() && slot < player->_weaponSlots.size(); ++slot) {
        const auto& weapon = player->_weaponSlots[slot];
        // An empty slot keeps the defaults, with Present false, and later weapons keep their own
        // slot numbers.
        if (!weapon) continue;
        THudWeaponSlot& shown = panel.Slots[slot];
        shown.Present = true;
        shown.HudIcon = weapon->Settings_Hud_Icon;
        shown.HudIconOutline = weapon->Settings_Hud_Icon_Outline;
        shown.AmmoIcon = weapon->Settings_Ammo_Icon;
        // A buff's modifier stands in for the modifier of every filled slot, not just the active
        // one.
        const auto& modifier = player->_buffWeaponModifier ? player->_buffWeaponModifier : player->_weaponModifiersSlots[slot];
        if (modifier) shown.ModifierAmmoIcon = modifier->Settings_Ammo_Icon;
        shown.UnlimitedAmmo = weapon->Settings_Unlimited_Ammo != 0 || player->_buffUnlimitedAmmo != 0;
        shown.Ammo = player->_weaponAmmoSlots[slot];
        shown.ReloadCounter = player->_weaponReloadCounter[slot];
        shown.ReloadInterval = weapon->Settings_Reload_Interval;
    }
    return panel;
}

}  // namespace

void WireHudServices()
{
    HudServices().PlayerPanel = PlayerPanel;
    NetworkGameServices().ShowChat = [](const std::string& text, int32_t to, int32_t from, int32_t action) {
        TChatMessage::Create(text, to, from, action);
    };
    auto& natives = NativeSessionServices();
    natives.OpenMessageBox = [](const std::string& text, int32_t portrait) {
        if (auto* state = CurrentGameState()) state->OpenMessageBox(text, portrait, nullptr);
    };
    natives.CloseMessageBox = [] {
        if (auto* state = CurrentGameState()) state->CloseMessageBox();
    };
    natives.IsMessageBoxOpen = [] {
        const auto* state = CurrentGameState();
        return state && state->IsMessageBoxOpen() == 1;
    };
    natives.StartCutscene = [] {
        if (auto* state = CurrentGameState()) state->StartCutscene();
    };
    natives.EndCutscene = [] {
        if (auto* state = CurrentGameState()) state->EndCutscene();
    };
    natives.InCutscene = [] {
        const auto* state = CurrentGameState();
        return state && state->_inCutscene == 1;
    };
    // LoadMedia is called on the class, so this works before any game state exists.
    EngineServices().Gameplay.LoadGameStateMedia = [] { TGameState::LoadMedia(); };
    WireMenuBackground();
    VoteServices().RestartMap = [] {
        if (auto* state = CurrentGameState()) state->RestartMap();
    };
}

void WireMenuBackground()
{
    // Stretched over the screen, as the in-game menu draws it.
    EngineServices().Menus.RenderSubMenuBackground = [] {
        // The image is looked up at each draw, so nothing is drawn while it is null.
        if (const auto& background = HudMedia().SubMenuBackground)
            background->DrawRect(0, 0, static_cast<float>(GraphicsWidth()), static_cast<float>(GraphicsHeight()), 0);
    };
}
