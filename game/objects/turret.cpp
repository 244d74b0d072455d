/*
 * Runs a turret from loading to disposal: the host chooses direction and target, then the update
 * step fires, switches the firing loop and sets the picture. Update is the entry point; it first
 * settles _direction, lets the host Scan or Track, and then acts on _state, which joins the host's
 * decision to the firing code. Facing supplies the index for the muzzle, angle and picture tables.
 * InitializeMeta must have found a weapon before Fire can do anything.
 */
#include "game/objects/turret.h"

#include "engine/geometry.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "engine/log.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/player.h"
#include "game/player_actor_hooks.h"
#include "game/wire_text.h"
#include "net/network_client.h"
#include "platform/class_test.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "world/directions.h"
#include "world/entity_lists.h"
#include "world/weapons/weapon.h"
#include "world/world_services.h"

#include <cmath>
#include <vector>

// Offsets from the turret's X and Y to the muzzle, one pair per direction index. Facing 3 at (100,
// 200) puts the muzzle at (124, 230). The order must stay in step with DirectionAngles, which uses
// the same index.
const std::array<std::array<int, 2>, 8> TTurret::MuzzleOffsets = {
    {{24, 4}, {38, 13}, {9, 14}, {24, 30}, {37, 26}, {11, 26}, {39, 19}, {7, 20}}};

namespace {

bool IsDirectionIndex(int32_t direction) { return direction >= 0 && direction <= 7; }

// Aims at the centre of the bounding box, not at X and Y: X 100, box offset 10 and width 30 give
// 125.
void AimPointOf(const TEntity& target, float& x, float& y)
{
    x = target.X + static_cast<float>(target.BoundingBoxX) + static_cast<float>(target.BoundingBoxWidth) / 2;
    y = target.Y + static_cast<float>(target.BoundingBoxY) + static_cast<float>(target.BoundingBoxHeight) / 2;
}

int DirectionOfAngle(float angle) { return AngleToDir8(static_cast<float>(static_cast<int>(angle))); }

// Every turret object alive. Never freed: turrets in global lists are destroyed at exit, in
// no order with this.
std::vector<const TTurret*>& AliveTurrets()
{
    static auto* turrets = new std::vector<const TTurret*>();
    return *turrets;
}

}  // namespace

TTurret::TTurret() : _sweepMotionTimer(MilliSecs()), _muzzleFlashTimer(MilliSecs())
{
    InteractDescription = "Move";
    InteractPrice = 0;
    InteractDelay = 1000;
    InteractRadius = 45;
    InteractSound = nullptr;
    InteractUnableText = "Controlled By Another Player";
    IsSolid = 0;
    Collision = 0;
    CollisionBoxX = 14, CollisionBoxY = 24, CollisionBoxWidth = 21, CollisionBoxHeight = 17;
    _fireWeapon = TWeapon::GetByName("Turret");
    Image = TurretImage();
    SetSnapshotStateType(TypeIdOf<TTurretSnapshot>());
    // The raw pointer stays listed until the destructor erases it, so a disposed turret that is
    // still held remains here; ForEachLive has to test Disposed.
    AliveTurrets().push_back(this);
}

TTurret::~TTurret() { std::erase(AliveTurrets(), this); }

void TTurret::ForEachLive(const std::function<void(const TTurret&)>& visit)
{
    for (const TTurret* turret : AliveTurrets())
        if (turret->Disposed == 0) visit(*turret);
}

// Load passes null and DeployTurret passes the placer's extra object. The weapon names and
// _controller are read here, so they must be set beforehand.
void TTurret::InitializeMeta(const std::shared_ptr<TObject>& meta)
{
    _weapon = TWeapon::GetByName(_weaponName);
    _weaponModifier = TWeapon::GetModifierByName(_weaponModifierName);
    _activeWeapon = MountedWeaponCopy(_weaponName, _weaponModifierName);
    if (_activeWeapon) {
        _startAmmo = static_cast<int32_t>(static_cast<float>(_activeWeapon->Settings_Initial_Ammo) * START_AMMO_MULTIPLIER);
        // The cast gives null for a null or unrelated object, and the turret then starts full: 30
        // initial rounds make 30 * 4 = 120.
        const auto* carried = dynamic_cast<const TTurretMetaData*>(meta.get());
        _ammo = carried ? carried->Ammo : _startAmmo;
    } else if (!_missingWeaponLogged) {
        _missingWeaponLogged = true;
        Log("Turret " + std::to_string(UniqueID) + " has no weapon named \"" + _weaponName + "\"; it will not fire.", 1);
    }
    const auto image = Image ? Image : TurretImage();
    // The double modulo keeps the colour within 1 to 5 even for a negative controller: 0 gives 1,
    // 4 gives 5 and -1 gives 5.
    const std::string colour = std::to_string(((_controller % 5) + 5) % 5 + 1);
    for (std::size_t i = 0; i < 8; ++i)
        _turnAnimations[i] = image ? image->FindAnimation(colour + "_" + DirectionNames[i]) : nullptr;
}

int TTurret::CanInteract(const std::shared_ptr<TPlayer>& player) { return player->_clientID == _controller ? 1 : 0; }

void TTurret::Interact(const std::shared_ptr<TPlayer>& player)
{
    if (IsHost() && _fireWeapon) {
        player->InvokeChangeWeapon(_fireWeapon->Settings_Name, 1);
        player->InvokeFireWeaponSlot(_fireWeapon->Settings_Slot, 0);
    }
    // The remaining rounds are left with the player before the turret goes; InitializeMeta takes
    // them back when it is given this object.
    auto carried = std::make_shared<TTurretMetaData>();
    carried->Ammo = _ammo;
    player->_weaponMetaData = carried;
    TInteractiveEntity::Interact(player);
    // Every machine runs this event, so none needs to hear of the disposal.
    _broadcastDispose = 0;
    Dispose();
}

bool TTurret::CanFire() const { return MilliSecs() >= _fireIntervalTimer; }

void TTurret::MuzzlePoint(float& x, float& y) const
{
    const auto& offset = MuzzleOffsets[static_cast<std::size_t>(Facing())];
    x = X + static_cast<float>(offset[0]);
    y = Y + static_cast<float>(offset[1]);
}

// Tests the box at the given point, not at the turret's own position. With the constructor's
// values, (100, 200) tests a 21 by 17 box starting at (114, 224).
int TTurret::IsColliding(float x, float y)
{
    return RectCollide(x + static_cast<float>(CollisionBoxX), y + static_cast<float>(CollisionBoxY),
                       static_cast<float>(CollisionBoxWidth), static_cast<float>(CollisionBoxHeight));
}

int TTurret::Facing() const { return IsDirectionIndex(_direction) ? _direction : _validDirection; }

// Puts back the last usable direction when _direction leaves 0-7: after 5, a value of 12 becomes 5
// again. Update runs it first, so the steps after it start from a real index.
void TTurret::KeepDirectionInRange()
{
    if (IsDirectionIndex(_direction))
        _validDirection = _direction;
    else
        _direction = _validDirection;
}

bool TTurret::TargetIsDead(const TEntity& target) const
{
    if (const auto* player = dynamic_cast<const TPlayer*>(&target)) return player->_dead == 1;
    const auto& isDeadZombie = PlayerActorHooks().IsDeadZombie;
    return isDeadZombie && isDeadZombie(target);
}

bool TTurret::IsCandidate(const TEntity& entity) const
{
    if (entity.Visible == 0 || entity.Disposed) return false;
    if (const auto* player = KindCast<TPlayer>(&entity)) {
        const TGameState* state = CurrentGameState();
        const bool versus = state && state->_isPVP == 1;
        // Players qualify in a versus game or when _targetPlayer is 1. The controller is excluded
        // in versus only.
        if (_targetPlayer != 1 && !versus) return false;
        if (versus && player->_clientID == _controller) return false;
        return player->_dead != 1;
    }
    const auto& isZombie = WorldServices().IsZombie;
    return isZombie && isZombie(entity) && !TargetIsDead(entity);
}

void TTurret::Scan()
{
    const int64_t now = MilliSecs();
    // The turn comes before the muzzle point is worked out, because the muzzle moves with the
    // facing and candidates are compared with the new direction.
    if (now > _scanningTurnTimer && _stationary == 0) {
        _direction = DirectionClockwise[static_cast<std::size_t>(Facing())];
        _validDirection = _direction;
        _scanningTurnTimer = now + SCANNING_TURN_INTERVAL;
    }
    float muzzleX, muzzleY;
    MuzzlePoint(muzzleX, muzzleY);
    // Aiming and sighting add and remove no entity: the list is walked as it stands.
    EntityList.ForEachKept([&](TEntity& entity) {
        if (!IsCandidate(entity)) return;
        float aimX, aimY;
        AimPointOf(entity, aimX, aimY);
        const float distance = DistanceBetweenPoints(muzzleX, muzzleY, aimX, aimY);
        if (distance > _radius) return;
        const float angle = AngleBetweenPoints(muzzleX, muzzleY, aimX, aimY);
        const int direction = DirectionOfAngle(angle);
        const bool seen = direction == _direction && InLineOfSight(muzzleX, muzzleY, aimX, aimY, {0}, 1) != 0;
        // Closer than _innerRadius, facing and sight do not matter: with the default 10, a target
        // 8 away is taken even from behind.
        if (!seen && distance >= _innerRadius) return;
        // Every qualifying candidate replaces the one before: the last in the list wins.
        _trackingTarget = std::static_pointer_cast<TEntity>(entity.shared_from_this());
        _state = STATE_FIRING;
        _sweepMotionIndex = _spread / 2;
        _sweepMotionTimer = now + SWEEP_MOTION_INTERVAL;
        _sweepMotionDir = angle >= static_cast<float>(DirectionAngles[static_cast<std::size_t>(direction)]) ? 0 : 1;
    });
}

// Passing 0 leaves the turn timer alone; another value is the time until which Scan keeps its
// direction.
void TTurret::StopTracking(int64_t holdTurnUntil)
{
    _state = STATE_SCANNING;
    _trackingTarget.reset();
    if (holdTurnUntil != 0) _scanningTurnTimer = holdTurnUntil;
}

void TTurret::Track()
{
    const auto target = _trackingTarget.lock();
    if (!target || target->Disposed) {
        StopTracking(0);
        return;
    }
    const int64_t now = MilliSecs();
    float muzzleX, muzzleY, aimX, aimY;
    MuzzlePoint(muzzleX, muzzleY);
    AimPointOf(*target, aimX, aimY);
    const float distance = DistanceBetweenPoints(muzzleX, muzzleY, aimX, aimY);
    _angleToTarget = AngleBetweenPoints(muzzleX, muzzleY, aimX, aimY);
    if (distance > _radius) _state = STATE_SCANNING;
    const int targetDirection = DirectionOfAngle(_angleToTarget);
    if (_stationary == 0) _direction = _validDirection = targetDirection;
    if (now > _sweepMotionTimer) {
        // The sweep turns round after stepping past an end. With a spread of 45 it starts at 22.5,
        // climbs to 45.5, turns, falls to -0.5 and turns again.
        if (_sweepMotionDir == 0) {
            _sweepMotionIndex += SWEEP_MOTION_INCREMENT;
            if (_sweepMotionIndex > _spread) _sweepMotionDir = 1;
        } else {
            _sweepMotionIndex -= SWEEP_MOTION_INCREMENT;
            if (_sweepMotionIndex < 0) _sweepMotionDir = 0;
        }
    }
    if (_stationary == 1 && targetDirection != _direction) _state = STATE_SCANNING;
    if (InLineOfSight(muzzleX, muzzleY, aimX, aimY, {0}, 1) == 0) _state = STATE_SCANNING;
    // The order decides the turn timer: a dead target adds no hold, one out of range adds 2000 ms,
    // and one lost from sight or from a fixed facing is simply dropped. Testing _state first would
    // swallow the out-of-range case, which has also set STATE_SCANNING.
    if (TargetIsDead(*target))
        StopTracking(0);
    else if (distance > _radius)
        // A target that walked out of range holds the turret's turn a while.
        StopTracking(now + SCANNING_TURN_LOSE_PLAYER_INTERVAL);
    else if (_state == STATE_SCANNING)
        _trackingTarget.reset();
}

void TTurret::UpdateHost()
{
    if (_state == STATE_SCANNING)
        Scan();
    else
        Track();
}

void TTurret::Update()
{
    KeepDirectionInRange();
    if (IsHost()) UpdateHost();
    if (_state == STATE_FIRING) {
        Fire();
        // Deplete may have disposed the turret with this shot. Going on could restart the firing
        // loop that Dispose has just stopped.
        if (Disposed) return;
    }
    // Comparing with the previous update catches a change whether the host decided it or it was
    // replicated, so the loop is switched once per change.
    if (_state != _lastState) {
        if (_state == STATE_FIRING)
            StartFiring();
        else if (_lastState == STATE_FIRING)
            StopFiring();
    }
    _lastState = _state;
    _firingLoop.UpdateVolume(*this);
    const auto& animation = _turnAnimations[static_cast<std::size_t>(Facing())];
    if (animation) Frame = animation->StartFrame;
    TInteractiveEntity::Update();
}

void TTurret::Fire()
{
    if (!CanFire()) return;
    if (!_activeWeapon) return;
    const int64_t now = MilliSecs();
    const auto facing = static_cast<std::size_t>(Facing());
    // The sweep index is centred on the facing: with a spread of 45, index 0 deviates by -22.5,
    // 22.5 by nothing and 45 by +22.5.
    const float angle = static_cast<float>(DirectionAngles[facing]) + 180 + (_sweepMotionIndex - _spread / 2);
    float muzzleX, muzzleY;
    MuzzlePoint(muzzleX, muzzleY);
    const auto self = std::static_pointer_cast<TEntity>(shared_from_this());
    // The owner and proxy are set first, so the first shot is credited as every later one.
    _activeWeapon->Owner = _controller == SERVER_CONTROLLER ? nullptr : TNetworkClient::FindByID(_controller);
    _activeWeapon->Proxy = self;
    _activeWeapon->SpawnProjectile(X, Y, LayerIndex, angle, Facing(), self, _controller, muzzleX, muzzleY, muzzleX,
                                   muzzleY, 1.0f, nullptr);
    const TWeapon& weapon = *_activeWeapon;
    _muzzleFlashDuration = Rand(static_cast<int32_t>(weapon.Muzzle_Flash_Duration_Min),
                                static_cast<int32_t>(weapon.Muzzle_Flash_Duration_Max));
    _muzzleFlashScale = static_cast<float>(Rnd(weapon.Muzzle_Flash_Scale_Min, weapon.Muzzle_Flash_Scale_Max));
    // A shot fired while a flash is still running does not move the flash's end.
    if (now >= _muzzleFlashTimer) _muzzleFlashTimer = now + _muzzleFlashDuration;
    if (!IsHost()) PlayShotEffects(muzzleX, muzzleY);
    _fireIntervalTimer = static_cast<int64_t>(static_cast<double>(now) + weapon.Settings_Fire_Interval);
    if (_controller != SERVER_CONTROLLER) Deplete();
}

// Each machine counts the shots it fires, but only the host acts on zero. A client's count can
// drop below zero meanwhile, so Save and RenderHUD clamp it.
void TTurret::Deplete()
{
    _ammo -= 1;
    if (IsHost() && _ammo <= 0) Dispose();
}

// Load reads the fields in this same order, so the two must change together. Facing is written
// instead of _direction to keep the byte a usable index, and 300 rounds are stored as 255.
void TTurret::Save(TStream& stream) const
{
    stream.WriteByte(static_cast<uint8_t>(_controller));
    stream.WriteFloat(_radius);
    WriteByteText(stream, _weaponName);
    WriteByteText(stream, _weaponModifierName);
    stream.WriteByte(static_cast<uint8_t>(Facing()));
    stream.WriteFloat(_spread);
    stream.WriteByte(static_cast<uint8_t>(_stationary));
    stream.WriteByte(static_cast<uint8_t>(_targetPlayer));
    stream.WriteByte(static_cast<uint8_t>(std::clamp(_ammo, 0, 255)));
    TInteractiveEntity::Save(stream);
}

void TTurret::Load(TStream& stream)
{
    _controller = stream.ReadByte();
    _radius = stream.ReadFloat();
    _weaponName = ReadByteText(stream);
    _weaponModifierName = ReadByteText(stream);
    const int32_t direction = stream.ReadByte();
    if (IsDirectionIndex(direction)) _direction = _validDirection = direction;
    _spread = stream.ReadFloat();
    _stationary = stream.ReadByte();
    _targetPlayer = stream.ReadByte();
    _ammo = stream.ReadByte();
    TInteractiveEntity::Load(stream);
    // Comes last because it looks up the weapons and colour from the values just read.
    InitializeMeta(nullptr);
}

void TTurret::Dispose()
{
    if (Disposed) return;
    if (!IsHost()) LeaveDisposalPuff();
    StopFiring();
    // The weapon's proxy points back at the turret; the pair must not keep each other.
    if (_activeWeapon) _activeWeapon->Proxy = nullptr;
    TInteractiveEntity::Dispose();
}
