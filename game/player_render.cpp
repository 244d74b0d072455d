// How a player is drawn on clients: the spawn effect, shadow, legs, muzzle flash, head,
// cosmetic overlays, the placement preview, the flashlight on night maps and, in the HUD
// pass, the speech bubble with the items it carries. A server draws nothing.
#include "engine/core/game_engine.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/game_ini_file.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "engine/graphics/image_panels.h"
#include "engine/graphics/text_tags.h"
#include "game/buffs.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/object_hooks.h"
#include "game/player.h"
#include "game/player_media.h"
#include "game/profile_services.h"
#include "game/speech_bubble.h"
#include "net/network.h"
#include "net/network_client.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "world/camera.h"
#include "world/directions.h"
#include "world/items/equipped_item.h"
#include "world/items/item.h"
#include "world/weapons/weapon.h"
#include "world/world_services.h"

#include <algorithm>

namespace {

// Shared early exit for Render, RenderLighting and RenderHUD, tested before they touch the
// graphics device.
bool PlayerDrawsNothing() { return IsHost() || OnServer(); }

}  // namespace

// Advances at most one frame per call and restarts the timer from the current time, so a long
// pause does not skip frames. The frame number keeps growing past the end of the animation; Render
// compares it with EndFrame to tell when spawning is over.
void TPlayer::UpdateSpawnEffect()
{
    const auto& begin = LoadPlayerMedia().SpawnBegin;
    const int64_t now = MilliSecs();
    if (begin && now - _spawnTimer > begin->FrameDelay) {
        ++_spawnFrame;
        _spawnTimer = now;
    }
    // The flag is set even when no sound is loaded, so the attempt is made once per player until
    // something clears it.
    if (_playedSpawnSound == 0) {
        if (const auto& sound = LoadPlayerMedia().SpawnSound) PlaySound(sound, 128, 400);
        _playedSpawnSound = 1;
    }
}

// Draw order gives the layering: the lower spawn effect, shadow, legs, muzzle flash, head,
// overlays, then the upper spawn effect over everything. Image draws take world positions, while
// direct device calls must add the camera origin themselves.
void TPlayer::Render()
{
    if (PlayerDrawsNothing()) return;
    TGraphicsDevice& device = CurrentGraphics();
    const TPlayerMedia& media = LoadPlayerMedia();
    const int32_t spawnEnd = media.SpawnBegin ? media.SpawnBegin->EndFrame : 0;
    const bool spawning = _spawnFrame < spawnEnd;
    if (spawning && media.SpawnBottom) media.SpawnBottom->Draw(X, Y, _spawnFrame);
    // While the spawn effect runs, the body stays hidden for frames 0 to 3 and appears from frame
    // 4 between the two effect layers.
    if (!spawning || _spawnFrame > 3) {
        SetBlend(ALPHABLEND);
        device.SetAlpha(1);
        device.SetRotation(0);
        device.SetScale(1, 1);
        float shadowX = X + 31, shadowY = Y + 53, shadowScale = 1;
        // During a jump the shadow lies at the landing point instead of under the body. Its scale
        // runs from JUMP_SHADOW_SCALE when _jumpDelta is 0 to full size when it is 1.
        if (_jumping == 1) {
            shadowX = _jumpEndX + 31;
            shadowY = _jumpEndY + 53;
            shadowScale = JUMP_SHADOW_SCALE + _jumpDelta * (1 - JUMP_SHADOW_SCALE);
        }
        // Sizes are cut to whole pixels: a scale of 0.5 gives an oval 8 wide and 5 high, since 5.5
        // loses its fraction.
        const float shadowW = static_cast<float>(static_cast<int>(16 * shadowScale));
        const float shadowH = static_cast<float>(static_cast<int>(11 * shadowScale));
        device.SetColor(0, 0, 0);
        device.SetAlpha(0.2f);
        device.DrawOval(shadowX - shadowW / 2 + CameraOriginX, shadowY - shadowH / 2 + CameraOriginY, shadowW, shadowH);
        device.SetColor(255, 255, 255);
        device.SetAlpha(1);
        if (_legsImage) _legsImage->Draw(X, Y, _legsFrame);
        const int64_t now = MilliSecs();
        const std::size_t facing = static_cast<std::size_t>(SafeDirection());
        // The duration test also keeps the division below from dividing by zero.
        if (now < _muzzleFlashTimer && _activeWeapon && _activeWeapon->Muzzle_Flash_Image && _muzzleFlashDuration > 0) {
            // The flash grows as its time runs out: with a duration of 100 ms and 25 ms left, k is
            // 0.75, so it is drawn at three quarters of _muzzleFlashScale.
            const float k = 1 - static_cast<float>(_muzzleFlashTimer - now) / static_cast<float>(_muzzleFlashDuration);
            device.SetScale(k * _muzzleFlashScale, k * _muzzleFlashScale);
            device.SetRotation(static_cast<float>(DirectionAngles[facing]) - 180);
            _activeWeapon->Muzzle_Flash_Image->Draw(X + _activeWeapon->Settings_Muzzle_Offset_X[facing],
                                                    Y + _activeWeapon->Settings_Muzzle_Offset_Y[facing], 0);
            device.SetRotation(0);
            device.SetScale(1, 1);
        }
        if (_headImage) _headImage->Draw(X, Y, _headFrame);
        RenderOverlays();
        // Drawing the preview also refreshes _grenadeWeaponPlaceable. When the placing slot is
        // empty or no longer active, this branch ends placing mode, so drawing changes game state
        // here.
        const auto& placing = _weaponSlots[PLACING_SLOT];
        if (placing && _placingGrenade == 1 && _activeWeaponSlot == PLACING_SLOT)
            _grenadeWeaponPlaceable = placing->DrawPreview(X, Y, SafeDirection(), ShotAngle(), LayerIndex, _clientID);
        else
            _placingGrenade = 0;
        if (NetworkConfig().Game_DrawDebug == 1 && Image) {
            // The debug box is 320 by 240 around the image's middle, hence the offsets of 160 and
            // 120.
            const float centreX = X + static_cast<float>(Image->Width) / 2, centreY = Y + static_cast<float>(Image->Height) / 2;
            device.SetColor(255, 0, 0);
            device.SetAlpha(0.5f);
            device.DrawRect(centreX - 160 + CameraOriginX, centreY - 120 + CameraOriginY, 320, 240);
            device.SetColor(255, 255, 255);
            device.SetAlpha(1);
            DrawHollowRect(static_cast<int>(centreX - 160 + CameraOriginX), static_cast<int>(centreY - 120 + CameraOriginY), 320, 240);
        }
    }
    if (spawning && media.SpawnTop) media.SpawnTop->Draw(X, Y, _spawnFrame);
    ResetDrawState();
}

// Handles three cosmetic slots in ascending order, so a later slot is drawn over an earlier one. A
// short list, an empty entry or an entry without an item falls back to the default item for that
// slot. The tint follows the client id modulo AVATAR_COUNT, so ids that far apart share a tint.
void TPlayer::RenderOverlays()
{
    const int32_t tintIndex = _clientID % TPlayerMedia::AVATAR_COUNT;
    const auto owner = Owner();
    const auto& equippedOf = GameProfileServices().EquippedItems;
    const auto equipped = owner && equippedOf ? equippedOf(*owner) : std::vector<Ref<TEquippedItem>>();
    for (int32_t slot = 0; slot < 3; ++slot) {
        const auto worn = static_cast<std::size_t>(slot) < equipped.size() ? equipped[static_cast<std::size_t>(slot)] : nullptr;
        auto item = worn ? worn->Item : nullptr;
        int red = 255, green = 255, blue = 255;
        if (item) {
            worn->GetTintForIndex(tintIndex, red, green, blue);
        } else {
            item = TItem::GetDefaultItem(slot, tintIndex);
            if (item) item->GetTintForIndex(tintIndex, red, green, blue);
        }
        if (item && item->Settings_Render_Overlay == 1)
            item->DrawPlayerOverlay(X, Y, SafeDirection(), red, green, blue);
    }
    // Puts white back so that the last overlay's tint does not colour what is drawn next.
    CurrentGraphics().SetColor(255, 255, 255);
}

// Draws the flashlight from the middle of the collision box, turned to the facing direction.
// Rotation and blend mode are put back afterwards because later drawing shares the same device
// state.
void TPlayer::RenderLighting()
{
    if (PlayerDrawsNothing()) return;
    const auto& flashlight = LoadPlayerMedia().Flashlight;
    if (!flashlight) return;
    TGraphicsDevice& device = CurrentGraphics();
    SetBlend(LIGHTBLEND);
    device.SetAlpha(1);
    device.SetColor(255, 255, 255);
    device.SetRotation(static_cast<float>(DirectionAngles[static_cast<std::size_t>(SafeDirection())]));
    flashlight->Draw(X + static_cast<float>(CollisionBoxX) + static_cast<float>(CollisionBoxWidth) / 2,
                     Y + static_cast<float>(CollisionBoxY) + static_cast<float>(CollisionBoxHeight) / 2, 0);
    device.SetRotation(0);
    SetBlend(ALPHABLEND);
}

// The first state that applies wins: typing, reading, reloading, then a recent chat line, and
// otherwise the name alone. Name and line are escaped because the result carries formatting tags,
// and player text must not add its own. A player called P saying hi reads as "P : hi", or "* P hi
// *" for an action.
std::string TPlayer::BubbleText() const
{
    if (_typingMessage == 1) return " ... Typing ... ";
    if (_readingMessageBox == 1) return " ... Reading ... ";
    if (_reloadingState == 1) return " ... Reloading ... ";
    const auto owner = Owner();
    const std::string name = owner ? EscapeBBCode(owner->_username) : std::string();
    const bool lineShown = !_lastMessageText.empty() && MilliSecs() - _lastMessageTimer < MESSAGE_SHOW_DURATION;
    if (!lineShown) return "[o][c=255,255,255]" + name + "[/c][/o]";
    const std::string line = EscapeBBCode(_lastMessageText);
    if (_lastMessageAction == 1) return "[o][c=255,255,255]* " + name + " " + line + " *[/c][/o]";
    return "[o][c=255,255,255]" + name + "[/c][/o] : " + line;
}

// Measures the carried icons first, because both the bubble's height and the centring of the icon
// row depend on them.
void TPlayer::RenderHUD()
{
    if (PlayerDrawsNothing()) return;
    TGameState* state = CurrentGameState();
    std::vector<std::shared_ptr<TImage>> icons;
    float iconsWidth = 0, iconsHeight = 0;
    if (state) {
        for (const auto& pickup : state->_inventory) {
            const auto& holderOf = GameObjectHooks().PickupHolder;
            const auto holder = holderOf ? holderOf(*pickup) : std::nullopt;
            // The inventory holds the pickups of more than one holder, so those held by someone
            // else, by nobody, or without an image are passed over.
            if (!holder || holder->get() != this || !pickup->Image) continue;
            icons.push_back(pickup->Image);
            iconsWidth += static_cast<float>(pickup->Image->Width);
            iconsHeight = std::max(iconsHeight, static_cast<float>(pickup->Image->Height));
        }
    }
    const auto buffIcons = _buff ? BuffIconImage() : nullptr;
    if (buffIcons) {
        iconsWidth += static_cast<float>(buffIcons->Width);
        iconsHeight = std::max(iconsHeight, static_cast<float>(buffIcons->Height));
    }
    std::string text = BubbleText();
    // On the player's own avatar, an interaction hint replaces the whole bubble text, even a
    // typing or reloading notice.
    if (IsOwnAvatar() && state && !state->_interactableText.empty()) text = state->_interactableText;

    TGraphicsDevice& device = CurrentGraphics();
    const float screenX = X - CameraRenderX, screenY = Y - CameraRenderY;
    const float centreX = screenX + (Image ? static_cast<float>(Image->Width) / 2 : 0);
    const auto font = GameEngine ? GameEngine->_hudFont : nullptr;
    if (font) {
        const bool carrying = !icons.empty() || buffIcons;
        // The callback turns the wrapped text's height into a vertical offset. For a height of 20
        // it gives -3 with nothing carried, -24 with items and -33 with a buff icon, which leaves
        // room for the icon row.
        DrawSpeechBubble(WordWrap(text, 200, *font), centreX, screenY, *font, [&](float textHeight) {
            return carrying ? -(textHeight + 4 + (buffIcons ? 9.0f : 0.0f)) : 17 - textHeight;
        });
    }
    const int64_t now = MilliSecs();
    // The icons pulse over 600 ms: the scale rises from 0.75 to 1 in one 300 ms span and falls
    // back in the next. At 450 the span is odd and phase is 0.5, so the scale is 0.875.
    const float phase = static_cast<float>(now % 300) / 300.0f;
    const float scale = ((now / 300) % 2 == 1) ? 1 - 0.25f * phase : 0.75f + 0.25f * phase;
    // Centres the row by its unscaled width, so pulsing does not shift it. Icons 10 and 20 wide
    // start at centreX - 15 and are placed at centreX - 10 and centreX + 5.
    float iconX = centreX - iconsWidth / 2;
    const float iconY = screenY + 20 - iconsHeight / 2;
    device.SetScale(scale, scale);
    for (const auto& icon : icons) {
        icon->Draw(iconX + static_cast<float>(icon->Width) / 2, iconY + 3, 0);
        iconX += static_cast<float>(icon->Width);
    }
    // buffIcons is set only when _buff is, so reading its frame here needs no further test.
    if (buffIcons) buffIcons->Draw(iconX + static_cast<float>(buffIcons->Width) / 2, iconY + 3, _buff->ItemFrame);
    ResetDrawState();
}
