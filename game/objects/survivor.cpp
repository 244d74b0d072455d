/*
 * Simulates the survivor who is escorted to a safe zone. Requests to damage, kill, respawn or
 * rescue start on the host as Invoke calls, which send a world event; RecieveWorldEvent turns it
 * into the matching plain method, where the host changes score and health and clients show
 * effects. Update drives the rest: it waits out a death, checks rescue and nearby players, then
 * lets the host turn and steer. A death only hides the survivor, so the same object comes back,
 * while a rescue disposes it.
 */
#include "game/objects/survivor.h"

#include "engine/geometry.h"
#include "engine/graphics/image.h"
#include "engine/log.h"
#include "game/crowd_push.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/player.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/world_event.h"
#include "platform/class_test.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "world/collision_layer.h"
#include "world/directions.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/map_tile.h"
#include "world/world_services.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

bool IsDirectionIndex(int32_t direction) { return direction >= 0 && direction <= 7; }

void CollisionBoxCentre(const TEntity& entity, float& x, float& y)
{
    x = entity.X + static_cast<float>(entity.CollisionBoxX) + static_cast<float>(entity.CollisionBoxWidth) / 2;
    y = entity.Y + static_cast<float>(entity.CollisionBoxY) + static_cast<float>(entity.CollisionBoxHeight) / 2;
}

void AddScore(int32_t amount)
{
    if (TGameState* state = CurrentGameState()) state->AddScore(amount);
}

}  // namespace

// All timers start at the current time, so a new survivor isn't frozen and may take its first
// random turn almost at once.
TSurvivor::TSurvivor()
    : _directionChangeTimer(MilliSecs()), _hitStopMovementTimer(MilliSecs()), _respawnTimer(MilliSecs())
{
    _name = Names()[static_cast<std::size_t>(Rand(0, NAME_COUNT - 1))];
    InteractDescription = "Ask To Follow?";
    InteractPrice = 0;
    InteractDelay = 3000;
    InteractRadius = 32;
    InteractSound = nullptr;
    InteractInterval = 3000;
    IntervalPrefix = "Convincing";
    Collision = 0;
    IsSolid = 1;
    RenderOnAllLayers = 1;
    Image = SurvivorImage();
    if (Image) {
        BoundingBoxWidth = Image->Width;
        BoundingBoxHeight = Image->Height;
        for (std::size_t i = 0; i < 8; ++i) {
            _walkAnimations[i] = Image->FindAnimation("walk_" + DirectionNames[i]);
            _hurtAnimations[i] = Image->FindAnimation("hurt_" + DirectionNames[i]);
        }
    }
    SetSnapshotStateType(TypeIdOf<TSurvivorSnapshot>());
}

// Falls back to 3, the starting direction, so the result can index the animation tables without a
// further check.
int TSurvivor::Facing() const { return IsDirectionIndex(_direction) ? _direction : 3; }

void TSurvivor::Load(TStream& stream)
{
    TInteractiveEntity::Load(stream);
    // Must follow the base class's Load, since it takes the loaded position as the start point.
    SettleAtStart();
}

void TSurvivor::SettleAtStart()
{
    const int width = Image ? Image->Width : 0, height = Image ? Image->Height : 0;
    if (WorldServices().MapEditorRunning == 1) {
        CollisionBoxX = CollisionBoxY = 0;
        CollisionBoxWidth = width;
        CollisionBoxHeight = height;
    } else {
        // Centres a 12 by 8 box on the bottom edge of the image: for an image 32 wide and 48 high
        // it starts at (10, 40) and ends at (22, 48).
        CollisionBoxX = width / 2 - 6;
        CollisionBoxY = height - 8;
        CollisionBoxWidth = 12;
        CollisionBoxHeight = 8;
    }
    _startX = X;
    _startY = Y;
}

void TSurvivor::LoadFromSnapshot(const TNetworkEntitySnapshot& snapshot)
{
    // Saved first because the base class may overwrite it; a direction outside 0-7 is then dropped
    // in favour of the last good one.
    const int32_t direction = _direction;
    TInteractiveEntity::LoadFromSnapshot(snapshot);
    if (!IsDirectionIndex(_direction)) _direction = direction;
}

void TSurvivor::SlashedByZombie(float damage, const std::shared_ptr<TEntity>& zombie)
{
    if (IsHost()) InvokeDamage(damage);
}

void TSurvivor::SendEvent(int32_t id)
{
    TWorldEvent::Create(id, std::static_pointer_cast<TEntity>(shared_from_this()))->ProcessAndSend();
}

void TSurvivor::InvokeDamage(float amount)
{
    if (!IsHost() || _dead == 1) return;
    auto event = TWorldEvent::Create(WORLD_EVENT_ID_DAMAGE, std::static_pointer_cast<TEntity>(shared_from_this()));
    // RecieveWorldEvent reads this float back, so what is written here and what is read there must
    // change together.
    event->Stream->WriteFloat(amount);
    event->ProcessAndSend();
}

void TSurvivor::InvokeKill()
{
    if (IsHost() && _dead == 0) SendEvent(WORLD_EVENT_ID_KILL);
}

void TSurvivor::InvokeRespawn()
{
    if (!IsHost()) return;
    auto event = TWorldEvent::Create(WORLD_EVENT_ID_RESPAWN, std::static_pointer_cast<TEntity>(shared_from_this()));
    // The start point travels in the event, x before y, so each machine puts the survivor where
    // the host says and not at its own stored start.
    event->Stream->WriteFloat(_startX);
    event->Stream->WriteFloat(_startY);
    event->ProcessAndSend();
}

void TSurvivor::InvokeSafe()
{
    if (IsHost() && Disposed == 0) SendEvent(WORLD_EVENT_ID_SAFE);
}

void TSurvivor::InvokeLostPlayer() { SendEvent(WORLD_EVENT_ID_LOST_PLAYER); }

void TSurvivor::RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event)
{
    TStream& in = *event->Stream;
    switch (event->ID) {
    case WORLD_EVENT_ID_LOST_PLAYER: LostPlayer(); break;
    case WORLD_EVENT_ID_DAMAGE: Damage(in.ReadFloat()); break;
    case WORLD_EVENT_ID_KILL: Kill(); break;
    case WORLD_EVENT_ID_RESPAWN: {
        // Read in a statement of its own because C++ doesn't fix the order in which arguments are
        // evaluated; two reads inside the call could swap x and y.
        const float x = in.ReadFloat();
        Respawn(x, in.ReadFloat());
        break;
    }
    case WORLD_EVENT_ID_SAFE: Safe(); break;
    default: TInteractiveEntity::RecieveWorldEvent(event); break;
    }
}

void TSurvivor::Interact(const std::shared_ptr<TPlayer>& player)
{
    // From here on CanInteract refuses everyone, until LostPlayer clears the flag.
    _followingPlayer = 1;
    _followingPlayerObject = player;
    TInteractiveEntity::Interact(player);
}

void TSurvivor::LostPlayer()
{
    _followingPlayer = 0;
    _followingPlayerObject.reset();
    IsMoving = 0;
}

// A dead survivor takes no more hits or deaths: a second kill queued in the same tick would
// charge the team twice.
void TSurvivor::Damage(float amount)
{
    if (_dead == 1) return;
    // Clients only show the hit. Health, score and the freeze are changed by the host alone.
    if (!IsHost()) {
        ShowDamage();
        return;
    }
    Log("Damaged Survivor(id:" + std::to_string(UniqueID) + ") by " + FloatToText(amount) + " taking health To " +
            FloatToText(std::max(0.0f, _health - amount)),
        3);
    _health -= amount;
    if (_health <= 0) InvokeKill();
    AddScore(_hitScore);
    // Holds the time the freeze ends, and a new hit sets it afresh: hits at 0 and 600 ms freeze
    // the survivor until 1600, not 2000.
    _hitStopMovementTimer = MilliSecs() + HIT_STOP_MOVEMENT_INTERVAL;
}

void TSurvivor::Kill()
{
    if (_dead == 1) return;
    if (IsHost())
        AddScore(_killScore);
    else
        ShowDeath();
    Despawn();
}

// Hides the survivor and makes it passable without disposing it, because Update has to go on
// running to bring it back. Following ends here too, so it returns unattached and must be asked
// again.
void TSurvivor::Despawn()
{
    _dead = 1;
    Visible = 0;
    IsSolid = 0;
    // Unlike the freeze and turn timers, this one holds the start of the wait; Update compares the
    // time passed since with RESPAWN_DELAY.
    _respawnTimer = MilliSecs();
    LostPlayer();
    _radiusAlpha = 0;
}

void TSurvivor::Respawn(float x, float y)
{
    X = x;
    Y = y;
    _dead = 0;
    _health = START_HEALTH;
    Visible = 1;
    IsSolid = 1;
}

// A rescue pays once: one already gone ignores a second event queued before it went.
void TSurvivor::Safe()
{
    if (Disposed == 1) return;
    if (IsHost()) {
        Log("Survivor(id:" + std::to_string(UniqueID) + ") reached safety");
        AddScore(_safeScore);
    } else {
        ShowRescue();
    }
    // Comes last, and sets the state that the test at the top relies on to turn away a second
    // event.
    Dispose();
}

void TSurvivor::PaintCollision(int32_t mask)
{
    CollideRect(X + static_cast<float>(CollisionBoxX), Y + static_cast<float>(CollisionBoxY),
                static_cast<float>(CollisionBoxWidth), static_cast<float>(CollisionBoxHeight), 1, mask, shared_from_this());
}

// Looks at each owner under the box at the new position and refuses at the first obstacle. A map
// tile blocks at once; for other entities a Collision of 0 is what blocks.
int TSurvivor::CanMoveTo(float x, float y)
{
    const auto& isZombie = WorldServices().IsZombie;
    for (const auto& owner : OwnersUnderBoxAt(x, y)) {
        if (!owner || owner.get() == this) continue;
        if (IsKindOf<TMapTile>(*owner)) return 0;
        const auto* entity = KindCast<TEntity>(owner.get());
        if (!entity || IsKindOf<TSurvivor>(*entity) || IsKindOf<TPlayer>(*entity)) continue;
        // The zombie test is a service that may not be set; zombies are then judged by their
        // Collision value like other entities.
        if (isZombie && isZombie(*entity)) continue;
        if (entity->Collision == 0) return 0;
    }
    return 1;
}

void TSurvivor::PushAwayFromSurvivors()
{
    // Compares the exact class, so an object of a derived class would be pushed only by its own
    // kind.
    const std::type_info& ownClass = typeid(*this);
    TCrowdPush push(*this, PUSH_AWAY_DISTANCE);
    EntityList.ForEachKept([&](const TEntity& other) {
        if (&other != this && typeid(other) == ownClass) push.Consider(other);
    });
    push.Apply(*this);
}

std::vector<std::shared_ptr<TPlayer>> TSurvivor::PlayersNear() const
{
    float cx, cy;
    Centre(cx, cy);
    std::vector<std::shared_ptr<TPlayer>> near;
    for (const auto& participant : CurrentNetwork().ClientList.ToVector()) {
        auto player = participant ? std::dynamic_pointer_cast<TPlayer>(participant->_player) : nullptr;
        if (!player || player->Disposed) continue;
        float px, py;
        CollisionBoxCentre(*player, px, py);
        // FOLLOW_RADIUS is a diameter, so the reach is 100, and a player at exactly 100 still
        // counts.
        if (DistanceBetweenPoints(cx, cy, px, py) <= FOLLOW_RADIUS / 2) near.push_back(player);
    }
    return near;
}

bool TSurvivor::InSafeZone() const
{
    bool safe = false;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        if (dynamic_cast<const TSurvivorSafeZone*>(entity.get()) && CollidesWith(*entity)) safe = true;
        // Turns false at the first zone touched, as one is enough.
        return !safe;
    });
    return safe;
}

bool TSurvivor::Frozen() const { return _hitStopMovementTimer > MilliSecs(); }

// Picks a new facing when the timer runs out. An unfrozen follower is left out because its
// movement decides the facing, but a frozen one does look around.
void TSurvivor::TurnAtRandom()
{
    const int64_t now = MilliSecs();
    if ((_followingPlayer == 1 && !Frozen()) || now <= _directionChangeTimer) return;
    // Normal turns come 3000 to 10000 ms apart, frozen ones 450 to 1500. A hit doesn't shorten a
    // wait already running, since the factor applies only when the next one is drawn.
    const double factor = Frozen() ? FROZEN_TURN_FACTOR : 1.0;
    _directionChangeTimer =
        static_cast<int64_t>(static_cast<double>(now) + Rnd(DIR_CHANGE_INTERVAL_MIN, DIR_CHANGE_INTERVAL_MAX) * factor);
    _direction = RndDir4();
}

// Walks straight at the player while there is line of sight and uses a path when there is none.
// Comparing the sight value with the one from the last call shows when to switch between the two.
void TSurvivor::FollowPlayer()
{
    const auto& player = _followingPlayerObject;
    if (!player) return;
    float cx, cy, px, py;
    Centre(cx, cy);
    CollisionBoxCentre(*player, px, py);
    const float distance = DistanceBetweenPoints(cx, cy, px, py);
    const int32_t sight = InLineOfSightEntities(*this, *player, {0}, 1);
    if (sight != 1) {
        // A path is made when sight has just been lost or none is left, not on every update.
        if (_inLOS == 1 || PathExists() == 0) RegeneratePath(player, MOVE_SPEED, 0);
    } else {
        if (_inLOS != 1 || PathExists() == 1) ClearPath();
        float aimX, aimY;
        player->Centre(aimX, aimY);
        if (distance > FOLLOW_DISTANCE_MIN) {
            // The move target is the top left corner, so half the image is taken off the player's
            // centre: a centre at x 300 and an image 32 wide give 284.
            const float halfWidth = Image ? static_cast<float>(Image->Width / 2) : cx - X;
            const float halfHeight = Image ? static_cast<float>(Image->Height / 2) : cy - Y;
            RequestMoveTo(static_cast<int>(aimX - halfWidth), static_cast<int>(aimY - halfHeight), MOVE_SPEED);
        } else {
            // Close enough at 32 or less: the survivor stops and only turns to face the player.
            _direction = DetermineDirection(Facing(), aimX - cx, aimY - cy, 1);
            CancelMoveTo();
        }
    }
    _inLOS = sight;
    // Comes after the move request above, which would otherwise carry a frozen survivor along.
    if (Frozen()) CancelMoveTo();
}

void TSurvivor::UpdateWalkAnimation()
{
    PlayAnimation(_walkAnimations[static_cast<std::size_t>(Facing())], 0);
    const float dx = X - _lastFrameX, dy = Y - _lastFrameY;
    // A last position of (0, 0) stands for none yet, so the first update isn't taken for a jump
    // from the map's corner.
    const bool moved = (dx != 0 || dy != 0) && (_lastFrameX != 0 || _lastFrameY != 0);
    if (moved) {
        // Only the host derives the facing from the movement.
        if (IsHost()) _direction = DetermineDirection(Facing(), dx, dy, 1);
    } else {
        // Restarting on every update without movement keeps a standing survivor from walking on
        // the spot.
        RestartAnimation();
    }
    _lastFrameX = X;
    _lastFrameY = Y;
}

void TSurvivor::Update()
{
    const bool host = IsHost();
    if (_dead == 1) {
        // The survivor stays dead until the event comes back through Respawn. A dead one skips all
        // that follows, including the base class's Update.
        if (host && MilliSecs() - _respawnTimer > RESPAWN_DELAY) InvokeRespawn();
        return;
    }
    Interactable = _followingPlayer == 1 ? 0 : 1;
    InteractDescription = "Ask " + _name + " To Follow?";
    if (_followingPlayer == 1) {
        // Tested before the search for players, so a survivor who has reached a zone is saved even
        // if nobody is near.
        if (host && InSafeZone()) {
            InvokeSafe();
            return;
        }
        const auto near = PlayersNear();
        if (near.empty()) {
            InvokeLostPlayer();
            return;
        }
        // The followed player is kept while within reach, even if someone else is closer. Only
        // when that player is out of reach or gone does the nearest one take over.
        if (std::find(near.begin(), near.end(), _followingPlayerObject) == near.end()) {
            float cx, cy;
            Centre(cx, cy);
            float nearest = 0;
            for (const auto& player : near) {
                float px, py;
                CollisionBoxCentre(*player, px, py);
                const float distance = DistanceBetweenPoints(cx, cy, px, py);
                // The first player seeds the minimum, so the 0 in nearest is never compared.
                // Distances of 80, 60 and 60 pick the second player, as a tie changes nothing.
                if (player == near.front() || distance < nearest) {
                    nearest = distance;
                    _followingPlayerObject = player;
                }
            }
        }
    }
    const float towards = _followingPlayer == 1 ? 1.0f : 0.0f;
    // Moves by 0.07 per update and stops exactly at the target: a full fade from 0 to 1 takes 15
    // updates, the last one cut short.
    _radiusAlpha = _radiusAlpha < towards ? std::min(towards, _radiusAlpha + RADIUS_ALPHA_INC)
                                          : std::max(towards, _radiusAlpha - RADIUS_ALPHA_INC);
    if (host) {
        TurnAtRandom();
        if (_followingPlayer == 1) {
            FollowPlayer();
        } else {
            // Done on every update without a leader, so no path or move request from an earlier
            // walk stays in force.
            ClearPath();
            CancelMoveTo();
        }
    }
    PushAwayFromSurvivors();
    UpdateWalkAnimation();
    TInteractiveEntity::Update();
}

// Takes the image's size as the collision box, which InSafeZone tests the survivor against. The
// zone does nothing by itself, since its Update is empty.
TSurvivorSafeZone::TSurvivorSafeZone()
{
    Image = SurvivorZoneImage();
    if (Image) {
        CollisionBoxWidth = Image->Width;
        CollisionBoxHeight = Image->Height;
    }
    ZoneSeperator = 0;
    BlockZombieSpawns = 0;
    BlockFodderSpawns = 1;
    Enabled = 0;
}
