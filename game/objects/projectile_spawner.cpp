/*
 * Fires a weapon from a fixed place on the map for as long as it is active. A trigger flips
 * _active on the host; each update then tries a shot, which the interval timer may hold back, and
 * starts or stops the firing loop when the state differs from the last update. The record names
 * the weapon, and Load turns the name into a weapon copy. Without one the spawner can still be
 * switched, but Fire does nothing.
 */
#include "game/objects/projectile_spawner.h"

#include "engine/graphics/image.h"
#include "engine/log.h"
#include "game/host_role.h"
#include "game/objects/object_drawing.h"
#include "game/wire_text.h"
#include "platform/clock.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "world/directions.h"
#include "world/objects/class_image.h"
#include "world/weapons/weapon.h"

namespace {

const char* const SPAWNER_IMAGE = "pak::Bin\\Graphics\\Objects\\Projectile Spawner\\Default.ini";

}  // namespace

// The timer starts at the present time, not one interval ahead, so the first shot can go as soon
// as the spawner is active.
TProjectileSpawner::TProjectileSpawner() : _fireIntervalTimer(MilliSecs())
{
    SetSnapshotStateType(TypeIdOf<TProjectileSpawnerSnapshot>());
    Image = ClassImage(SPAWNER_IMAGE);
    if (Image) CollisionBoxWidth = Image->Width, CollisionBoxHeight = Image->Height;
}

void TProjectileSpawner::OnTriggered(const std::shared_ptr<TEntity>& source)
{
    // A flip depends on the current value, so it is made in one place only; _active is also a
    // snapshot field, which carries the result to the other machines.
    if (IsHost()) _active = _active == 1 ? 0 : 1;
}

bool TProjectileSpawner::CanFire() const { return MilliSecs() >= _fireIntervalTimer; }

void TProjectileSpawner::Fire()
{
    if (!CanFire() || !_activeWeapon) return;
    const int64_t now = MilliSecs();
    // A direction outside 0 to 7 becomes 3, which keeps the index into DirectionAngles in range.
    const int facing = _direction >= 0 && _direction <= 7 ? _direction : 3;
    const float width = Image ? static_cast<float>(Image->Width) : 0.0f;
    const float height = Image ? static_cast<float>(Image->Height) : 0.0f;
    const float centreX = X + width / 2, centreY = Y + height / 2;
    _activeWeapon->SpawnProjectile(X, Y, LayerIndex, static_cast<float>(DirectionAngles[static_cast<std::size_t>(facing)]) + 180,
                                   facing, std::static_pointer_cast<TEntity>(shared_from_this()), NO_CLIENT, centreX,
                                   centreY, centreX, centreY, 1.0f, nullptr);
    if (!IsHost() && _activeWeapon->Sounds_Fire) PlaySound(_activeWeapon->Sounds_Fire, 128, 400);
    // Counted from this shot and not from the previous deadline, so a late update causes no burst
    // to catch up. A shot at 1000 with an interval of 250 allows the next from 1250 on.
    _fireIntervalTimer = static_cast<int64_t>(static_cast<double>(now) + _activeWeapon->Settings_Fire_Interval);
}

void TProjectileSpawner::StartFiring() { _firingLoop.Start(*this, _activeWeapon.get()); }

void TProjectileSpawner::StopFiring() { _firingLoop.Stop(); }

void TProjectileSpawner::Update()
{
    if (_active == 1) Fire();
    // Comparing with the last update, instead of acting in OnTriggered, also catches a change that
    // came from a record or a snapshot.
    if (_active != _lastActive) {
        if (_active == 1)
            StartFiring();
        else
            StopFiring();
        _lastActive = _active;
    }
    _firingLoop.UpdateVolume(*this);
    TNetworkEntity::Update();
}

void TProjectileSpawner::Dispose()
{
    // The loop has to end with the object, as no later update would stop it.
    StopFiring();
    TNetworkEntity::Dispose();
}

void TProjectileSpawner::Render() { DrawInGrey(*this, 255); }

void TProjectileSpawner::Save(TStream& stream) const
{
    stream.WriteByte(static_cast<uint8_t>(_active));
    WriteByteText(stream, _weaponName);
    WriteByteText(stream, _weaponModifierName);
    stream.WriteByte(static_cast<uint8_t>(_direction));
    TNetworkEntity::Save(stream);
}

void TProjectileSpawner::Load(TStream& stream)
{
    _active = stream.ReadByte();
    _weaponName = ReadByteText(stream);
    _weaponModifierName = ReadByteText(stream);
    const int32_t direction = stream.ReadByte();
    // A value above 7 is read but dropped, and _direction keeps what it had.
    if (direction <= 7) _direction = direction;
    TNetworkEntity::Load(stream);
    // The copy is looked up again at each load and may be null, which Fire checks before every
    // shot.
    _activeWeapon = MountedWeaponCopy(_weaponName, _weaponModifierName);
    if (!_activeWeapon)
        Log("Projectile spawner " + std::to_string(UniqueID) + " has no weapon named \"" + _weaponName +
                "\"; it will not fire.",
            1);
}

void RegisterProjectileSpawnerClasses()
{
    // OnTriggered yields only 0 or 1, so one bit is enough.
    RegisterType<TProjectileSpawnerSnapshot, TNetworkEntitySnapshot>("TProjectileSpawnerSnapshot")
        .Field("_active", &TProjectileSpawnerSnapshot::_active, {{"Bits", "1"}});
    RegisterType<TProjectileSpawner, TNetworkEntity>("TProjectileSpawner")
        .Field("EditorEnabled", &TProjectileSpawner::EditorEnabled)
        .Field("EditorName", &TProjectileSpawner::EditorName)
        .Field("_active", &TProjectileSpawner::_active)
        .Field("_lastActive", &TProjectileSpawner::_lastActive)
        .Field("_weaponName", &TProjectileSpawner::_weaponName, {{"name", "Weapon+Name"}, {"mode", "string"}})
        .Field("_weaponModifierName", &TProjectileSpawner::_weaponModifierName,
               {{"name", "Weapon+Modifier+Name"}, {"mode", "string"}})
        .Field("_direction", &TProjectileSpawner::_direction,
               {{"name", "Direction"},
                {"mode", "combo"},
                {"items", DIRECTION_ITEMS}});
}
