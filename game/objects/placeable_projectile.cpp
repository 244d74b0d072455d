/*
 * Runs a placed charge from its placement to its explosion. While the beam is being measured, each
 * update lengthens it by one step and then looks for someone crossing it. A crossing becomes a
 * world event, and handling that event causes the blast, the damage and the chain to nearby
 * charges. The geometry depends on Direction: 0 points down, 6 left, 7 right, and any other value
 * is treated as up. Save and Load carry the weapon, its owner and the firer as a name and ids,
 * which Load turns back into objects.
 */
#include "game/objects/placeable_projectile.h"

#include "engine/game_ini_file.h"
#include "engine/geometry.h"
#include "engine/graphics/image.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/player.h"
#include "game/wire_text.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/world_event.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "world/camera.h"
#include "world/directions.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/map_format.h"
#include "world/map_functions.h"
#include "world/objects/decal.h"
#include "world/weapons/weapon.h"
#include "world/world_services.h"

#include <cmath>

namespace {

void HandleOf(const TImage* image, float& x, float& y)
{
    x = image && image->_image ? image->_image->HandleX : 0.0f;
    y = image && image->_image ? image->_image->HandleY : 0.0f;
}

// The far edges are exclusive: with a map width of 640, x = 639.5 is on the map and x = 640 is off
// it. Without a map nothing counts as off.
bool OffMap(float x, float y)
{
    const TMap* map = CurrentMap.get();
    if (!map) return false;
    return x < 0 || y < 0 || x >= static_cast<float>(GetMapWidth(*map, 1)) ||
           y >= static_cast<float>(GetMapHeight(*map, 1));
}

// Whether a 1 x 1 probe meets a wall on the layer; off the map counts as a wall.
bool WallAt(float x, float y, int layer)
{
    TMap* map = CurrentMap.get();
    if (!map) return false;
    if (OffMap(x, y)) return true;
    return !map->RectCollide(x, y, 1, 1, layer, 0, 1).empty();
}

bool IsTargetKind(const TEntity& entity)
{
    const auto& isZombie = WorldServices().IsZombie;
    // The zombie test is a hook that may be unset; then only players are targets.
    return dynamic_cast<const TPlayer*>(&entity) || (isZombie && isZombie(entity));
}

}  // namespace

TPlaceableProjectile::TPlaceableProjectile()
{
    ForceRender = 1;
    SetSnapshotStateType(TypeIdOf<TPlaceableProjectileSnapshot>());
}

void TPlaceableProjectile::BeamColour(int32_t clientID, int& red, int& green, int& blue)
{
    static constexpr int COLOURS[4][3] = {{214, 65, 33}, {51, 153, 236}, {132, 223, 64}, {255, 225, 53}};
    // Red is set first and stays for any id outside 0 to 3, which would otherwise index past the
    // table.
    red = 255, green = 0, blue = 0;
    if (clientID < 0 || clientID > 3) return;
    red = COLOURS[clientID][0], green = COLOURS[clientID][1], blue = COLOURS[clientID][2];
}

// A charge without a weapon counts as having no wire, so it grows no beam, draws none and is
// passed over by TripNeighbours.
bool TPlaceableProjectile::HasTripWire() const { return _weapon && _weapon->Placeable_Use_Laser_Trip_Wire == 1; }

void TPlaceableProjectile::Initialize()
{
    // Other machines take Direction and Frame from the record in Load.
    if (!IsHost()) return;
    Direction = AngleToDir4(static_cast<float>(static_cast<int>(Angle)));
    // The animation is looked up by the direction's name; when the image has none of that name,
    // Frame keeps its value.
    const auto animation = Image ? Image->FindAnimation(DirectionNames[static_cast<std::size_t>(Direction)]) : nullptr;
    if (animation) Frame = animation->StartFrame;
}

// The start lies 4 units inside the image's edge on the side the beam leaves from, worked out from
// the top left corner and then shifted by the image's handle. For Direction 7, a 16 x 16 image
// with handle 8, 8 at X 100, Y 100 and length 30, x1 is 104 and x2 is 134 at y 108; after the
// shift the beam runs from 96 to 126 at y 100.
void TPlaceableProjectile::GetBeamPosition(float& x1, float& y1, float& x2, float& y2, int length, int offset) const
{
    if (length == -1) length = _beamLength;
    if (offset == -1) offset = 0;
    const int w = Image ? Image->Width : 0, h = Image ? Image->Height : 0;
    const auto len = static_cast<float>(length), off = static_cast<float>(offset);
    switch (Direction) {
    case 6: x1 = X + static_cast<float>(w - 4) - off, y1 = Y + static_cast<float>(h / 2), x2 = x1 - len, y2 = y1; break;
    case 7: x1 = X + 4 + off, y1 = Y + static_cast<float>(h / 2), x2 = x1 + len, y2 = y1; break;
    case 0: x1 = X + static_cast<float>(w / 2), y1 = Y + 4 + off, x2 = x1, y2 = y1 + len; break;
    default: x1 = X + static_cast<float>(w / 2), y1 = Y + static_cast<float>(h - 4) - off, x2 = x1, y2 = y1 - len; break;
    }
    float handleX, handleY;
    HandleOf(Image.get(), handleX, handleY);
    x1 -= handleX, x2 -= handleX, y1 -= handleY, y2 -= handleY;
}

void TPlaceableProjectile::GetBeamBox(float& x, float& y, float& w, float& h) const
{
    float x1, y1, x2, y2;
    GetBeamPosition(x1, y1, x2, y2);
    x = std::min(x1, x2), y = std::min(y1, y2);
    w = std::abs(x2 - x1), h = std::abs(y2 - y1);
    // A straight beam has no extent across its direction, and a new one has none along it either.
    // One unit gives the collision query an area to test.
    if (w == 0) w = 1.0f;
    if (h == 0) h = 1.0f;
}

int TPlaceableProjectile::IsColliding(float x, float y) const
{
    const int w = Image ? Image->Width : 0, h = Image ? Image->Height : 0;
    // Takes (x, y) as the mine's centre and moves the probe to the side opposite the beam. With a
    // 16 x 16 image, Direction 6 probes 7 to the right and Direction 0 probes 8 above.
    switch (Direction) {
    case 6: x += static_cast<float>(w / 2 - 1); break;
    case 7: x -= static_cast<float>(w / 2 - 1); break;
    case 0: y -= static_cast<float>(h / 2); break;
    default: y += static_cast<float>(h / 2); break;
    }
    return WallAt(x, y, LayerIndex) ? 1 : 0;
}

void TPlaceableProjectile::MoveOutOfCollision()
{
    float x = X, y = Y;
    // Each try is measured from the original X and Y, so the distances are 1, 2, 3 and so on, not
    // a growing sum. At Angle 0 x stays and y drops by one per step. X and Y are written only once
    // a free place is found; if the map ends first, the charge stays where it was.
    for (int step = 1; IsColliding(x, y) != 0; ++step) {
        x = X + Sin(Angle) * static_cast<float>(step);
        y = Y - Cos(Angle) * static_cast<float>(step);
        // Past the map's edge there is nothing to step out to.
        if (OffMap(x, y)) return;
    }
    X = x, Y = y;
}

// One growth step: probes the end at the next length, takes that length, and on meeting a wall
// shrinks back to the last free place. If the end is blocked from length 20 on, 6, 12 and 18 pass,
// 24 is blocked, and the beam shrinks one unit at a time to 19.
void TPlaceableProjectile::GrowBeam()
{
    float sx, sy, ex, ey;
    GetBeamPosition(sx, sy, ex, ey, static_cast<int>(static_cast<float>(_beamLength) + BEAM_LENGTH_INCREMENT));
    bool endBlocked = WallAt(ex, ey, LayerIndex);
    // A beam that starts inside the wall must first leave it before walls stop it.
    if (WallAt(sx, sy, LayerIndex) && _initialBeamCollision == 0) {
        // Once the end has come out of the wall this flag stays 1, and the next wall stops the
        // beam although its start is still inside the first one.
        if (!endBlocked) _initialBeamCollision = 1;
        endBlocked = false;
        // Off the map the beam has nowhere further to grow.
        if (OffMap(ex, ey)) endBlocked = true;
    }
    _beamLength = static_cast<int>(static_cast<float>(_beamLength) + BEAM_LENGTH_INCREMENT);
    if (!endBlocked) return;
    // Update stops calling GrowBeam while this is 0, so the measured length stays fixed even if
    // the walls change later.
    _calculatingBeam = 0;
    // With no free place along the whole beam, the length ends at 0.
    while (_beamLength > 0) {
        GetBeamPosition(sx, sy, ex, ey);
        if (!WallAt(ex, ey, LayerIndex)) break;
        --_beamLength;
    }
}

void TPlaceableProjectile::TestTrip()
{
    TMap* map = CurrentMap.get();
    if (!map || _tripped == 1) return;
    float x, y, w, h;
    GetBeamBox(x, y, w, h);
    const TGameState* state = CurrentGameState();
    const bool versus = state && state->_isPVP == 1;
    const auto& isZombie = WorldServices().IsZombie;
    for (const auto& owner : map->RectCollide(x, y, w, h, LayerIndex, 1, 0)) {
        const auto* entity = dynamic_cast<const TEntity*>(owner.get());
        if (!entity) continue;
        const auto* player = dynamic_cast<const TPlayer*>(entity);
        // A player trips the beam only in a versus game and only with a different client id from
        // the charge's, so the owner can walk through it. A zombie trips it in any mode.
        const bool trips = player ? versus && player->_clientID != _clientID : isZombie && isZombie(*entity);
        if (!trips) continue;
        InvokeOnTripped();
        return;
    }
}

void TPlaceableProjectile::Update()
{
    if (HasTripWire()) {
        if (_calculatingBeam == 1) GrowBeam();
        TestTrip();
        // Handling the trip can dispose this charge, and a disposed one must not go on into the
        // base update.
        if (Disposed) return;
    }
    TNetworkEntity::Update();
}

void TPlaceableProjectile::InvokeOnTripped()
{
    if (_tripped == 1) return;
    TWorldEvent::Create(WORLD_EVENT_ID_TRIPPED, std::static_pointer_cast<TEntity>(shared_from_this()))->ProcessAndSend();
    // TestTrip runs at each update, so without this flag a charge that stays in place would
    // announce the same crossing again and again.
    _tripped = 1;
}

void TPlaceableProjectile::RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event)
{
    if (event->ID == WORLD_EVENT_ID_TRIPPED) OnTripped();
    TNetworkEntity::RecieveWorldEvent(event);
}

void TPlaceableProjectile::OnTripped()
{
    // Two machines may announce the same crossing; the second event then finds the charge disposed
    // and does nothing.
    if (Disposed || !_weapon) return;
    // Set before TripNeighbours, because a neighbour that explodes searches around itself and
    // finds this charge. InvokeOnTripped then returns at once, and the two do not keep setting
    // each other off.
    _tripped = 1;
    const auto weapon = _weapon;
    // Case does not matter, so "Explode" works too. Any other event leaves the charge standing
    // with _tripped at 1.
    if (ToLower(weapon->Placeable_Laser_Trip_Wire_Event) != "explode") return;
    SpawnExplosion(*weapon);
    DamageAround(weapon);
    TripNeighbours(weapon);
    // Every machine explodes its own copy, so none needs to hear of the disposal.
    _broadcastDispose = 0;
    Dispose();
}

void TPlaceableProjectile::SpawnExplosion(const TWeapon& weapon)
{
    // What follows is only pictures, sound and camera shake; DamageAround works without it.
    if (OnServer()) return;
    const int layer = LayerIndex + 1;
    auto blast = [&](const std::shared_ptr<TImage>& image, float x, float y) {
        auto decal = NewEntity<TDecal>();
        decal->Image = image;
        decal->X = x, decal->Y = y;
        decal->LayerIndex = layer;
        decal->_defaultAnimation = image ? image->FindAnimation("explode") : nullptr;
        decal->_destroyOnAnimationEnd = 1;
        decal->_playSound = weapon.Sounds_Explode;
        return decal;
    };
    blast(weapon.Explosion_Image_Large, X, Y);
    const int count = Rand(weapon.Explosion_Small_Spawn_Min, weapon.Explosion_Small_Spawn_Max);
    for (int i = 0; i < count; ++i) {
        const float a = static_cast<float>(Rnd(0, 360));
        // The distance is half of a random value between the two radii: with 40 and 100 the small
        // blasts lie 20 to 50 units from the charge.
        const float r = static_cast<float>(Rnd(weapon.Explosion_Radius_Min, weapon.Explosion_Radius_Max)) / 2.0f;
        blast(weapon.Explosion_Image_Small, X - Sin(a) * r, Y + Cos(a) * r)->_delay =
            Rand(static_cast<int32_t>(weapon.Explosion_Small_Delay_Min), static_cast<int32_t>(weapon.Explosion_Small_Delay_Max));
    }
    ShakeCamera(5, 500);
}

void TPlaceableProjectile::DamageAround(const std::shared_ptr<TWeapon>& weapon)
{
    const auto firer = _firer.lock();
    const bool firerIsPlayer = firer && dynamic_cast<const TPlayer*>(firer.get());
    // When the firer is gone or is not a player, players are hurt whatever the friendly fire
    // setting says.
    const bool spareePlayers = firerIsPlayer && NetworkConfig().Game_FriendlyFire == 0;
    const float cx = static_cast<float>(static_cast<int>(X)), cy = static_cast<float>(static_cast<int>(Y));
    for (const auto& entity : EntityList.ToVector()) {
        if (entity == firer || !IsTargetKind(*entity) || entity->Enabled == 0 || entity->Visible == 0) continue;
        if (spareePlayers && dynamic_cast<const TPlayer*>(entity.get())) continue;
        // The distance is taken to the middle of the bounding box, not to the entity's position: X
        // 50 with a box at 4 and 24 wide gives 66.
        const float tx = entity->X + static_cast<float>(entity->BoundingBoxX) + static_cast<float>(entity->BoundingBoxWidth) / 2;
        const float ty = entity->Y + static_cast<float>(entity->BoundingBoxY) + static_cast<float>(entity->BoundingBoxHeight) / 2;
        // Anything nearer than the radius takes the full _damage, with no falloff; a target
        // exactly at the radius is spared.
        if (DistanceBetweenPoints(cx, cy, tx, ty) >= weapon->Explosion_Radius_Max) continue;
        entity->HitByExplosionDamage(_damage, AngleBetweenPoints(cx, cy, tx, ty), weapon);
    }
}

void TPlaceableProjectile::TripNeighbours(const std::shared_ptr<TWeapon>& weapon)
{
    std::vector<Ref<TEntity>> chained;
    for (const auto& entity : EntityList.ToVector()) {
        auto* other = dynamic_cast<TPlaceableProjectile*>(entity.get());
        if (!other || other == this || !other->HasTripWire() || other->Enabled == 0 || other->Visible == 0) continue;
        // Chaining reaches half as far as damage: with Explosion_Radius_Max 100, a charge 49 away
        // is set off and one 50 away is not.
        if (DistanceBetweenPoints(X, Y, other->X, other->Y) >= weapon->Explosion_Radius_Max / 2.0f) continue;
        chained.push_back(entity);
        // Every machine gets here when the charge explodes, so leaving the announcement to the
        // host avoids one event per machine for each neighbour. The list is still built everywhere
        // for the game state, and may be empty.
        if (IsHost()) other->InvokeOnTripped();
    }
    if (TGameState* state = CurrentGameState()) state->OnProjectileDaisyChain(weapon, chained);
}

// Order and widths must match Load, with the base record last. Single bytes hold 0 to 255, so a
// _clientID of -1 is written as 255, which BeamColour also shows as red.
void TPlaceableProjectile::Save(TStream& stream) const
{
    WriteMapString(stream, Image ? Image->URL : "");
    stream.WriteByte(static_cast<uint8_t>(Frame));
    stream.WriteFloat(Angle);
    stream.WriteByte(static_cast<uint8_t>(Direction));
    WriteByteText(stream, _weapon ? _weapon->Settings_Name : "");
    const auto* owner = _weapon ? dynamic_cast<const TNetworkClient*>(_weapon->Owner.get()) : nullptr;
    stream.WriteByte(owner ? static_cast<uint8_t>(owner->_id) : NO_OWNER_ID);
    stream.WriteByte(static_cast<uint8_t>(_clientID));
    // The firer's id as a whole int: dynamic ids outgrow a short.
    const auto firer = _firer.lock();
    stream.WriteInt(firer ? firer->UniqueID : 0);
    stream.WriteFloat(_damage);
    TNetworkEntity::Save(stream);
}

void TPlaceableProjectile::Load(TStream& stream)
{
    const std::string url = ReadMapString(stream);
    Frame = stream.ReadByte();
    Angle = stream.ReadFloat();
    // Read into a local first, so that an unsuitable value is dropped while the fields after it
    // still line up.
    const int32_t direction = stream.ReadByte();
    // Only the four straight facings have a beam.
    if (direction == 0 || direction == 3 || direction == 6 || direction == 7) Direction = direction;
    const std::string weaponName = ReadByteText(stream);
    const int32_t ownerID = stream.ReadByte();
    _clientID = stream.ReadByte();
    const int32_t firerID = stream.ReadInt();
    _damage = stream.ReadFloat();
    TNetworkEntity::Load(stream);
    if (!url.empty()) {
        Image = LoadImage(url, -1);
        // GetBeamPosition subtracts the handle, so it must be centred here just as DeployPlaceable
        // does, or the beam would sit elsewhere on this machine.
        if (Image) MidHandleImage(*Image);
    }
    const auto definition = TWeapon::GetByName(weaponName);
    // Each charge needs its own copy because Owner is set on it; on the shared definition, the
    // last charge loaded would change the owner for all.
    _weapon = definition ? definition->Copy() : nullptr;
    if (_weapon) {
        _weapon->Owner = TNetworkClient::FindByID(ownerID);
    } else if (!_missingWeaponLogged) {
        _missingWeaponLogged = true;
        Log("Placed charge " + std::to_string(UniqueID) + " has no weapon named \"" + weaponName + "\"; it stays inert.", 1);
    }
    // If no entity is found for the id, DamageAround has no firer to leave out and does not spare
    // players.
    _firer = EntityByUID(firerID);
}
