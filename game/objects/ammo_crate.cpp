/*
 * Counts the uses of a crate and derives from that count whether it still works, how it opens and
 * what its prompt says. Interact adds the use on each machine that runs it, then refills the
 * weapon on the host or plays sound and animation on a client, and ends in the base class for the
 * price. On clients Update rewrites the prompt and the look before the base update runs.
 */
#include "game/objects/ammo_crate.h"

#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/sound/sound.h"
#include "game/host_role.h"
#include "game/player.h"
#include "game/profile_services.h"
#include "net/network.h"
#include "net/network_client.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "world/objects/class_image.h"
#include "world/weapons/weapon.h"

#include <cmath>

namespace {

std::shared_ptr<TSound> CrateOpenSound()
{
    static const auto sound = LoadSound("pak::Bin\\Audio\\SFX\\Objects\\Pickups\\ammobox_open.wav", 0);
    return sound;
}

// Null without a local participant, or while its _player is not a TPlayer.
std::shared_ptr<TPlayer> LocalPlayer()
{
    const auto& local = CurrentNetwork().LocalClient;
    return local ? std::dynamic_pointer_cast<TPlayer>(local->_player) : nullptr;
}

}  // namespace

TAmmoCrate::TAmmoCrate()
{
    // Loaded before SetUpBody, which takes the box from the picture's size.
    Image = ClassImage("pak::Bin\\Graphics\\Objects\\Ammo Crate\\default.ini");
    InteractDescription = "Buy Ammo";
    InteractPrice = 1000;
    InteractDelay = 1000;
    InteractRadius = 45;
    SetUpBody();
}

void TAmmoCrate::SetUpBody()
{
    if (Image) {
        CollisionBoxX = 0;
        // For a picture 40 high the box starts at 20 and is 20 high.
        CollisionBoxY = Image->Height / 2;
        CollisionBoxWidth = Image->Width;
        CollisionBoxHeight = Image->Height / 2;
    }
    IsSolid = 1;
    Collision = 0;
}

int32_t TAmmoCrate::Capacity(const TPlayer& player)
{
    if (!player._activeWeapon) return 0;
    const float modifier = player.OwnerPerks().AmmoCapacityModifier;
    // Rounded down: a maximum of 90 with a modifier of 1.25 gives 112.
    return static_cast<int32_t>(std::floor(static_cast<float>(player._activeWeapon->Settings_Max_Ammo) * modifier));
}

// A maximum of 0 means no limit, so such a crate is never used up however high the count.
bool TAmmoCrate::UsedUp() const { return _maxUseCount != 0 && _useCount >= _maxUseCount; }

int TAmmoCrate::OpenAnimationIndex() const
{
    // An unlimited crate never empties: it always opens as a full one.
    if (_maxUseCount == 0) return 1;
    // Interact has already counted the current use, so with 8 uses the fraction goes from 1/8 to
    // 8/8. The casts keep it from being an integer division.
    return static_cast<int>(Interpolate(1, 4, static_cast<float>(_useCount) / static_cast<float>(_maxUseCount)));
}

int TAmmoCrate::CanInteract(const std::shared_ptr<TPlayer>& player)
{
    if (UsedUp()) return 0;
    const auto& weapon = player->_activeWeapon;
    // The same weapon conditions choose the messages in UpdatePromptText, so change both together.
    if (!weapon || weapon->Settings_Slot == TPlayer::PLACING_SLOT || weapon->Settings_Unlimited_Ammo == 1) return 0;
    const int32_t ammo = player->GetAmmoForWeapon(*weapon);
    // With a capacity of 112, a player with 111 may buy and one with 112 may not. A negative count
    // passes whatever the capacity.
    return ammo < 0 || ammo < Capacity(*player) ? 1 : 0;
}

void TAmmoCrate::Interact(const std::shared_ptr<TPlayer>& player)
{
    // Comes first because OpenAnimationIndex and the Mode test below work with the count that
    // includes this use.
    _useCount += 1;
    if (IsHost()) {
        player->InvokeChangeAmmo(Capacity(*player));
        Log("Player " + std::to_string(player->_clientID) + " used ammo create " + std::to_string(UniqueID) + "!", 3);
    } else {
        if (player->_activeWeapon && player->_activeWeapon->Sounds_Reload)
            PlaySound(player->_activeWeapon->Sounds_Reload, 128, 400);
        const auto open = Image ? Image->FindAnimation("open" + std::to_string(OpenAnimationIndex())) : nullptr;
        if (open) {
            // Mode is changed on a copy, so the image's own animation keeps its setting for later
            // uses. With a maximum of 0 the test holds from the first use on, as 1 > 0.
            auto copy = open->Clone();
            if (_useCount > _maxUseCount) copy->Mode = 2;
            PlayAnimation(copy, 0);
        }
        if (const auto sound = CrateOpenSound()) PlaySound(sound, 128, 400);
    }
    TInteractiveEntity::Interact(player);
}

void TAmmoCrate::UpdatePromptText()
{
    // Starts again from the default on each client update; later checks overwrite earlier ones, so
    // a message about the weapon replaces "Empty!".
    InteractDescription = "Full Ammo";
    if (InteractPrice != 0) InteractAppendPrice = 1;
    if (_maxUseCount != 0) {
        Interactable = _useCount < _maxUseCount ? 1 : 0;
        if (UsedUp()) {
            InteractDescription = InteractUnableText = "Empty!";
            InteractAppendPrice = 0;
        }
    }
    const auto player = LocalPlayer();
    const auto weapon = player ? player->_activeWeapon : nullptr;
    if (!weapon) return;
    if (weapon->Settings_Slot == TPlayer::PLACING_SLOT) {
        InteractDescription = InteractUnableText = "Your weapon is not reloadable!";
        InteractAppendPrice = 0;
    }
    if (weapon->Settings_Unlimited_Ammo == 1) {
        InteractDescription = InteractUnableText = "Your weapon does not need more ammo!";
        InteractAppendPrice = 0;
    }
}

void TAmmoCrate::UpdateLook()
{
    if (!Image) return;
    if (!UsedUp()) {
        // Idle waits until the running animation has finished; otherwise it would cut off the
        // opening one.
        if (!Animation || Animation->Finished == 1)
            if (const auto idle = Image->FindAnimation("idle")) PlayAnimation(idle, 0);
        return;
    }
    StopAnimation();
    Animation = nullptr;
    // An empty crate rests on the last frame; the lower bound of 0 covers an image with no frames.
    Frame = std::max(0, Image->FrameCount - 1);
}

void TAmmoCrate::Update()
{
    if (!IsHost()) {
        UpdatePromptText();
        UpdateLook();
    }
    TInteractiveEntity::Update();
}

void TAmmoCrate::Save(TStream& stream) const
{
    // Each count travels as one byte, so 255 is the largest that survives. Load must read the two
    // in this order, ahead of the base record.
    stream.WriteByte(static_cast<uint8_t>(_maxUseCount));
    stream.WriteByte(static_cast<uint8_t>(_useCount));
    TInteractiveEntity::Save(stream);
}

void TAmmoCrate::Load(TStream& stream)
{
    _maxUseCount = stream.ReadByte();
    _useCount = stream.ReadByte();
    TInteractiveEntity::Load(stream);
    // Follows the base load so that the box and flags set here replace any values loaded there.
    SetUpBody();
}

void RegisterAmmoCrateClasses()
{
    // EditorEnabled and EditorName are separate members that hide those of the base class, so they
    // are registered for this class too.
    RegisterType<TAmmoCrate, TInteractiveEntity>("TAmmoCrate")
        .Field("EditorEnabled", &TAmmoCrate::EditorEnabled)
        .Field("EditorName", &TAmmoCrate::EditorName)
        .Field("_maxUseCount", &TAmmoCrate::_maxUseCount, {{"name", "Max+Use+Count"}, {"mode", "int"}})
        .Field("_useCount", &TAmmoCrate::_useCount);
}
