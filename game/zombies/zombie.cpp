/*
 * Builds a zombie from shared images and the current difficulty, and runs, draws, saves and
 * disposes of it. Each frame Update finishes any climb out of the ground first, then runs the AI,
 * area damage and the walk animation, and ends with the networked entity's own update. The AI can
 * dispose of the zombie halfway, so the steps after it depend on Disposed. Position changes from
 * updates, snapshots and interpolation are all reported to the crowd cells when the method ends,
 * since the neighbour search in the AI reads those cells.
 */
#include "game/zombies/zombie.h"
#include "game/zombies/zombie_crowd_cells.h"

#include "engine/graphics/animation.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/image.h"
#include "engine/sound/sound.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/object_hooks.h"
#include "game/one_shot_decal.h"
#include "platform/class_test.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "platform/phase_clock.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "world/collision_layer.h"
#include "world/directions.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/map_functions.h"
#include "world/map_tile.h"
#include "world/objects/class_image.h"
#include "world/objects/decal.h"
#include "world/weapons/weapon.h"

#include <cmath>

TObjectList<TZombie> ZombieList;
int64_t TZombie::NextGroundSpawnTime = 0;

namespace {

const std::string ZOMBIE_FOLDER = "pak::Bin\\Graphics\\Objects\\Enemies\\Zombie\\";
const std::string ZOMBIE_SOUNDS = "pak::Bin\\Audio\\SFX\\Objects\\Enemies\\Zombie\\";

// A null image is passed on as null, so only a loaded one has its handle moved.
std::shared_ptr<TImage> CentredClassImage(const std::string& path)
{
    auto image = ClassImage(path);
    if (image) MidHandleImage(*image);
    return image;
}

// One animation per direction index: the prefix followed by the direction's name.
void TakeDirectional(std::array<std::shared_ptr<TAnimation>, 8>& animations, const TImage& image,
                     const std::string& prefix)
{
    // The slot number is the direction number: _direction later indexes these arrays directly, so
    // DirectionNames must keep the same order.
    for (int i = 0; i < 8; ++i) animations[static_cast<std::size_t>(i)] = image.FindAnimation(prefix + DirectionNames[i]);
}

}  // namespace

const TZombieMedia& ZombieMedia()
{
    // The static is filled on the first call, and the host test runs just that once. On a host the
    // four sounds stay null, so code that uses them must allow for that.
    static const TZombieMedia media = [] {
        TZombieMedia loaded;
        loaded.Image = ClassImage(ZOMBIE_FOLDER + "Zombie.ini");
        loaded.Gibs = CentredClassImage(ZOMBIE_FOLDER + "Gibs.ini");
        loaded.Blood = CentredClassImage(ZOMBIE_FOLDER + "Blood.ini");
        loaded.Splat = CentredClassImage(ZOMBIE_FOLDER + "Splat.ini");
        if (!IsHost()) {
            loaded.Snarl = LoadSound(ZOMBIE_SOUNDS + "snarl.wav", 0);
            loaded.Attack = LoadSound(ZOMBIE_SOUNDS + "attack.wav", 0);
            loaded.Die = LoadSound(ZOMBIE_SOUNDS + "die.wav", 0);
            loaded.Slash = LoadSound(ZOMBIE_SOUNDS + "slash.wav", 0);
        }
        return loaded;
    }();
    return media;
}

bool IsPlainZombie(const TEntity& entity) { return TypeIdOf(entity) == TypeIdOf<TZombie>(); }

TZombie::TZombie()
{
    // One clock reading starts all the timers, so the intervals measured from them begin at
    // construction.
    const int64_t now = MilliSecs();
    _offscreenTimer = _timeSinceLastTargetChange = _slashTimer = _losTimer = _finishCrawlingTimer = now;
    const TZombieMedia& media = ZombieMedia();
    _gibsImage = media.Gibs;
    SetSnapshotStateType(TypeIdOf<TZombieSnapshot>());
    Image = media.Image;
    // The boxes hang from the image's size: for one 32 wide and 40 high, the collision box spans x
    // 10 to 22 and y 32 to 40, a strip at the feet. Without an image the sizes count as 0 and the
    // offsets turn negative.
    const int width = Image ? Image->Width : 0, height = Image ? Image->Height : 0;
    CollisionBoxX = width / 2 - 6;
    CollisionBoxY = height - 8;
    CollisionBoxWidth = 12;
    CollisionBoxHeight = 8;
    BoundingBoxX = width / 2 - 8;
    BoundingBoxY = 0;
    BoundingBoxWidth = 17;
    BoundingBoxHeight = 32;
    Collision = 0;
    Visible = 0;
    if (Image) TakeAnimations(*Image);

    // These values stand when there is no game state; otherwise the block below replaces both
    // speed and health.
    _lurchSpeed = LURCH_SPEED + RndFloat(0, LURCH_SPEED_RANDOM);
    _maxHealth = _health = START_HEALTH;
    if (const TGameState* state = CurrentGameState()) {
        const float s = state->_difficultyCurveSpeed;
        // The random part reaches twice as far up as down. A curve of 1 gives 0.35 to 0.5, a curve
        // of 2 gives 0.7 to 1.0.
        _lurchSpeed = static_cast<float>(Rnd(-(s * LURCH_SPEED_RANDOM) / 2.0f, s * LURCH_SPEED_RANDOM)) + s * LURCH_SPEED;
        if (Rand(0, FAST_ZOMBIE_CHANCE) == 0) _lurchSpeed += FAST_ZOMBIE_BOOST;
        // The cap comes after the boost, so fast zombies obey it too. A curve of 4 would give 1.4
        // to 2.0 before it and ends at 1.75 at most.
        _lurchSpeed = std::min(_lurchSpeed, LURCH_SPEED_MAX);
        // Maximum and current health are set together, so the zombie starts unhurt; a health curve
        // of 2 gives 70.
        _maxHealth = _health = START_HEALTH * state->_difficultyCurveHealth;
    }
    InProjectileTargetList = 1;
}

void TZombie::TakeAnimations(const TImage& image)
{
    TakeDirectional(_walkAnimations, image, "walk_");
    TakeDirectional(_walkNoHeadAnimations, image, "walk_nohead_");
    TakeDirectional(_attackAnimations, image, "attack_");
    TakeDirectional(_hurtAnimations, image, "hurt_");
    TakeDirectional(_deadAnimations, image, "dead_");
    TakeDirectional(_deadNoHeadAnimations, image, "dead_nohead_");
    TakeDirectional(_deadBurntAnimations, image, "dead_burnt_");
    TakeDirectional(_walkBurntAnimations, image, "walk_burnt_");
    _riseFromGroundStartAnimation = image.FindAnimation("rise_from_ground_start");
    _riseFromGroundEndAnimation = image.FindAnimation("rise_from_ground_end");
}

void TZombie::Initialize()
{
    // The test makes a second call harmless. SharedZombie needs an owning shared_ptr, so this
    // cannot be done from the constructor.
    if (!ZombieList.Contains(this)) ZombieList.AddLast(SharedZombie());
}

void TZombie::Save(TStream& stream) const
{
    // Health goes in front of the base record, and Load must read in the same order.
    stream.WriteFloat(_health);
    TNetworkEntity::Save(stream);
}

void TZombie::Load(TStream& stream)
{
    _health = stream.ReadFloat();
    TNetworkEntity::Load(stream);
}

void TZombie::Dispose()
{
    // Disposal can be requested from several places, so a repeated call ends here.
    if (Disposed) return;
    ZombieList.Remove(this);
    TNetworkEntity::Dispose();
}

void TZombie::PaintCollision(int32_t mask)
{
    // The zombie paints itself as the owner of the shape, which lets CanMoveTo recognise and skip
    // its own box.
    CollideRect(X + CollisionBoxX, Y + CollisionBoxY, static_cast<float>(CollisionBoxWidth),
                static_cast<float>(CollisionBoxHeight), 1, mask, shared_from_this());
}

namespace {

// The entities that may stand in a zombie's way: zombies and survivors never do, so they are
// not even painted (every shape an entity paints is its own).
bool MayBlockZombies(const TEntity& entity)
{
    if (IsKindOf<TZombie>(entity)) return false;
    // The hook's answer has two layers: having a value at all marks a survivor, while the value
    // says whether it may be hunted. Here even a false value means the entity does not block.
    const auto& survivorTarget = GameObjectHooks().SurvivorTarget;
    return !(survivorTarget && survivorTarget(entity).has_value());
}

}  // namespace

int TZombie::CanMoveTo(float x, float y)
{
    const auto& survivorTarget = GameObjectHooks().SurvivorTarget;
    // The first filter keeps entities from being painted, the second judges each owner found under
    // the box. Tiles block in collision mode 0 and entities with Collision 0; the zombie itself
    // and owners of other kinds let it pass.
    const bool blocked = AnyOwnerUnderBoxAt(x, y, MayBlockZombies, [&](const TObject* owner) {
        if (!owner || owner == this) return false;
        if (const auto* tile = KindCast<TMapTile>(owner)) return tile->CollisionMode == 0;
        const auto* entity = KindCast<TEntity>(owner);
        if (!entity || entity->Collision != 0 || IsKindOf<TZombie>(*entity)) return false;
        return !(survivorTarget && survivorTarget(*entity).has_value());
    });
    return blocked ? 0 : 1;
}

void TZombie::Render()
{
    TGraphicsDevice& device = CurrentGraphics();
    // The shadow is drawn before the base class draws the zombie, so it lies underneath.
    device.SetColor(0, 0, 0);
    device.SetAlpha(0.2f);
    device.DrawOval(X + 7, Y + 23, 16, 11);
    ResetDrawState();
    // Tint and opacity are put back on each draw, so a colour set elsewhere does not last beyond
    // this point.
    Red = Green = Blue = 255;
    Alpha = 1.0f;
    TNetworkEntity::Render();
    if (_frozen != 1 || !_frozenWeapon || !_frozenWeapon->Projectile_Fire_Image) return;
    // The ice grows over the first 250 ms and shrinks over the last 250 ms of the freeze.
    const float elapsed = static_cast<float>(MilliSecs() - _frozenTimer);
    const float duration = static_cast<float>(_frozenWeapon->Settings_Freeze_Duration);
    const float grow = static_cast<float>(FROZEN_GROW_INTERVAL);
    float scale = std::clamp(elapsed / grow, 0.0f, 1.0f);
    // With a duration of 2000 ms, the scale is 0.5 at 125 ms, full from 250 ms, and 0.4 at 1900
    // ms, as 1 - 150 / 250. Past the end the clamp holds it at 0.
    if (elapsed + grow - duration > 0) scale = std::clamp(1.0f - (elapsed + grow - duration) / grow, 0.0f, 1.0f);
    TImage& ice = *_frozenWeapon->Projectile_Fire_Image;
    // The handle sits at the bottom middle of the ice, so scaling makes it grow upwards from the
    // zombie's feet, where it is drawn.
    SetImageHandle(ice, static_cast<float>(ice.Width / 2), static_cast<float>(ice.Height - 1));
    device.SetScale(scale, scale);
    ice.Draw(X + CollisionBoxX + CollisionBoxWidth / 2, Y + CollisionBoxY + CollisionBoxHeight, 0);
    ResetDrawState();
}

void TZombie::Update()
{
    const TPhaseScope phase(TPhase::AI);
    // Whatever moved the zombie in its update, its crowd cell follows.
    const TReportMoveWhenDone report(*this);
    // Such a zombie skips the rise, AI, area damage and walk animation, but still gets the base
    // update, and its move is still reported.
    if (_dontUpdateZombie == 1) {
        TNetworkEntity::Update();
        return;
    }
    // The constructor leaves the zombie invisible; it appears with the first update that gets this
    // far.
    Visible = 1;
    UpdateRise();
    if (_waitingForCrawlUpFromGroundEnd != 1) {
        if (MilliSecs() - _finishCrawlingTimer > CRAWL_AI_DELAY) UpdateAI();
        // The AI may have disposed of the zombie (off screen, too far): nothing more to do.
        if (Disposed) return;
        UpdateAOEDamage();
        if (Disposed) return;
        if (_underOutsideContol != 1) UpdateWalkAnimation();
        // Stored before the base update, so any movement made there counts in the next frame's
        // difference. It is stored under outside control too, so the walk animation sees no jump
        // when control returns.
        _lastFrameX = X;
        _lastFrameY = Y;
    }
    TNetworkEntity::Update();
}

void TZombie::UpdateRise()
{
    // The played flag makes the climb start once. Control then falls through to the wait test in
    // the same call.
    if (_crawlingUpFromGround == 1 && _playedCrawlUpFromGround == 0) {
        PlayAnimation(_riseFromGroundStartAnimation, 1);
        _playedCrawlUpFromGround = 1;
        _waitingForCrawlUpFromGroundEnd = 1;
        Z = -99999.0f;
    }
    if (_waitingForCrawlUpFromGroundEnd != 1) return;
    // Without a rise animation there is nothing to wait for.
    if (Animation && Animation->Finished == 0) return;
    _waitingForCrawlUpFromGroundEnd = 0;
    // The AI delay counts from the end of the climb, not from construction.
    _finishCrawlingTimer = MilliSecs();
    Z = 0;
    if (IsHost()) return;
    if (auto hole = OneShotDecal(Image, "rise_from_ground_end", X, Y, LayerIndex)) {
        // The hole takes the depth the zombie had while climbing, and the zombie itself is back at
        // 0.
        hole->Z = -99999.0f;
        hole->CenterImage = 0;
    }
}

void TZombie::UpdateWalkAnimation()
{
    // A missing head takes precedence over burning when both apply.
    const auto& walk = _decapitated == 1 ? _walkNoHeadAnimations
                       : _ignited == 1   ? _walkBurntAnimations
                                         : _walkAnimations;
    PlayAnimation(walk[static_cast<std::size_t>(_direction)], 0);
    // Summing the last three frames hides jitter: steps of 0.15, -0.15 and 0.15 add up to 0.15 and
    // count as standing, while three steps of 0.1 add up to 0.3 and may turn the zombie.
    _xMovementCount = {_xMovementCount[1], _xMovementCount[2], X - _lastFrameX};
    _yMovementCount = {_yMovementCount[1], _yMovementCount[2], Y - _lastFrameY};
    const float sumX = _xMovementCount[0] + _xMovementCount[1] + _xMovementCount[2];
    const float sumY = _yMovementCount[0] + _yMovementCount[1] + _yMovementCount[2];
    if (std::fabs(sumX) > 0.2f || std::fabs(sumY) > 0.2f)
        _direction = DetermineDirection(_direction, sumX, sumY, 1);
    else
        RestartAnimation();
}

void TZombie::LoadFromSnapshot(const TNetworkEntitySnapshot& snapshot)
{
    const TReportMoveWhenDone report(*this);
    const int32_t direction = _direction;
    TNetworkEntity::LoadFromSnapshot(snapshot);
    // The animation arrays are indexed by _direction without a check, so a bad value must not
    // stay; the previous direction is restored.
    if (_direction < 0 || _direction > 7) _direction = direction;
}

void TZombie::InterpolateState()
{
    // Also for a zombie the map does not update but only lets follow the snapshots.
    const TReportMoveWhenDone report(*this);
    const int32_t direction = _direction;
    TNetworkEntity::InterpolateState();
    if (_direction < 0 || _direction > 7) _direction = direction;
}
