/*
 * Runs the life of a pickup: spawned, taken, hidden, and spawned again. On the host, Update looks
 * for touching players while the pickup is there and for a chance to respawn while it is gone.
 * Both outcomes travel as world events, and RecieveWorldEvent turns them into Pickup, Despawn or
 * Respawn. Buying a mounted pickup reaches the same Pickup through Interact. _isSpawned tells
 * whether it can be taken now, while _active holds the result of the spawn roll at load.
 */
#include "game/pickup.h"

#include "engine/geometry.h"
#include "engine/graphics/image.h"
#include "engine/log.h"
#include "engine/sound/sound.h"
#include "game/host_role.h"
#include "game/player.h"
#include "net/network_client.h"
#include "net/world_event.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "world/world_services.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

const std::string PICKUP_IMAGE_FOLDER = "pak::Bin\\Graphics\\Objects\\Pickups\\";
const std::string PICKUP_SOUND_FOLDER = "pak::Bin\\Audio\\SFX\\Objects\\Pickups\\";

using TPickupMedia = std::pair<std::shared_ptr<TImage>, std::shared_ptr<TSound>>;

// Every class loads its picture and sound once; a set whose picture could not be read is
// tried again by the next pickup of the class.
const TPickupMedia& PickupMedia(const std::string& imageFile, const std::string& soundFile)
{
    static std::map<std::pair<std::string, std::string>, TPickupMedia> loaded;
    // References into a std::map stay valid when other entries are added, so the reference
    // returned here can be held.
    TPickupMedia& media = loaded[std::make_pair(imageFile, soundFile)];
    // Just the picture is tested: a sound that failed beside a good picture is not tried again.
    if (!media.first)
        media = TPickupMedia{LoadINIImage(PICKUP_IMAGE_FOLDER + imageFile), LoadSound(PICKUP_SOUND_FOLDER + soundFile, 0)};
    return media;
}

// The position is cut to whole pixels before the box offset is added: X 10.9 with an offset of 4
// gives 14.
int32_t BoxLeft(const TEntity& entity) { return static_cast<int32_t>(entity.X) + entity.CollisionBoxX; }
int32_t BoxTop(const TEntity& entity) { return static_cast<int32_t>(entity.Y) + entity.CollisionBoxY; }

}  // namespace

TPickup::TPickup() : _spawnTimer(MilliSecs())
{
    SetSnapshotStateType(TypeIdOf<TPickupSnapshot>());
    InteractUnableText = "Unavailable";
    ZoneSeperator = 0;
}

void TPickup::UseMedia(const std::string& imageFile, const std::string& soundFile)
{
    const TPickupMedia& media = PickupMedia(imageFile, soundFile);
    Image = media.first;
    _pickupSound = media.second;
    // Without a picture the collision box keeps the size it had.
    if (Image) {
        CollisionBoxWidth = Image->Width;
        CollisionBoxHeight = Image->Height;
    }
}

void TPickup::PlayPickupSoundFor(const TPlayer& player)
{
    if (_pickupSound && player.IsOwnAvatar()) PlaySound(_pickupSound, SOUND_MIN_DISTANCE, SOUND_MAX_DISTANCE);
}

// With a chance of 30, a roll of 29 keeps the pickup and a roll of 30 does not.
bool TPickup::SpawnRollKeeps(int32_t roll, int32_t chance) { return chance == 0 || roll < chance; }

bool TPickup::Touches(const TEntity& player) const
{
    return RectsOverlap(BoxLeft(player), BoxTop(player), player.CollisionBoxWidth, player.CollisionBoxHeight,
                        BoxLeft(*this), BoxTop(*this), CollisionBoxWidth, CollisionBoxHeight) != 0;
}

bool TPickup::InCollisionList(const TPlayer& player) const
{
    // A player who no longer exists locks to null, which never equals the address of a live one,
    // so stale entries are harmless until they are erased.
    return std::any_of(_collisionList.begin(), _collisionList.end(),
                       [&](const std::weak_ptr<TPlayer>& listed) { return listed.lock().get() == &player; });
}

void TPickup::AddToCollisionList(const std::shared_ptr<TPlayer>& player)
{
    if (player && !InCollisionList(*player)) _collisionList.push_back(player);
}

void TPickup::PlaceAt(float x, float y)
{
    // Bob moves Y by relative steps, so the rest position and both counters are reset together.
    // Otherwise the next swing would end away from the rest position.
    X = _originalX = x;
    Y = _originalY = y;
    _moveAmount = 0;
    _moveDirection = 0;
}

void TPickup::InvokePickup(const std::shared_ptr<TPlayer>& player)
{
    auto event = TWorldEvent::Create(WORLD_EVENT_ID_PICKUP, std::static_pointer_cast<TEntity>(shared_from_this()));
    // The id travels as one byte, so it has to lie between 0 and 255 to name the right
    // participant. RecieveWorldEvent reads it back as a byte.
    event->Stream->WriteByte(static_cast<uint8_t>(player->_clientID));
    event->ProcessAndSend();
}

bool TPickup::Pickup(const std::shared_ptr<TPlayer>& player)
{
    if (IsHost()) {
        // The host refuses a pickup that is already gone, which stops a second taker. Other
        // machines do not check and hand the content over as told.
        if (_isSpawned == 0) return false;
        const TTypeId* type = TypeIdOf(*this);
        Log("Player(id:" + std::to_string(player->_clientID) + ") picked up pickup(id:" + std::to_string(UniqueID) +
                ") of Type " + (type ? type->Name() : std::string("TPickup")) + ".",
            3);
        // An instant or mounted pickup stays spawned and can be taken again at once.
        if (_instantRespawn != 1 && _mounted != 1) InvokeDespawn();
    }
    GivePickup(player);
    return true;
}

void TPickup::InvokeDespawn()
{
    TWorldEvent::Create(WORLD_EVENT_ID_DESPAWN, std::static_pointer_cast<TEntity>(shared_from_this()))->ProcessAndSend();
}

void TPickup::Despawn()
{
    if (IsHost()) Log("Despawned pickup(id:" + std::to_string(UniqueID) + ").", 3);
    _isSpawned = 0;
    // The wait counts from the despawn: at the default interval of 60000 the earliest return is
    // just over a minute later.
    _spawnTimer = MilliSecs() + _respawnInterval;
    Visible = 0;
}

void TPickup::InvokeRespawn()
{
    auto event = TWorldEvent::Create(WORLD_EVENT_ID_RESPAWN, std::static_pointer_cast<TEntity>(shared_from_this()));
    // The host does not run Bob, so its Y is still the rest position and not some point of the
    // swing.
    event->Stream->WriteFloat(X);
    event->Stream->WriteFloat(Y);
    event->ProcessAndSend();
}

void TPickup::Respawn(float x, float y)
{
    if (IsHost()) Log("Respawned pickup(id:" + std::to_string(UniqueID) + ").", 3);
    _isSpawned = 1;
    Visible = 1;
    PlaceAt(x, y);
}

int TPickup::CanInteract(const std::shared_ptr<TPlayer>& player)
{
    // Nothing that is not there can be bought.
    if (_isSpawned == 0 || _active == 0) return 0;
    // The player must not be null, because the list check dereferences it. Someone on the
    // collision list has to step off the box first, even to buy.
    return CanPlayerPickup(player) != 0 && !InCollisionList(*player) ? 1 : 0;
}

void TPickup::Interact(const std::shared_ptr<TPlayer>& player)
{
    // When Pickup returns false the base handling is skipped, so nothing is charged for a pickup
    // that was not there.
    if (Pickup(player)) TInteractiveEntity::Interact(player);
}

void TPickup::RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event)
{
    switch (event->ID) {
    case WORLD_EVENT_ID_PICKUP: {
        const auto participant = TNetworkClient::FindByID(event->Stream->ReadByte());
        // If the participant has no avatar here, nothing is given on this machine.
        if (const auto player = AvatarOf(participant.get())) Pickup(player);
        return;
    }
    case WORLD_EVENT_ID_RESPAWN: {
        // Read into locals because C++ does not fix the order in which call arguments are
        // evaluated; reading inside the call could swap x and y.
        const float x = event->Stream->ReadFloat();
        const float y = event->Stream->ReadFloat();
        Respawn(x, y);
        return;
    }
    case WORLD_EVENT_ID_DESPAWN:
        Despawn();
        return;
    default:
        TInteractiveEntity::RecieveWorldEvent(event);
    }
}

void TPickup::TouchTest()
{
    // One flag serves every player: a player who does not count lets the next touch count.
    PlayerList.ForEach([&](const std::shared_ptr<TPlayer>& player) {
        const bool counts = CanPlayerPickup(player) != 0 && Touches(*player) && !InCollisionList(*player);
        if (!counts) {
            _touchingLastFrame = 0;
            return;
        }
        if (_touchingLastFrame == 0) {
            // Sent when a touch begins. While a lone player stays on the box the flag remains 1
            // and no further event goes out.
            InvokePickup(player);
            _touchingLastFrame = 1;
        }
    });
}

void TPickup::RespawnWhenUnseen()
{
    // Instant pickups are left out, since taking one does not despawn it. The timer must have been
    // passed, not just reached.
    if (_canRespawn != 1 || MilliSecs() <= _spawnTimer || _instantRespawn != 0) return;
    bool seen = false;
    // One player who can see the spot is enough to hold the respawn back, and it is tried again on
    // the next update. With no players at all, nothing holds it back.
    PlayerList.ForEach([&](const std::shared_ptr<TPlayer>& player) { seen = seen || OnPlayerScreen(player.get(), 0); });
    if (!seen) InvokeRespawn();
}

void TPickup::ForgetPlayersOffTheBox()
{
    // Drops players who have left the box, and those who no longer exist, so that the first group
    // may take the pickup when they return.
    std::erase_if(_collisionList, [&](const std::weak_ptr<TPlayer>& listed) {
        const auto player = listed.lock();
        return !player || !Touches(*player);
    });
}

void TPickup::Bob()
{
    Y += _moveDirection == 1 ? _moveVelocity : -_moveVelocity;
    // The direction turns on the 41st step with the default limit of 40, so at 0.25 a step the
    // pickup swings 10.25 pixels up and the same distance down.
    if (++_moveAmount > _maxMoveAmount) {
        _moveAmount = 0;
        _moveDirection = _moveDirection == 1 ? 0 : 1;
    }
}

void TPickup::Update()
{
    // A floor pickup is taken by touch, so the interact key is switched off for it on each update.
    // A mounted one keeps its own setting.
    if (_mounted == 0) Interactable = 0;
    if (IsHost()) {
        if (_isSpawned == 1 && _mounted == 0) TouchTest();
        if (_isSpawned == 0) RespawnWhenUnseen();
    }
    ForgetPlayersOffTheBox();
    // Bobbing is for show and is left out on the host, whose touch tests and respawn position
    // therefore use an unmoving Y.
    if (!IsHost() && _mounted == 0) Bob();
    TInteractiveEntity::Update();
}

void TPickup::Render()
{
    if (!Image) return;
    TGraphicsDevice& device = CurrentGraphics();
    device.SetRotation(0);
    if (_mounted == 0) {
        // The shadow stays on the floor and shrinks as the pickup rises.
        const int32_t steps = _moveDirection == 0 ? _moveAmount : _maxMoveAmount - _moveAmount;
        // At 40 steps the scale is 1 - 0.32 = 0.68. On the way down the steps count back towards
        // 0, so the shadow grows again.
        const float scale = 1 - 0.008f * static_cast<float>(steps);
        const float width = static_cast<float>(Image->Width), height = static_cast<float>(Image->Height);
        device.SetColor(0, 0, 0);
        device.SetAlpha(0.5f);
        device.SetScale(scale, scale);
        // Shifts the shrunken shadow to keep it centred: a 32 pixel image at scale 0.68 moves by
        // 16 - 10.88 = 5.12 pixels.
        Image->Draw(_originalX + width / 2 - width * scale / 2, _originalY + height / 2 - height * scale / 2, Frame);
    }
    // Undoes the shadow's black, half-transparent and scaled drawing state before the pickup
    // itself is drawn.
    device.SetColor(255, 255, 255);
    device.SetAlpha(1);
    device.SetScale(1, 1);
    Image->Draw(X, Y, Frame);
}

void TPickup::Save(TStream& stream) const
{
    // Load reads these fields back in the same order and widths, so a change here has to be made
    // there too.
    stream.WriteInt(_respawnInterval);
    stream.WriteByte(static_cast<uint8_t>(_instantRespawn));
    stream.WriteByte(static_cast<uint8_t>(_isSpawned));
    stream.WriteInt(_spawnChance);
    stream.WriteByte(static_cast<uint8_t>(_active));
    stream.WriteByte(static_cast<uint8_t>(_mounted));
    TInteractiveEntity::Save(stream);
}

void TPickup::Load(TStream& stream)
{
    _respawnInterval = stream.ReadInt();
    _instantRespawn = stream.ReadByte();
    _isSpawned = stream.ReadByte();
    _spawnChance = stream.ReadInt();
    _active = stream.ReadByte();
    _mounted = stream.ReadByte();
    TInteractiveEntity::Load(stream);
    // Taken after the base record is read, so the rest position follows the loaded X and Y and not
    // the constructor's.
    _originalX = X;
    _originalY = Y;
    // The host's roll replaces the _active byte just read; any other machine keeps the value from
    // the record.
    if (IsHost()) _active = SpawnRollKeeps(Rand(0, 100), _spawnChance) ? 1 : 0;
    // A pickup that lost its roll is hidden and disabled in play, but the map editor still shows
    // it so that it can be edited.
    if (_active == 0 && WorldServices().MapEditorRunning != 1) {
        Enabled = 0;
        Visible = 0;
    }
}
