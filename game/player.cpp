/*
 * Sets up, records, restores and tears down a participant's avatar, and applies the packets its
 * owner sends. Initialize joins the shared lists, picks images and sets health and armour, and on
 * the host also hands out weapons. Load fills an instance from a record in the order Save wrote
 * it, running Initialize first if no head image is set. Dispose undoes the list membership. The
 * owner is not stored as the source of truth but found by _clientID, so that number must be right
 * before anything depends on the owner.
 */
#include "game/player.h"

#include "engine/graphics/image.h"
#include "engine/log.h"
#include "game/buffs.h"
#include "game/host_role.h"
#include "game/object_hooks.h"
#include "game/player_actor_hooks.h"
#include "game/player_media.h"
#include "game/profile_services.h"
#include "game/wire_text.h"
#include "net/network.h"
#include "net/network_client.h"
#include "platform/clock.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "world/camera.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/directions.h"
#include "world/map_format.h"
#include "world/map_functions.h"
#include "world/weapons/weapon.h"

#include <cmath>

std::string TPlayer::StartingWeaponName = "Pistol";
std::string TPlayer::StartingWeaponModifierName;

TObjectList<TPlayer> PlayerList;

// Joining the lists waits for Initialize, because shared_from_this does not work until a
// shared_ptr owns the object.
TPlayer::TPlayer()
{
    EditorEnabled = 0;
    EditorName = "Local-Only Player";
    // One clock reading starts all the timers together, so none of them begins with a huge elapsed
    // time counted from zero.
    const int64_t now = MilliSecs();
    _spawnTimer = now;
    _fireIntervalTimer = now;
    _muzzleFlashTimer = now;
    _reloadTimer = now;
    _timeSinceLastInputSend = now;
    _lastMessageTimer = now;
    SetSnapshotStateType(TypeIdOf<TPlayerSnapshot>());
    Collision = 0;
    // Offsets from X and Y: the collision box spans 26 to 36 across and 43 to 57 down, inside the
    // bounding box of 19 to 44 and 19 to 58.
    CollisionBoxX = 26;
    CollisionBoxY = 43;
    CollisionBoxWidth = 10;
    CollisionBoxHeight = 14;
    LayerIndex = 2;
    IsSolid = 1;
    BoundingBoxX = 19;
    BoundingBoxY = 19;
    BoundingBoxWidth = 25;
    BoundingBoxHeight = 39;
    InProjectileTargetList = 1;
}

// The Contains checks make a repeated Initialize harmless: the player is never entered twice. The
// object must already be owned by a shared_ptr.
void TPlayer::JoinPlayerLists()
{
    auto self = std::static_pointer_cast<TPlayer>(shared_from_this());
    if (!PlayerList.Contains(this)) PlayerList.AddLast(self);
    if (!HitTargetList.Contains(this)) HitTargetList.AddLast(self);
}

// Looked up afresh on each call, so the answer follows _clientID and can turn null once the
// participant is gone.
std::shared_ptr<TNetworkClient> TPlayer::Owner() const { return TNetworkClient::FindByID(_clientID); }

TRankPerks TPlayer::OwnerPerks() const { return RankPerksOf(Owner().get()); }

bool TPlayer::IsOwnAvatar() const
{
    if (IsHost()) return false;
    const auto& local = CurrentNetwork().LocalClient;
    return local && local->_id == _clientID;
}

std::shared_ptr<TPlayer> AvatarOf(const TNetworkClient* participant)
{
    return participant ? std::dynamic_pointer_cast<TPlayer>(participant->_player) : nullptr;
}

void TPlayer::ChooseAvatarImages()
{
    const TPlayerMedia& media = LoadPlayerMedia();
    const int32_t count = static_cast<int32_t>(media.Heads.size());
    // Wraps any id, negative ones too, into 0 to count - 1. With 4 heads, id 6 gives 2, and id -1
    // gives -1, then 3. Heads must not be empty, and Legs and Gibs need an entry for each head,
    // since one index serves all three.
    const std::size_t avatar = static_cast<std::size_t>(((_clientID % count) + count) % count);
    _headImage = media.Heads[avatar];
    _legsImage = media.Legs[avatar];
    _gibsImage = media.Gibs[avatar];
    Image = _headImage;
    // Entries follow the order of DirectionNames, so a facing can index them directly; without a
    // legs image they are all cleared to null.
    for (std::size_t i = 0; i < _legsImage_WalkAnimations.size(); ++i)
        _legsImage_WalkAnimations[i] = _legsImage ? _legsImage->FindAnimation("walk_" + DirectionNames[i]) : nullptr;
}

void TPlayer::Initialize()
{
    JoinPlayerLists();
    ChooseAvatarImages();
    const TRankPerks perks = OwnerPerks();
    if (IsHost()) {
        // The starting weapon goes in first, so the loadout's choice is applied on top of it.
        RestoreStartingWeapon();
        if (const auto loadout = ProfileLoadoutOf(Owner().get())) {
            const auto starting = loadout->Weapon;
            if (starting) ChangeWeapon(starting->Settings_Name, 0);
            if (loadout->Modifier)
                ChangeWeaponModifier(loadout->Modifier->Settings_Modifier_Name,
                                     starting ? starting->Settings_Slot : 0);
        }
        BuildActiveWeapon();
    }
    // The limits are set before the early return below, so a copy made from a record gets them
    // too. A health modifier of 1.2 gives 120.
    _maxHealth = 100.0f * perks.HealthModifier;
    _maxArmour = 100.0f;
    // A client's copy made from the host's record keeps the record's health and armour.
    if (_recordLoaded) return;
    _health = _maxHealth;
    const auto loadout = ProfileLoadoutOf(Owner().get());
    // The loadout's armour is a fraction of 100: 0.5 gives 50, and no loadout gives 0 rather than
    // the field's default of 100.
    _armour = 100.0f * (loadout ? loadout->Armour : 0.0f);
}

void TPlayer::RestoreStartingWeapon()
{
    const auto starting = TWeapon::GetByName(StartingWeaponName);
    // The slot is used as an array index below, so an unknown weapon or a slot outside 0 to 5 ends
    // here.
    if (!starting || starting->Settings_Slot < 0 || starting->Settings_Slot >= WEAPON_SLOT_COUNT) return;
    if (_weaponSlots[static_cast<std::size_t>(starting->Settings_Slot)]) return;
    ChangeWeapon(StartingWeaponName, 0);
    ChangeWeaponModifier(StartingWeaponModifierName, 0);
    ChangeWeaponSlot(starting->Settings_Slot);
}

// Load reads these fields in exactly this order, so a change here needs the same change there. The
// id takes one byte, so only 0 to 255 comes back unchanged.
void TPlayer::Save(TStream& stream) const
{
    stream.WriteByte(static_cast<uint8_t>(_direction));
    stream.WriteFloat(_health);
    stream.WriteFloat(_armour);
    stream.WriteByte(static_cast<uint8_t>(_clientID));
    stream.WriteByte(static_cast<uint8_t>(_readingMessageBox));
    stream.WriteByte(static_cast<uint8_t>(_typingMessage));
    stream.WriteByte(static_cast<uint8_t>(_reloadingState));
    for (std::size_t slot = 0; slot < _weaponSlots.size(); ++slot) {
        // An empty name marks an empty slot, so each slot always takes two strings and one
        // integer, and the reader needs no count.
        WriteMapString(stream, _weaponSlots[slot] ? _weaponSlots[slot]->Settings_Name : std::string());
        WriteMapString(stream, _weaponModifiersSlots[slot] ? _weaponModifiersSlots[slot]->Settings_Name : std::string());
        stream.WriteInt(_weaponAmmoSlots[slot]);
    }
    stream.WriteByte(static_cast<uint8_t>(_activeWeaponSlot));
    TNetworkEntity::Save(stream);
}

void TPlayer::Load(TStream& stream)
{
    // A fresh instance made from a peer's record picks its images first; the record's health
    // and armour then stand (Initialize would put back the defaults over them).
    if (!_headImage) Initialize();
    _direction = stream.ReadByte();
    _health = stream.ReadFloat();
    _armour = stream.ReadFloat();
    _clientID = stream.ReadByte();
    _readingMessageBox = stream.ReadByte();
    _typingMessage = stream.ReadByte();
    _reloadingState = stream.ReadByte();
    // Set after the Initialize call above, whose defaults the reads have replaced; a later
    // Initialize then keeps the record's health and armour.
    _recordLoaded = true;
    for (std::size_t slot = 0; slot < _weaponSlots.size(); ++slot) {
        const std::string weapon = ReadMapString(stream);
        const std::string modifier = ReadMapString(stream);
        _weaponSlots[slot] = weapon.empty() ? nullptr : TWeapon::GetByName(weapon);
        _weaponModifiersSlots[slot] = modifier.empty() ? nullptr : TWeapon::GetModifierByName(modifier);
        _weaponAmmoSlots[slot] = stream.ReadInt();
    }
    // Kept aside until the slots are filled and the base record is read; only then does
    // ChangeWeaponSlot apply it.
    const int32_t active = stream.ReadByte();
    // An avatar the host tells of has spawned, whether its spawn packet came or not: a player
    // who joined after the spawn timeslot hears only of the avatars already there, and a dead
    // team's countdown counts their owners.
    if (const auto owner = Owner()) {
        owner->_player = std::static_pointer_cast<TEntity>(shared_from_this());
        owner->_hasSpawned = 1;
        _client = owner;
    }
    TNetworkEntity::Load(stream);
    ChangeWeaponSlot(active);
    if (!GetCameraTarget()) SetCameraTarget(std::static_pointer_cast<TEntity>(shared_from_this()));
    // Chosen again because any earlier choice may have used the _clientID from before this record
    // was read.
    ChooseAvatarImages();
}

void TPlayer::SaveState(TStream& stream) const
{
    TNetworkEntity::SaveState(stream);
    WriteByteText(stream, StartingWeaponName);
}

void TPlayer::LoadState(TStream& stream)
{
    TNetworkEntity::LoadState(stream);
    // The name is static, so loading it through one player changes it for all of them.
    StartingWeaponName = ReadByteText(stream);
}

void TPlayer::Dispose()
{
    if (IsHost()) {
        // The hook may still be empty, so it is tested before the call.
        if (const auto& disposeTurrets = PlayerActorHooks().DisposeTurretsOf) disposeTurrets(_clientID);
        // Not when the map goes as a whole: its pickups go with it.
        if (_broadcastDispose == 1) ReturnHeldPickups(*this);
    } else {
        StopFiring();
    }
    PlayerList.Remove(this);
    HitTargetList.Remove(this);
    TNetworkEntity::Dispose();
}

void TPlayer::RequestMovement(float x, float y, int32_t layer)
{
    X = x;
    Y = y;
    LayerIndex = layer;
}

void TPlayer::TeleportTo(float x, float y, int32_t layer, int32_t direction, int32_t)
{
    // Goes through the virtual RequestMovement, so an override of that handles teleports too.
    RequestMovement(x, y, layer);
    _direction = direction;
}

namespace {

// Whether the player's collision box at (x, y) lies inside the current map.
bool PlayerBoxInsideMap(const TPlayer& player, float x, float y)
{
    // Comes before the check for a map, so NaN and infinity are refused even when no map is
    // loaded.
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    const TMap* map = CurrentMap.get();
    if (!map) return true;
    const float width = static_cast<float>(GetMapWidth(*map, 1));
    const float height = static_cast<float>(GetMapHeight(*map, 1));
    // The box is tested, not the player's origin: x may go down to -26, where the left edge is 0,
    // and on a map 640 wide up to 604, since 604 + 26 + 10 = 640.
    const float left = x + static_cast<float>(player.CollisionBoxX);
    const float top = y + static_cast<float>(player.CollisionBoxY);
    return left >= 0 && top >= 0 && left + static_cast<float>(player.CollisionBoxWidth) <= width &&
           top + static_cast<float>(player.CollisionBoxHeight) <= height;
}

}  // namespace

void TPlayer::ApplyInputPacket(TStream& in)
{
    // The whole packet is read before it is judged, so a dropped one still leaves the stream at
    // its end and the earlier inputs and position in place.
    const uint8_t inputs = in.ReadByte();
    const float x = in.ReadFloat();
    const float y = in.ReadFloat();
    const int32_t direction = in.ReadByte();
    in.ReadInt();  // the sender's time is not used
    if (direction > 7 || !PlayerBoxInsideMap(*this, x, y)) {
        Log("Dropped player input of client " + std::to_string(_clientID) + ": position or facing out of range.", 2);
        return;
    }
    // Each flag is written every time, so a clear bit releases its key. A value of 21 is 16 + 4 +
    // 1: fire, up and left are down, the rest are up.
    _leftDown = (inputs & 1) ? 1 : 0;
    _rightDown = (inputs & 2) ? 1 : 0;
    _upDown = (inputs & 4) ? 1 : 0;
    _downDown = (inputs & 8) ? 1 : 0;
    _fireDown = (inputs & 16) ? 1 : 0;
    _interactDown = (inputs & 32) ? 1 : 0;
    _strafeDown = (inputs & 64) ? 1 : 0;
    X = x;
    Y = y;
    _direction = direction;
}

void TPlayer::ApplyStatePacket(TStream& in)
{
    // Any nonzero byte is stored as 1, so the flags hold just 0 or 1 whatever the sender wrote.
    _readingMessageBox = in.ReadByte() ? 1 : 0;
    _typingMessage = in.ReadByte() ? 1 : 0;
    _reloadingState = in.ReadByte() ? 1 : 0;
}
