// The zombie's mind: barricades first, then the chase of the closest target by sight or by
// path, slashing, keeping apart from its own kind, and leaving when nobody needs it.
#include "engine/geometry.h"
#include "engine/graphics/image.h"
#include "engine/log.h"
#include "game/crowd_push.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/object_hooks.h"
#include "game/objects/zombie_barricade.h"
#include "game/player.h"
#include "game/zombies/zombie.h"
#include "game/zombies/zombie_crowd_cells.h"
#include "platform/class_test.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "world/entity_kinds.h"
#include "world/entity_lists.h"

#include <typeinfo>

// Barricades are handled first because their result decides whether the host may move the zombie.
// Slashing and pushing follow on all machines, and the distance check comes last because it may
// dispose of the zombie.
void TZombie::UpdateAI()
{
    _swipingBarricade = 0;
    // Once set, this flag is not cleared here, so the zombie stops looking for barricades. It also
    // lets the off-screen timer start running.
    if (_hasBrokenBarricade == 0) {
        if (auto barricade = FindClosestBarricade()) {
            if (DistanceBetweenEntities(*barricade, *this) > BARRICADE_SWIPE_RADIUS) {
                _swiping = 0;
            } else if (barricade->_health > 0) {
                // The clock is read where a slash may fall, not for every zombie.
                const int64_t now = MilliSecs();
                _swiping = 1;
                _swipingBarricade = 1;
                PlayAnimation(_attackAnimations[static_cast<std::size_t>(_direction)], 1);
                // Each machine plays the sound on its own timer, but the host alone takes health
                // from the barricade, so one slash is not counted several times.
                if (_slashTimer < now) {
                    PlaySound(ZombieMedia().Slash, 128, 400);
                    if (IsHost()) barricade->InvokeDamage(SLASH_BARRICADE_DAMAGE);
                    _slashTimer = now + SLASH_INTERVAL;
                }
            } else {
                // Reaching a barricade with no health left counts as having got through, whoever
                // broke it.
                _hasBrokenBarricade = 1;
            }
        }
    }
    // A zombie at a standing barricade must stay there, so the path and move left from the chase
    // are dropped.
    if (_swipingBarricade == 1) {
        ClearPath();
        CancelMoveTo();
    } else if (IsHost() && _state == STATE_LURCHING) {
        UpdateHostMovement();
        bool disposed = false;
        UpdateOffscreenDisposal(disposed);
        // Nothing below may run on a zombie that has just been disposed of.
        if (disposed) return;
    }
    SlashClosestTarget();
    PushAwayFromZombies();

    float distance = NO_DISTANCE;
    // Without any target there is no distance to judge, so the zombie stays. This check also runs
    // on clients, but only the host tells the game state, and does so before the disposal.
    if (FindClosestTarget(distance) && distance > DISPOSE_DISTANCE) {
        if (IsHost() && IsPlainZombie(*this))
            if (TGameState* state = CurrentGameState()) state->OnDisposeOffscreenZombie(SharedZombie());
        Dispose();
    }
}

void TZombie::UpdateHostMovement()
{
    // These effects replace the chase. A headless or burning zombie stumbles to a new random spot
    // once more than 300 ms have passed since the last request, and a merely frozen one has its
    // velocity held at 0.
    if (_decapitated == 1 || _ignited == 1 || _frozen == 1) {
        const int64_t now = MilliSecs();
        if ((_decapitated == 1 || _ignited == 1) && now - _lastMoveRequest > 300) {
            float speed = _lurchSpeed;
            if (_decapitated == 1) speed = DECAPITATE_SPEED;
            if (_ignited == 1) speed = IGNITE_SPEED;
            int dx = Rand(64, 128), dy = Rand(64, 128);
            // Size and sign are drawn apart, so each axis moves at least 64 pixels and a stumble
            // is never a tiny step.
            if (Rand(0, 1) == 0) dx = -dx;
            if (Rand(0, 1) == 0) dy = -dy;
            RequestMoveTo(static_cast<int>(X + static_cast<float>(dx)), static_cast<int>(Y + static_cast<float>(dy)),
                          speed);
            _swiping = 0;
            _lastMoveRequest = now;
        } else if (_frozen == 1) {
            _moveVelocity = 0;
        }
        // Clearing the path each frame keeps the zombie from going on along a route of its earlier
        // chase.
        ClearPath();
        return;
    }
    ChaseTarget();
}

void TZombie::ChaseTarget()
{
    float distance = NO_DISTANCE;
    auto closest = FindClosestTarget(distance);
    // A target that is no longer valid may be replaced by any closer or farther one. A valid one
    // at distance 200 is given up only for another nearer than 100, which stops zombies from
    // wavering between two players. ChangeTarget can still refuse either change.
    if (closest && (closest != _targetPlayer || !IsTarget(_targetPlayer.get()))) {
        if (!_targetPlayer || !IsTarget(_targetPlayer.get()))
            ChangeTarget(closest);
        else if (2.0f * DistanceBetweenEntities(*this, *closest) < DistanceBetweenEntities(*this, *_targetPlayer))
            ChangeTarget(closest);  // a new target must be at least twice as close
    }
    // Still null in the zombie's first second, because the constructor starts the target-change
    // timer and ChangeTarget refuses until it has run out.
    if (!_targetPlayer) return;
    TEntity& target = *_targetPlayer;
    const int32_t wasInSight = _inLOS;
    _inLOS = InLineOfSightEntities(*this, target, {0}, 1);
    // The aim offset is drawn when sight is gained and then kept, so the zombie does not tremble
    // between aim points, and zombies chasing the same target spread out a little.
    if (_inLOS == 1 && wasInSight != 1) {
        _playerOffsetX = static_cast<float>(Rnd(-9, 9));
        _playerOffsetY = static_cast<float>(Rnd(-9, 9));
    }
    const int targetWidth = target.Image ? target.Image->Width : 0;
    const int targetHeight = target.Image ? target.Image->Height : 0;
    // The aim is the middle of the target's image plus the offset: a target at x 100, 32 wide,
    // with offset 5 gives 121. Without an image its plain position is used.
    const int aimX = static_cast<int>(target.X + _playerOffsetX + static_cast<float>(targetWidth / 2));
    const int aimY = static_cast<int>(target.Y + _playerOffsetY + static_cast<float>(targetHeight / 2));
    if (_inLOS == 1) {
        ClearPath();
        // The timer is renewed in each frame without sight, so the straight run starts after more
        // than 200 ms of unbroken sight. A brief glimpse past a corner does not trigger it.
        if (MilliSecs() - _losTimer > LOS_MOVE_TOWARDS_INTERVAL) RequestMoveTo(aimX, aimY, _lurchSpeed * LOS_SPEED_INCREASE);
    } else {
        _losTimer = MilliSecs();
        // A new route is asked for only when none is left, so an existing one is followed to its
        // end even if the target moves meanwhile.
        if (PathExists() == 0) {
            RequestMoveTo(aimX, aimY, _lurchSpeed * LOS_SPEED_INCREASE);
            RegeneratePath(_targetPlayer, _lurchSpeed, 1);
        }
    }
}

void TZombie::UpdateOffscreenDisposal(bool& disposed)
{
    const int64_t now = MilliSecs();
    const bool seen = OnPlayerScreen(nullptr, 0) == 1;
    // The timer is held at the present while the zombie is seen or has not yet got past a
    // barricade. The 3600 ms therefore count only from the moment neither holds.
    if (seen || _hasBrokenBarricade == 0) {
        _offscreenTimer = now;
        if (seen) _hasBeenOnScreen = 1;
        return;
    }
    // A zombie that has never been on a player's screen is kept, however long it has been waiting.
    if (now - _offscreenTimer > OFFSCREEN_DISPOSE_TIME && _hasBeenOnScreen == 1) {
        // The game state is told while the zombie is still intact, so this must stay ahead of
        // Dispose.
        if (IsPlainZombie(*this))
            if (TGameState* state = CurrentGameState()) state->OnDisposeOffscreenZombie(SharedZombie());
        Dispose();
        disposed = true;
    }
}

void TZombie::ChangeTarget(const std::shared_ptr<TEntity>& target)
{
    const int64_t now = MilliSecs();
    // A refused change is dropped silently and the old target stays; ChaseTarget asks again in
    // later frames. The target passed in must not be null, as it is dereferenced below.
    if (now - _timeSinceLastTargetChange < MINIMUM_TIME_BETWEEN_TARGET_CHANGES) return;
    _targetPlayer = target;
    _inLOS = InLineOfSightEntities(*this, *target, {0}, 1);
    // A target in plain sight needs no route, since ChaseTarget then heads straight for it.
    if (_inLOS != 1) RegeneratePath(target, _lurchSpeed, 1);
    Log("Zombie " + std::to_string(UniqueID) + " changed target to another target.");
    _timeSinceLastTargetChange = now;
}

namespace {

// Players and survivors: the only classes IsTarget may accept.
bool TargetKind(const TEntity& entity)
{
    // This sorts by class alone. Whether the entity is alive or may be hunted is left to IsTarget,
    // which is asked for each candidate.
    if (IsKindOf<TPlayer>(entity)) return true;
    const auto& survivorTarget = GameObjectHooks().SurvivorTarget;
    return survivorTarget && survivorTarget(entity).has_value();
}

// The closest of the entities of a kind that pass the test, by image centres; the earliest in
// the entity list wins ties.
template <class Accept>
TEntity* ClosestOfKind(const TEntity& from, TEntityKindTest kind, float& distance, Accept&& accept)
{
    // Whatever the caller passed in is overwritten, so the distance stays at NO_DISTANCE when
    // nothing is accepted.
    distance = TZombie::NO_DISTANCE;
    TEntity* closest = nullptr;
    // DistanceBetweenEntities(entity, from), with from's centre found once.
    float fromX, fromY;
    from.Centre(fromX, fromY);
    for (TEntity* entity : EntitiesOfKind(kind)) {
        if (!accept(*entity)) continue;
        float x, y;
        entity->Centre(x, y);
        const float d = DistanceBetweenPoints(x, y, fromX, fromY);
        if (d < distance) {
            distance = d;
            closest = entity;
        }
    }
    return closest;
}

}  // namespace

int TZombie::IsTarget(const TEntity* entity) const
{
    if (!entity || entity->Disposed) return 0;
    if (const auto* player = KindCast<TPlayer>(entity)) return player->_dead == 0 ? 1 : 0;
    // No value means the entity is not a survivor, false means a survivor to leave alone, and true
    // one to hunt. Players have been settled above by _dead and never reach the hook.
    if (const auto& survivorTarget = GameObjectHooks().SurvivorTarget)
        if (auto hunted = survivorTarget(*entity)) return *hunted ? 1 : 0;
    return 0;
}

std::shared_ptr<TEntity> TZombie::FindClosestTarget(float& distance) const
{
    TEntity* closest =
        ClosestOfKind(*this, TargetKind, distance, [this](const TEntity& entity) { return IsTarget(&entity) == 1; });
    return closest ? std::static_pointer_cast<TEntity>(closest->shared_from_this()) : nullptr;
}

std::shared_ptr<TPlayer> TZombie::FindClosestPlayer(float& distance) const
{
    distance = NO_DISTANCE;
    std::shared_ptr<TPlayer> closest;
    // Dead players count here too, unlike in FindClosestTarget, because nothing but distance is
    // tested.
    PlayerList.ForEach([&](const std::shared_ptr<TPlayer>& player) {
        const float d = DistanceBetweenEntities(*player, *this);
        if (d < distance) {
            distance = d;
            closest = player;
        }
    });
    return closest;
}

std::shared_ptr<TZombieBarricade> TZombie::FindClosestBarricade() const
{
    float distance = NO_DISTANCE;
    // Broken barricades are accepted as well: UpdateAI has to find one without health to note that
    // the way is open.
    TEntity* closest = ClosestOfKind(
        *this, [](const TEntity& entity) { return IsKindOf<TZombieBarricade>(entity); }, distance,
        [](const TEntity&) { return true; });
    return closest ? std::static_pointer_cast<TZombieBarricade>(closest->shared_from_this()) : nullptr;
}

std::shared_ptr<TPlayer> TZombie::FindClosestPlayerToPosition(float x, float y, float& distance)
{
    distance = NO_DISTANCE;
    std::shared_ptr<TPlayer> closest;
    PlayerList.ForEach([&](const std::shared_ptr<TPlayer>& player) {
        float cx, cy;
        player->Centre(cx, cy);
        // Measures from a bare point to each player's centre, so a position can be judged before a
        // zombie stands there.
        const float d = DistanceBetweenPoints(cx, cy, x, y);
        if (d < distance) {
            distance = d;
            closest = player;
        }
    });
    return closest;
}

void TZombie::SlashClosestTarget()
{
    if (_dead == 1) return;
    float distance = NO_DISTANCE;
    auto target = FindClosestTarget(distance);
    if (!target || _decapitated == 1 || _ignited == 1 || _frozen == 1) return;
    if (distance > SWIPE_RADIUS) {
        // When a barricade is being slashed, UpdateAI has just set _swiping for it, so it must not
        // be cleared here.
        if (_swipingBarricade == 0) _swiping = 0;
        return;
    }
    const int64_t now = MilliSecs();
    // Entering range at 1000 ms sets the timer to 1375, so the first slash falls just after that
    // and the next about 750 ms later. A zombie already swiping keeps its running timer.
    if (_swiping == 0) _slashTimer = now + SLASH_INTERVAL / 2;  // the first slash after half an interval
    _swiping = 1;
    PlayAnimation(_attackAnimations[static_cast<std::size_t>(_direction)], 1);
    if (_slashTimer < now) {
        PlaySound(ZombieMedia().Slash, 128, 400);
        // The target decides what a slash does to it (an avatar: its own client, game/player_slash.h).
        target->SlashedByZombie(SLASH_DAMAGE, SharedZombie());
        _slashTimer = now + SLASH_INTERVAL;
    }
}

void TZombie::PushAwayFromZombies()
{
    // Exact classes are compared, so a subclass keeps its distance from its own class but ignores
    // plain zombies, and the other way round.
    const std::type_info& ownClass = typeid(*this);
    TCrowdPush push(*this, PUSH_AWAY_DISTANCE);
    // In list order, as the pushes are summed in that order.
    for (const TZombie* other : ZombiesNear(*this, PUSH_AWAY_DISTANCE))
        if (typeid(*other) == ownClass && other->TakesPartInCrowd()) push.Consider(*other);
    push.Apply(*this);
    // The cell is updated at once, not just when Update ends, so zombies updated later in the
    // frame find this one at its new place.
    ZombieMoved(*this);
}
