/*
 * Damages the targets inside an area at intervals and covers it with flames. _range chooses the
 * shape: -1 is a rectangle the size of the zone's box, a positive value is a circle whose current
 * radius, _realRange, grows in Update and is what Contains and SpawnFlames measure by. Update
 * works in a fixed order: growth, the host's lifetime check, damage when the interval has passed,
 * then flames on clients. Damage and flames both need the weapon, so Update tests it before
 * calling either.
 */
#include "game/objects/damage_zone.h"

#include "engine/game_ini_file.h"
#include "engine/geometry.h"
#include "engine/graphics/image.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "game/host_role.h"
#include "game/objects/object_drawing.h"
#include "net/network.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "world/camera.h"
#include "world/entity_lists.h"
#include "world/map_format.h"
#include "world/objects/class_image.h"
#include "world/objects/decal.h"
#include "world/shader_fx/normal_map_particles.h"
#include "world/weapons/weapon.h"
#include "world/world_services.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const char* const ZONE_IMAGE = "pak::Bin\\Graphics\\Objects\\Damage Zone\\Default.ini";

// The flamethrower credited with every zone's damage; its absence is reported once.
std::shared_ptr<TWeapon> FlamethrowerWeapon()
{
    auto weapon = TWeapon::GetByName("Flamethrower");
    static bool reported = false;
    if (!weapon && !reported) {
        reported = true;
        Log("No weapon named \"Flamethrower\": damage zones hurt and burn nothing.", 1);
    }
    return weapon;
}

void SizeBoxesTo(TEntity& entity, const TImage& image)
{
    entity.CollisionBoxWidth = entity.BoundingBoxWidth = image.Width;
    entity.CollisionBoxHeight = entity.BoundingBoxHeight = image.Height;
}

}  // namespace

TDamageZone::TDamageZone() : _lifetimeTimer(MilliSecs()), _damageTimer(MilliSecs())
{
    // Looked up when the zone is built, so the weapons must be loaded earlier; a zone that got
    // null here keeps it and stays idle.
    _flamethrowerWeapon = FlamethrowerWeapon();
    Image = ClassImage(ZONE_IMAGE);
    if (Image) SizeBoxesTo(*this, *Image);
    Collision = 0;
    IsSolid = 0;
    SetSnapshotStateType(TypeIdOf<TDamageZoneSnapshot>());
}

// The rectangle is tested against the target's collision box, so a partial overlap counts. The
// circle is tested against the centre of the target's bounding box, so a target at the edge is hit
// only once its centre is within _realRange.
bool TDamageZone::Contains(const TEntity& target) const
{
    const int x = static_cast<int>(X), y = static_cast<int>(Y);
    if (_range == RECTANGLE) {
        return RectsOverlap(static_cast<int>(target.X + static_cast<float>(target.CollisionBoxX)),
                            static_cast<int>(target.Y + static_cast<float>(target.CollisionBoxY)), target.CollisionBoxWidth,
                            target.CollisionBoxHeight, x, y, BoundingBoxWidth, BoundingBoxHeight) != 0;
    }
    const float cx = target.X + static_cast<float>(target.BoundingBoxX) + static_cast<float>(target.BoundingBoxWidth) / 2;
    const float cy = target.Y + static_cast<float>(target.BoundingBoxY) + static_cast<float>(target.BoundingBoxHeight) / 2;
    return DistanceBetweenPoints(static_cast<float>(x), static_cast<float>(y), cx, cy) <= _realRange;
}

void TDamageZone::HurtTargets()
{
    // Scales the damage per second to one interval: 500 ms at 8 per second gives 4 a hit.
    const float damage = static_cast<float>(_damageInterval) / 1000.0f * _damage_per_second;
    for (const auto& target : HitTargetList.ToVector())
        if (target->Enabled == 1 && target->Visible == 1 && Contains(*target))
            target->HitByExplosionDamage(damage, Angle, _flamethrowerWeapon);
}

void TDamageZone::SpawnFlames()
{
    const TWeapon& flamethrower = *_flamethrowerWeapon;
    const bool circle = _range > 0;
    const float cx = X + static_cast<float>(BoundingBoxX) + static_cast<float>(BoundingBoxWidth) / 2;
    const float cy = Y + static_cast<float>(BoundingBoxY) + static_cast<float>(BoundingBoxHeight) / 2;
    const float left = circle ? cx - _realRange : X + static_cast<float>(BoundingBoxX);
    const float top = circle ? cy - _realRange : Y + static_cast<float>(BoundingBoxY);
    const float width = circle ? 2 * _realRange : static_cast<float>(BoundingBoxWidth);
    const float height = circle ? 2 * _realRange : static_cast<float>(BoundingBoxHeight);
    const TGameINIFile& config = NetworkConfig();
    // Skips a zone that is out of view. Both the zone and the camera's rectangle are widened by 10
    // pixels on each side, so flames start just before the zone scrolls in.
    if (RectsOverlap(static_cast<int>(left - 10), static_cast<int>(top - 10), static_cast<int>(width + 20),
                     static_cast<int>(height + 20), static_cast<int>(CameraRenderX - 10), static_cast<int>(CameraRenderY - 10),
                     config.Graphics_GameWidth + 20, config.Graphics_GameHeight + 20) == 0)
        return;
    const float area = circle ? static_cast<float>(static_cast<int>(std::numbers::pi_v<float> * _range * _range))
                              : static_cast<float>(BoundingBoxWidth * BoundingBoxHeight);
    // At least one flame is made per call, however small the area: 100 by 80 pixels gives 3.2, cut
    // to 3. A circle's area comes from its full _range, so while it is still spreading it gets the
    // final number of flames on a smaller disc.
    const int count = static_cast<int>(std::max(area * PARTICLES_PER_SQUARE_PIXEL, 1.0f));
    for (int i = 0; i < count; ++i) {
        float x, y;
        if (circle) {
            // Drawing the distance evenly, without regard to area, crowds the flames towards the
            // middle.
            const float distance = static_cast<float>(Rnd(0, _realRange)), direction = static_cast<float>(Rnd(0, 360));
            x = X + static_cast<float>(CollisionBoxX) - Sin(direction) * distance;
            y = Y + static_cast<float>(CollisionBoxY) + Cos(direction) * distance;
        } else {
            x = X + static_cast<float>(BoundingBoxX) + static_cast<float>(Rnd(0, BoundingBoxWidth));
            y = Y + static_cast<float>(BoundingBoxY) + static_cast<float>(Rnd(0, BoundingBoxHeight));
        }
        const float scale = static_cast<float>(Rnd(0.9, 1.2));
        auto flame = NewEntity<TDecal>();
        flame->Image = flamethrower.Projectile_Image;
        flame->_defaultAnimation = flame->Image ? flame->Image->FindAnimation("idle") : nullptr;
        // New flames are made on each update in view, so each has to remove itself after its
        // animation or they would pile up.
        flame->_destroyOnAnimationEnd = 1;
        flame->_smokePuffWeapon = _flamethrowerWeapon;
        flame->_smokePuff = 1;
        flame->BlendMode = 4;
        flame->CenterImage = 0;
        flame->ScaleX = flame->ScaleY = scale;
        flame->LayerIndex = LayerIndex;
        flame->X = x, flame->Y = y;
        if (Rand(0, 3) == 0) CreateHeatHazeParticle(x, y, LayerIndex, scale);
    }
}

void TDamageZone::Update()
{
    // The min stops a circle at its full range: at a Delta of 1, a range of 50 is reached after
    // 200 updates. For a rectangle it yields -1, which the rectangle branches do not use.
    _realRange = std::min(_realRange + RANGE_INCREMENT * WorldServices().Delta, _range);
    const int64_t now = MilliSecs();
    // A negative lifetime, the default, means the zone does not expire. Only the host measures it,
    // so a client does not end the zone by its own clock.
    if (IsHost() && _lifetime >= 0 && now - _lifetimeTimer > _lifetime) {
        Dispose();
        return;
    }
    if (_flamethrowerWeapon) {
        if (now - _damageTimer > _damageInterval) {
            HurtTargets();
            // Restarting from now instead of adding the interval means that a long stall costs one
            // hit, not several in a row.
            _damageTimer = now;
        }
        if (!IsHost()) SpawnFlames();
    }
    TNetworkEntity::Update();
}

void TDamageZone::Render()
{
    if (WorldServices().MapEditorRunning == 1) TNetworkEntity::Render();
}

// _damageInterval and _realRange are not written here; Load sets the radius back to 0, so a loaded
// circle spreads again from its centre.
void TDamageZone::Save(TStream& stream) const
{
    WriteImageURL(stream, Image);
    stream.WriteFloat(_damage_per_second);
    stream.WriteByte(static_cast<uint8_t>(_effect));
    stream.WriteFloat(_range);
    stream.WriteInt(_lifetime);
    TNetworkEntity::Save(stream);
}

void TDamageZone::Load(TStream& stream)
{
    const std::string url = ReadMapString(stream);
    // Without a usable picture in the record, the zone keeps the image and box sizes from the
    // constructor.
    if (!url.empty())
        if (auto image = LoadImage(url, -1)) {  // an image INI by its extension
            Image = image;
            SizeBoxesTo(*this, *image);
        }
    _damage_per_second = stream.ReadFloat();
    _effect = stream.ReadByte();
    _range = stream.ReadFloat();
    _lifetime = stream.ReadInt();
    _realRange = 0;
    TNetworkEntity::Load(stream);
    // Done after the base record, so that nothing read there can show the zone or make it solid in
    // play.
    if (WorldServices().MapEditorRunning != 1) {
        Visible = 0;
        Collision = -1;
        IsSolid = 0;
    }
}

void RegisterDamageZoneClasses()
{
    RegisterType<TDamageZoneSnapshot, TInteractiveEntitySnapshot>("TDamageZoneSnapshot");
    RegisterType<TDamageZone, TNetworkEntity>("TDamageZone")
        .Field("EditorEnabled", &TDamageZone::EditorEnabled)
        .Field("EditorName", &TDamageZone::EditorName)
        .Field("_damage_per_second", &TDamageZone::_damage_per_second,
               {{"name", "Damage+Per+Second"}, {"mode", "float"}})
        .Field("_effect", &TDamageZone::_effect, {{"name", "Effect"}, {"mode", "combo"}, {"items", "None,Fire"}})
        .Field("_range", &TDamageZone::_range, {{"name", "Range"}, {"mode", "float"}})
        .Field("_lifetime", &TDamageZone::_lifetime, {{"name", "Lifetime"}, {"mode", "int"}})
        .Field("_damageInterval", &TDamageZone::_damageInterval)
        .Field("_realRange", &TDamageZone::_realRange);
}
