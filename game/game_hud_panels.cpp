// The participants' panels along the bottom of a client's screen: an icon, a health bar and
// while there is armour an armour bar for everybody; the local player's panel at the right
// also shows its weapon slots, the ammunition of the active one and the escorted survivors.
#include "engine/core/game_engine.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image_panels.h"
#include "game/game_hud_media.h"
#include "game/game_state.h"
#include "game/hud_layout.h"
#include "game/hud_panels.h"
#include "game/hud_services.h"
#include "net/network.h"
#include "net/network_client.h"
#include "platform/graphics/graphics_device.h"
#include "script/runtime_value.h"
#include "world/entity_lists.h"
#include "world/world_services.h"

#include <algorithm>
#include <cmath>

namespace {

// Bars stack upward from 3 pixels above the bottom edge. On a screen 480 high the health bar
// starts at 480 - 3 - 9 = 468 and the armour bar at 480 - 3 - 19 = 458, which leaves one free
// pixel between them. The literals 22 and 19 in DrawClientInfo are worked out from this height and
// have to change with it.
constexpr int BAR_HEIGHT = 9;
constexpr int BAR_END_WIDTH = 4;
// Indexed by participant id: how far the bars move right to clear the icon, before a gap of 2
// pixels.
constexpr std::array<int, 5> SMALL_ICON_ADVANCE = {18, 22, 18, 18, 13};
constexpr std::array<int, 5> LARGE_ICON_ADVANCE = {25, 31, 23, 23, 48};

int Advance(const std::array<int, 5>& widths, int32_t id)
{
    // An id outside the table takes the first width, so a panel is still laid out for it.
    return id >= 0 && id < static_cast<int32_t>(widths.size()) ? widths[static_cast<std::size_t>(id)] : widths[0];
}

// A part of the bar: health (or armour) over its maximum, empty when there is no maximum.
float BarFraction(float value, float maximum) { return maximum != 0 ? value / maximum : 0.0f; }

void DrawAt(const Ref<TImage>& image, float x, float y, int frame)
{
    if (image) image->Draw(x, y, frame);
}

// rowLine is the top of the uppermost bar, so the whole row moves up 10 pixels while there is
// armour. Slots are drawn first and the ammunition after them, because an empty hand ends the
// function early.
void DrawLocalPlayerRow(const THudPlayerPanel& panel, int x, int rowLine, int screenWidth)
{
    const THudMedia& media = HudMedia();
    TGraphicsDevice& graphics = CurrentGraphics();
    const int emptyHeight = media.EmptyWeaponIcon ? media.EmptyWeaponIcon->Height : 0;
    for (int slot = 0; slot < 6; ++slot) {
        const THudWeaponSlot& weapon = panel.Slots[static_cast<std::size_t>(slot)];
        // With x = 560 the slots run from 576 to 631 in steps of 11. Every icon hangs from the
        // same top, which is set by the height of the empty-slot icon and not by its own.
        const float sx = static_cast<float>(x + 16 + 11 * slot), sy = static_cast<float>(rowLine - emptyHeight + 3);
        if (!weapon.Present) {
            DrawAt(media.EmptyWeaponIcon, sx, sy, 0);
            continue;
        }
        // The outline goes under the icon, and white has to be restored before the icon is drawn
        // or it would be tinted yellow.
        if (slot == panel.ActiveSlot && weapon.HudIconOutline) {
            graphics.SetColor(255, 255, 53);
            DrawOutlineImage(*weapon.HudIconOutline, sx, sy);
            graphics.SetColor(255, 255, 255);
        }
        DrawAt(weapon.HudIcon, sx, sy, 0);
    }

    // ActiveSlot may lie outside the six slots; this test keeps it from indexing the array.
    if (panel.ActiveSlot < 0 || panel.ActiveSlot >= 6) return;
    const THudWeaponSlot& active = panel.Slots[static_cast<std::size_t>(panel.ActiveSlot)];
    if (!active.Present) return;
    const bool symbol = active.UnlimitedAmmo && !panel.Reloading;
    const std::string text =
        AmmunitionText(active.Ammo, active.ReloadCounter, active.ReloadInterval, active.UnlimitedAmmo, panel.Reloading);
    const auto& font = GameEngine ? GameEngine->_hudFont : nullptr;
    const int textWidth = font ? font->TextWidth(text, 1) : 0;
    // Text and symbol together end 4 pixels from the right edge. On a screen 640 wide with text of
    // 20 and a symbol of 12, tx is 616, then 604; the symbol starts at 624 and ends at 636.
    float tx = static_cast<float>(screenWidth - 4 - textWidth);
    const float ty = static_cast<float>(rowLine - 20);
    if (symbol && media.InfiniteSymbol) tx -= static_cast<float>(media.InfiniteSymbol->Width);
    if (active.AmmoIcon) {
        if (font) font->DrawText(text, tx, ty, 1);
        if (symbol) DrawAt(media.InfiniteSymbol, tx + static_cast<float>(textWidth), ty + 1, 0);
    }
    // A modifier's icon replaces the weapon's own. It is placed from the final tx, so it also
    // clears the shift made for the symbol.
    const Ref<TImage>& ammoIcon = active.ModifierAmmoIcon ? active.ModifierAmmoIcon : active.AmmoIcon;
    if (ammoIcon) ammoIcon->Draw(tx - static_cast<float>(ammoIcon->Width) - 1, ty, 0);
}

// Scans all entities and asks the FollowingSurvivor service about each; the answer is a pair of
// health and maximum, or nothing for an entity that is not shown. Without the service no survivor
// is drawn.
void DrawEscortedSurvivors(int x, int w, int screenHeight)
{
    const auto& facts = HudServices().FollowingSurvivor;
    if (!facts) return;
    float y = static_cast<float>(screenHeight - 3 - BAR_HEIGHT - 32);
    for (const auto& entity : EntityList.ToVector()) {
        const auto survivor = facts(*entity);
        if (!survivor) continue;
        // The icon counts as 25 high: raising it by 25 - 9 = 16 puts its lower edge level with
        // that of the bar.
        DrawAt(HudMedia().PlayerIcons, static_cast<float>(x + w - 34 - 13 - 1), y - 25 + BAR_HEIGHT, SURVIVOR_CLIENT_ID);
        TGameState::DrawProgressBar(x + w - 34, static_cast<int>(y), 34, BAR_HEIGHT,
                                    BarFraction(survivor->first, survivor->second), SURVIVOR_CLIENT_ID);
        // Moves up 12 pixels only after a survivor was drawn, so skipped entities leave no gap in
        // the stack.
        y -= BAR_HEIGHT + 3;
    }
}

}  // namespace

TRgb ParticipantColour(int32_t id)
{
    if (id < 0 || id >= static_cast<int32_t>(ClientColours.size())) return {255, 255, 255};
    return ClientColours[static_cast<std::size_t>(id)];
}

// Remote panels fill from the left, 65 wide at a pitch of 72: x = 2, 74, 146. The local client is
// passed over without advancing x, so its place in the list leaves no hole, and it gets the wider
// panel at the right edge.
void TGameState::RenderPlayersHUD()
{
    TNetwork& network = CurrentNetwork();
    int x = 2;
    for (const auto& participant : network.ClientList.ToVector()) {
        if (participant == network.LocalClient) continue;
        DrawClientInfo(x, 65, participant);
        x += 72;
    }
    if (network.LocalClient) DrawClientInfo(GraphicsWidth() - 107, 105, network.LocalClient);
}

// Draws the icon, lets scripts draw, then lays the bars and the local extras over that. x and w
// are narrowed together past the icon, so x + w stays the panel's right edge throughout; the
// survivors' bars align to it.
void TGameState::DrawClientInfo(int x, int w, const Ref<TNetworkClient>& participant)
{
    const THudMedia& media = HudMedia();
    TGraphicsDevice& graphics = CurrentGraphics();
    const int screenWidth = GraphicsWidth(), screenHeight = GraphicsHeight();
    const int32_t id = participant->_id;
    const bool local = participant == CurrentNetwork().LocalClient;
    const bool alive = participant->_player != nullptr;
    // Kept because x moves past the icon below, while the script event reports both positions.
    const int panelX = x;

    graphics.SetAlpha(1);
    if (alive)
        graphics.SetColor(255, 255, 255);
    else
        graphics.SetColor(64, 64, 64);
    const int advance = local ? Advance(LARGE_ICON_ADVANCE, id) : Advance(SMALL_ICON_ADVANCE, id);
    DrawAt(local ? media.PlayerIconsLarge : media.PlayerIcons, static_cast<float>(x),
           static_cast<float>(screenHeight - (local ? 48 : 25) - 3), id);
    // For the local panel with id 0 on a screen 640 wide, x goes from 533 to 560 and w from 105 to
    // 78; the right edge stays at 638.
    x += advance + 2;
    w -= advance + 2;

    graphics.SetColor(255, 255, 255);
    THudPlayerPanel panel;
    if (alive) {
        // Only a living participant has a player to read; for a dead one both values are set to 0,
        // which gives an empty health bar and no armour bar.
        panel = PlayerPanelOf(*participant->_player);
    } else {
        panel.Health = 0;
        panel.Armour = 0;
    }
    const bool armour = panel.Armour > 0;
    // The area handed to scripts grows upward with armour: top 458 and height 19 become 449 and 28
    // at a screen height of 480, so its lower edge stays at 477.
    const float barTop = static_cast<float>(screenHeight - 22 - (armour ? BAR_HEIGHT : 0));
    const int barAreaHeight = 19 + (armour ? BAR_HEIGHT : 0);

    // Raised before the bars, so they cover script drawing they overlap. It is raised for dead
    // participants too, and even when remote bars are switched off.
    InvokeScriptEvent("OnRenderClientHUD",
                      {TRuntimeValue::CreateObject(participant), TRuntimeValue::CreateInteger(panelX),
                       TRuntimeValue::CreateInteger(x), TRuntimeValue::CreateInteger(static_cast<int32_t>(barTop)),
                       TRuntimeValue::CreateInteger(w), TRuntimeValue::CreateInteger(barAreaHeight)});

    int rowLine = screenHeight - 3 - BAR_HEIGHT;
    // The switch hides the bars of others only; the local player's are drawn regardless, and
    // rowLine below relies on that to account for armour.
    if (_showRemotePlayerStatsHUD == 1 || local) {
        DrawAt(media.HudIcons, static_cast<float>(x), static_cast<float>(rowLine), 0);
        DrawProgressBar(x + 10, rowLine, w - 10, BAR_HEIGHT, BarFraction(panel.Health, panel.MaxHealth), id);
        if (armour) {
            rowLine = screenHeight - 3 - (2 * BAR_HEIGHT + 1);
            DrawAt(media.HudIcons, static_cast<float>(x), static_cast<float>(rowLine), 1);
            DrawProgressBar(x + 10, rowLine, w - 10, BAR_HEIGHT, BarFraction(panel.Armour, panel.MaxArmour),
                            SURVIVOR_CLIENT_ID);
        }
    }

    graphics.SetColor(255, 255, 255);
    // The size tests guard the divisions. The image is stretched over the width left beside the
    // icon and 20 pixels of height, then the scale is reset so that later drawing is not
    // stretched.
    if (!alive && media.DeadText && media.DeadText->Width > 0 && media.DeadText->Height > 0) {
        graphics.SetScale(static_cast<float>(w) / static_cast<float>(media.DeadText->Width),
                          static_cast<float>(2 * BAR_HEIGHT + 2) / static_cast<float>(media.DeadText->Height));
        media.DeadText->Draw(static_cast<float>(x), static_cast<float>(screenHeight - 3 - (2 * BAR_HEIGHT + 1)), 0);
        graphics.SetScale(1, 1);
    }

    if (local && alive) {
        DrawLocalPlayerRow(panel, x, rowLine, screenWidth);
        DrawEscortedSurvivors(x, w, screenHeight);
    }
    graphics.SetColor(255, 255, 255);
    graphics.SetAlpha(1);
}

// The unnamed height is ignored: the frame is drawn BAR_HEIGHT high. Frames 0 and 2 of the image
// are the left and right ends, and frame 1 is stretched between them, so w should exceed 8.
void TGameState::DrawProgressBar(int x, int y, int w, int, float fraction, int colourIndex)
{
    TGraphicsDevice& graphics = CurrentGraphics();
    if (const auto& bar = HudMedia().HealthBar) {
        bar->Draw(static_cast<float>(x), static_cast<float>(y), 0);
        bar->Draw(static_cast<float>(x + w - BAR_END_WIDTH), static_cast<float>(y), 2);
        bar->DrawRect(static_cast<float>(x + BAR_END_WIDTH), static_cast<float>(y), static_cast<float>(w - 2 * BAR_END_WIDTH),
                      BAR_HEIGHT, 1);
    }
    // The fill lies inside the ends, 3 pixels high and centred in the 9. A bar 68 wide has 60
    // pixels to fill, so a fraction of 0.5 colours 30.
    const float fillX = static_cast<float>(x + BAR_END_WIDTH), fillY = static_cast<float>(y + 3);
    const float fillW = static_cast<float>(w - 2 * BAR_END_WIDTH);
    graphics.SetColor(0, 0, 0);
    graphics.DrawRect(fillX, fillY, fillW, 3);
    const TRgb colour = ParticipantColour(colourIndex);
    graphics.SetColor(colour.Red, colour.Green, colour.Blue);
    // The caller's alpha is put back at the end, but the colour is left white. Half-transparent
    // colour over black gives a dim track for the missing part, and the opaque pass marks what
    // remains.
    const float alpha = graphics.State().Alpha;
    graphics.SetAlpha(0.5f);
    graphics.DrawRect(fillX, fillY, fillW, 3);
    graphics.SetAlpha(1);
    graphics.DrawRect(fillX, fillY, fillW * fraction, 3);
    graphics.SetAlpha(alpha);
    graphics.SetColor(255, 255, 255);
}
