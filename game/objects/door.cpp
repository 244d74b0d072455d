/*
 * Runs a door as a small state machine that Update advances once per call. SomebodyNear and the
 * lock decide when it starts to open or close, the state decides whether it is solid, and the
 * opening animation is played forwards or mirrored. Interact, OnTriggered and the explosives work
 * mainly by changing _locked and _alwaysOpen, which the next Update turns into movement. Update
 * also rewrites the interaction prompt from the same settings that CanInteract tests, so the two
 * must stay in step.
 */
#include "game/objects/door.h"

#include "engine/geometry.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "engine/sound/sound.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/object_hooks.h"
#include "game/objects/object_media.h"
#include "game/player.h"
#include "platform/clock.h"
#include "platform/graphics/pixmap.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "world/camera.h"
#include "world/entity_lists.h"
#include "world/map_format.h"
#include "world/objects/decal.h"
#include "world/world_services.h"

#include <algorithm>

namespace {

const char* const EXPLOSIVES_IMAGE = "pak::Bin\\Graphics\\Objects\\Doors\\explosive.ini";
const char* const BLAST_IMAGE = "pak::Bin\\Graphics\\Objects\\Doors\\explosion_large.ini";

std::shared_ptr<TImage> BlastImage()
{
    // Centring works on a private copy, because the shared picture may be in use elsewhere with
    // its own handle. While loading fails the static stays null and the next call tries again.
    static std::shared_ptr<TImage> centred;
    if (!centred)
        if (const auto image = SharedObjectImage(BLAST_IMAGE)) {
            centred = std::make_shared<TImage>(*image);
            MidHandleImage(*centred);
        }
    return centred;
}

void PlayDoorSound(TEntity& door, const char* name)
{
    if (const auto sound = SharedObjectSound(std::string("pak::Bin\\Audio\\SFX\\Objects\\Doors\\") + name))
        door.PlaySound(sound, 128, 400);
}

}  // namespace

TDoor::TDoor()
{
    SetSnapshotStateType(TypeIdOf<TDoorSnapshot>());
    InteractDescription = "Hold Interact Key To Open";
    InteractPrice = 0;
    InteractDelay = 750;
    InteractRadius = 64;
    Image = SharedObjectImage("pak::Bin\\Graphics\\Objects\\Doors\\door_1.ini");
    // Has to follow the choice of picture, since it measures that picture and does nothing without
    // one.
    SizeCollisionToLeaf();
}

void TDoor::SizeCollisionToLeaf()
{
    if (!Image) return;
    // A closed door shows its motion's first frame.
    const auto leaf = Image->_image ? Image->_image->Frame(0) : nullptr;
    TPixmap::TBounds box = leaf ? leaf->OpaqueBounds() : TPixmap::TBounds{};
    if (box.Width == 0) box = {0, 0, Image->Width, Image->Height};
    CollisionBoxX = box.X;
    CollisionBoxY = box.Y;
    CollisionBoxWidth = box.Width;
    CollisionBoxHeight = box.Height;
}

std::shared_ptr<TEntity> TDoor::KeycardOf(const TPlayer& player) const
{
    const auto& colourOf = GameObjectHooks().KeycardColour;
    const auto& holderOf = GameObjectHooks().PickupHolder;
    const TGameState* state = CurrentGameState();
    // Without the hooks or a game state no card can be recognised, so a keycard door stays shut to
    // players.
    if (!colourOf || !holderOf || !state) return nullptr;
    for (const auto& pickup : state->_inventory) {
        // An item that is no keycard yields an empty optional, which never equals a filled one,
        // not even for colour 0.
        if (!pickup || colourOf(*pickup) != std::optional<int32_t>(_keyCodeColour)) continue;
        const auto holder = holderOf(*pickup);
        // Carrying is decided by identity: the holder must be this very player object, so a card
        // held by a teammate does not count.
        if (holder && holder->get() == &player) return pickup;
    }
    return nullptr;
}

int TDoor::CanInteract(const std::shared_ptr<TPlayer>& player)
{
    // The first matching kind wins: toggle, explosives, price, then keycard. A locked door with no
    // keycard colour and a price of 0 refuses everyone and has to be triggered instead.
    if (_toggleable == 1) return 1;
    if (_explodeToOpen == 1) return _locked == 1 && _explosivesSet == 0 ? 1 : 0;
    if (_keyCodeColour == NO_KEYCARD) return _locked == 1 && InteractPrice > 0 ? 1 : 0;
    return _locked == 1 && player && KeycardOf(*player) ? 1 : 0;
}

void TDoor::Interact(const std::shared_ptr<TPlayer>& player)
{
    // For a keycard door this also guarantees that player is not null and carries the card, which
    // the lookup below relies on when it dereferences player.
    if (!CanInteract(player)) return;
    if (_toggleable == 1) {
        // Only the host flips the lock. A client flipping it as well would be guessing at a value
        // that the host's snapshot carries.
        if (IsHost()) _locked = _locked == 1 ? 0 : 1;
        TInteractiveEntity::Interact(player);
        return;
    }
    if (_explodeToOpen == 1) {
        SetExplosives();
    } else {
        // The card is looked up before the lock opens: CanInteract needs the door locked.
        const auto keycard = _keyCodeColour != NO_KEYCARD ? KeycardOf(*player) : nullptr;
        _locked = 0;
        // A keycard opens the door for good, while a paid door is merely unlocked and goes on
        // opening and closing as people pass.
        if (_keyCodeColour != NO_KEYCARD) _alwaysOpen = 1;
        // The card is used up, and only the host takes it out of the inventory.
        if (IsHost() && keycard)
            if (TGameState* state = CurrentGameState()) state->InventoryRemove(keycard);
    }
    TInteractiveEntity::Interact(player);
}

void TDoor::SetExplosives()
{
    _explosivesSet = 1;
    // Starts the fuse; Update calls Explode once EXPLOSIVE_FUSE_DELAY has passed.
    _explosivesTimer = MilliSecs();
    if (IsHost()) return;
    PlayDoorSound(*this, "countdown.wav");
    PlayDoorSound(*this, "place.wav");
}

void TDoor::Explode()
{
    _locked = 0;
    // Clearing this stops Update from exploding the door again on its next run.
    _explosivesSet = 0;
    // Makes SomebodyNear return true from now on, so Update swings the unlocked door open and
    // never closes it for lack of visitors.
    _alwaysOpen = 1;
    if (IsHost()) return;
    const auto blast = BlastImage();
    auto decal = NewEntity<TDecal>();
    decal->Image = blast;
    // The blast picture has its handle in the middle, so this point is its centre: halfway across
    // the door and at its bottom edge.
    decal->X = X + static_cast<float>(Image ? Image->Width / 2 : 0);
    decal->Y = Y + static_cast<float>(Image ? Image->Height : 0);
    decal->LayerIndex = LayerIndex + 1;
    decal->CenterImage = 0;
    if (blast) decal->_defaultAnimation = blast->FindAnimation("explode");
    decal->_destroyOnAnimationEnd = 1;
    decal->_playSound = SharedObjectSound("pak::Bin\\Audio\\SFX\\Objects\\Doors\\explode.wav");
    ShakeCamera(5.0f, 500);
}

void TDoor::OnTriggered(const std::shared_ptr<TEntity>&)
{
    if (!IsHost()) return;
    _locked = _locked == 1 ? 0 : 1;
    // The flag is the opposite of the lock: a door unlocked by a trigger stays open with nobody
    // near, and locking it ends that.
    _alwaysOpen = _locked == 1 ? 0 : 1;
    _state = _locked == 1 ? STATE_CLOSING : STATE_OPENING;
}

bool TDoor::SomebodyNear() const
{
    if (_alwaysOpen == 1) return true;
    float x, y;
    Centre(x, y);
    const auto near = [&](const TEntity& other) {
        float ox, oy;
        other.Centre(ox, oy);
        // The distance is cut to a whole number before comparing, so with an open distance of 50
        // someone at 50.9 still counts as near.
        return static_cast<float>(static_cast<int32_t>(DistanceBetweenPoints(x, y, ox, oy))) <= _openDistance;
    };
    // Measuring adds and removes no entity: the lists are walked as they stand.
    bool found = false;
    // Once one player is found, the short circuit skips measuring the rest.
    PlayerList.ForEachKept([&](const TEntity& player) { found = found || near(player); });
    if (found) return true;
    const auto& isZombie = WorldServices().IsZombie;
    const auto& isDead = GameObjectHooks().IsDespawnedZombie;
    // Where no zombie test is installed, only players open doors.
    if (!isZombie) return false;
    EntityList.ForEachKept([&](const TEntity& entity) {
        // Fodder waiting to be spawned is not there yet; the cheap distance goes first.
        found = found || (isZombie(entity) && near(entity) && !(isDead && isDead(entity)));
    });
    return found;
}

void TDoor::Update()
{
    const bool near = SomebodyNear();
    const auto restart = [&](int32_t state) {
        // Both directions restart the same animation, and both play _openSound.
        if (Animation) Animation->Restart();
        _state = state;
        if (_openSound) PlaySound(_openSound, 128, 400);
    };
    switch (_state) {
    case STATE_OPEN:
        // Locking an open door closes it even while someone stands in it.
        if (!near || _locked == 1) restart(STATE_CLOSING);
        IsSolid = 0;
        break;
    case STATE_CLOSED:
        if (near && _locked == 0) restart(STATE_OPENING);
        IsSolid = 1;
        break;
    case STATE_OPENING:
        // Without an animation the door passes through this state in a single update instead of
        // waiting for ever.
        if (!Animation || Animation->Finished == 1) _state = STATE_OPEN;
        IsSolid = 0;
        break;
    case STATE_CLOSING:
        if (!Animation || Animation->Finished == 1) _state = STATE_CLOSED;
        // A closing door lets people through until it is fully shut, unless it is locked.
        IsSolid = 0;
        break;
    default:
        break;
    }
    // Comes after the switch to override it: a locked door blocks in every state, even while still
    // swinging shut.
    if (_locked == 1) IsSolid = 1;
    if (_toggleable == 1) {
        Interactable = 1;
        InteractDescription = _locked == 1 ? "Open Door" : "Close Door";
        InteractAppendPrice = 0;
    } else if (_explodeToOpen == 1) {
        const bool placeable = _locked == 1 && _explosivesSet == 0;
        Interactable = placeable ? 1 : 0;
        InteractDescription = placeable ? "Place Explosives" : "";
        InteractAppendPrice = 0;
    } else if (_keyCodeColour == NO_KEYCARD) {
        const bool payable = _locked == 1 && InteractPrice > 0;
        Interactable = payable ? 1 : 0;
        InteractDescription = payable ? "Hold To Open" : "";
        InteractAppendPrice = 1;
    } else {
        // A keycard door never charges, so a price set on the map is wiped here.
        InteractPrice = 0;
        Interactable = _locked == 1 ? 1 : 0;
        if (_locked == 1) {
            InteractDescription = "Unlock Door?";
            // Keeps the index inside the five names: -1 reads as 0 and 9 as 4.
            const auto colour = static_cast<std::size_t>(std::clamp<int32_t>(_keyCodeColour, 0, NO_KEYCARD));
            InteractUnableText = "I need the " + KeycardColours[colour] + " keycard!";
            InteractAppendPrice = 1;
        }
    }
    // Explosives set at 10000 go off on the first update after 14000.
    if (_explosivesSet == 1 && MilliSecs() - _explosivesTimer > EXPLOSIVE_FUSE_DELAY) Explode();
    TInteractiveEntity::Update();
    if (Animation) {
        Animation->Update();
        // Closing is the opening motion mirrored: with EndFrame 10, frame 3 shows 7. When it
        // finishes, Frame equals EndFrame and the result is 0, the closed picture.
        Frame = _state == STATE_CLOSING || _state == STATE_CLOSED ? Animation->EndFrame - Animation->Frame
                                                                  : Animation->Frame;
    }
}

void TDoor::Render()
{
    DrawObjectFrame(*this);
    if (_explosivesSet != 1 || !Image) return;
    if (const auto explosives = SharedObjectImage(EXPLOSIVES_IMAGE)) {
        // Centres the charge across the door, with its middle on the bottom edge: a picture 64
        // wide and a charge 16 wide give an offset of 24.
        DrawImage(*explosives, X + static_cast<float>(Image->Width / 2 - explosives->Width / 2),
                  Y + static_cast<float>(Image->Height - explosives->Height / 2), 0);
    }
}

void TDoor::Save(TStream& stream) const
{
    // Load expects this exact order, ending with the interactive record. The state and a burning
    // fuse are not saved.
    stream.WriteByte(static_cast<uint8_t>(_locked));
    stream.WriteByte(static_cast<uint8_t>(_toggleable));
    stream.WriteByte(static_cast<uint8_t>(_alwaysOpen));
    stream.WriteByte(static_cast<uint8_t>(_explodeToOpen));
    stream.WriteFloat(_openDistance);
    WriteMapString(stream, Image ? Image->URL : std::string());
    WriteMapString(stream, _openSoundPath);
    stream.WriteByte(static_cast<uint8_t>(_keyCodeColour));
    TInteractiveEntity::Save(stream);
}

void TDoor::Load(TStream& stream)
{
    _locked = stream.ReadByte();
    _toggleable = stream.ReadByte();
    _alwaysOpen = stream.ReadByte();
    _explodeToOpen = stream.ReadByte();
    _openDistance = stream.ReadFloat();
    const std::string url = ReadMapPath(stream);
    _openSoundPath = ReadMapPath(stream);
    // Colours past the last name read as "no keycard".
    _keyCodeColour = std::min<int32_t>(stream.ReadByte(), NO_KEYCARD);
    // If the path is empty or the picture fails to load, the constructor's door and its collision
    // box remain.
    if (const auto image = url.empty() ? nullptr : LoadINIImage(url)) {
        Image = image;
        SizeCollisionToLeaf();
    }
    TInteractiveEntity::Load(stream);
    // The map editor needs only the stored values, so the animation, sound and fallback box below
    // are skipped.
    if (WorldServices().MapEditorRunning == 1) return;
    if (Image) _openAnimation = Image->FindAnimation("open");
    _openSound = _openSoundPath.empty() ? nullptr : LoadSound(_openSoundPath, 0);
    if (_openAnimation) {
        // PlayAnimation has to come first, as the lines below write to the Animation it sets up.
        PlayAnimation(_openAnimation, 0);
        // Played to its end: a closed door shows the motion's first frame.
        Animation->_animationFrame = Animation->Frame = Animation->EndFrame;
        Animation->Finished = 1;
    }
    // Every door starts shut, even one marked always open; its first updates then swing it open.
    _state = STATE_CLOSED;
    IsSolid = 1;
    // Fallback for a box without area. A picture 128 wide and 48 high gets a strip 16 high
    // starting at 32, along its bottom; one at least as high as it is wide is covered completely.
    if (CollisionBoxWidth == 0 || CollisionBoxHeight == 0) {
        const int width = Image ? Image->Width : 0, height = Image ? Image->Height : 0;
        CollisionBoxX = 0;
        CollisionBoxWidth = width;
        if (height < width) {
            CollisionBoxY = height - 16;
            CollisionBoxHeight = 16;
        } else {
            CollisionBoxY = 0;
            CollisionBoxHeight = height;
        }
        Collision = 0;
    }
}
