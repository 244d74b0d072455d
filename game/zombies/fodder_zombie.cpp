/*
 * Runs a pool of weak zombies that are hidden and placed again instead of being destroyed. On the
 * host SpawnFodderZombies takes a new or reusable member, finds it a tile near a player, moves it
 * there and sends the respawn event; Dispose sends the despawn event that makes it reusable later.
 * _isSpawned decides whether a member is updated and shown, and _movedThisFrame tells clients
 * through the snapshots to jump to the new place. While spawned, a member either idles or fights,
 * depending on its distance to the closest player.
 */
#include "game/zombies/fodder_zombie.h"
#include "game/zombies/zombie_crowd_cells.h"

#include "engine/geometry.h"
#include "engine/graphics/image.h"
#include "engine/log.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/player.h"
#include "game/zombies/spawn_tiles.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/world_event.h"
#include "net/world_snapshot.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "world/directions.h"
#include "world/map.h"
#include "world/objects/class_image.h"

#include <algorithm>
#include <vector>

TObjectList<TFodderZombie> FodderZombieList;

namespace {

const std::string FODDER_FOLDER = "pak::Bin\\Graphics\\Objects\\Enemies\\Zombie\\Fodder\\";

struct TFodderMedia {
    std::shared_ptr<TImage> Image, Gibs;
};

const TFodderMedia& FodderMedia()
{
    // Loaded on first use and then shared by the whole pool, so the handle of the gibs image is
    // centred only once. Either image may be null.
    static const TFodderMedia media = [] {
        TFodderMedia loaded;
        loaded.Image = ClassImage(FODDER_FOLDER + "Zombie.ini");
        loaded.Gibs = ClassImage(FODDER_FOLDER + "Gibs.ini");
        if (loaded.Gibs) MidHandleImage(*loaded.Gibs);
        return loaded;
    }();
    return media;
}

std::shared_ptr<TFodderZombie> AsFodder(TFodderZombie& zombie)
{
    // shared_from_this needs an owning shared_ptr, so this must not be called from the zombie's
    // constructor.
    return std::static_pointer_cast<TFodderZombie>(zombie.shared_from_this());
}

void SendWithoutPayload(TFodderZombie& zombie, int32_t id)
{
    TWorldEvent::Create(id, AsFodder(zombie))->ProcessAndSend();
}

// Whether a pool member may be moved to a new place now.
bool Reusable(const TFodderZombie& zombie, int64_t now)
{
    // A member qualifies when it is far from the players, even if it is still spawned and alive,
    // or when its wait after a despawn is over. Neither counts while the centre of its collision
    // box lies within a turret's radius.
    float distance = 0;
    zombie.FindClosestPlayer(distance);
    const bool farAway = distance >= TFodderZombie::DISPOSE_DISTANCE_FROM_PLAYER;
    const bool recycled = zombie._isSpawned == 0 && zombie._despawnTimer < now;
    const float cx = zombie.X + static_cast<float>(zombie.CollisionBoxX + zombie.CollisionBoxWidth / 2);
    const float cy = zombie.Y + static_cast<float>(zombie.CollisionBoxY + zombie.CollisionBoxHeight / 2);
    return (farAway || recycled) && TZombie::InTurretRadius(cx, cy) == 0;
}

}  // namespace

TFodderZombie::TFodderZombie()
{
    SetSnapshotStateType(TypeIdOf<TFodderZombieSnapshot>());
    const TFodderMedia& media = FodderMedia();
    // The boxes and animations stay the plain zombie's; only the drawn image differs.
    if (media.Image) Image = media.Image;
    _gibsImage = media.Gibs;
    START_HEALTH = 10.0f;
    // The base constructor has already run with its own values, so both health fields are set
    // again from the new START_HEALTH; they hold if there is no game state to scale them.
    _maxHealth = _health = START_HEALTH;
    SLASH_INTERVAL = 600;
    SLASH_DAMAGE = 2.0f;
    _decapitateScore = 2;
    _igniteScore = 2;
    _hasBrokenBarricade = 1;
    _disposeOnNoPath = 0;
    max_coins = 40;
    min_coins = 10;
    if (const TGameState* state = CurrentGameState()) {
        _maxHealth = _health = START_HEALTH * state->_difficultyCurveHealth;
        const float s = state->_difficultyCurveSpeed;
        // The speed curve s counts twice, in the random spread and in the final product. With s =
        // 1 the range is 0.225 to 0.45, plus 0.3 when Rand draws 0; with s = 2 it is 0.15 to 0.6
        // before doubling, and the cap of 0.8 then applies.
        _lurchSpeed = LURCH_SPEED + static_cast<float>(Rnd(-(s * LURCH_SPEED_RANDOM) / 2.0f, s * LURCH_SPEED_RANDOM));
        if (Rand(0, 10) == 0) _lurchSpeed += 0.3f;
        _lurchSpeed = std::min(LURCH_SPEED_MAX, _lurchSpeed * s);
    }
}

void TFodderZombie::Initialize()
{
    TZombie::Initialize();
    // The test keeps a second Initialize from listing the zombie twice.
    if (!FodderZombieList.Contains(this)) FodderZombieList.AddLast(AsFodder(*this));
}

void TFodderZombie::RealDispose()
{
    FodderZombieList.Remove(this);
    // Names the base's method on purpose: this class's own Dispose would only despawn the zombie
    // and leave it in the game.
    TZombie::Dispose();
}

void TFodderZombie::Dispose()
{
    // A member that is already despawned is left alone, so repeated disposal neither sends another
    // event nor restarts its wait.
    if (_isSpawned == 0) return;
    if (IsHost()) {
        const TGameState* state = CurrentGameState();
        if (!state || state->_loadingMap != 1) InvokeDespawn();
    } else {
        Despawn();
    }
}

void TFodderZombie::InvokeDespawn() { SendWithoutPayload(*this, WORLD_EVENT_ID_DESPAWN); }
void TFodderZombie::InvokeRespawn() { SendWithoutPayload(*this, WORLD_EVENT_ID_RESPAWN); }

void TFodderZombie::Despawn()
{
    Visible = 0;
    _isSpawned = 0;
    _dead = 1;
    // Update sets Visible from _isSpawned each time; this flag hides the zombie even if _isSpawned
    // becomes 1 again, until Respawn clears it.
    _localDespawned = 1;
    // Reusable compares this with the clock: a despawn at 1000 ms sets 1500, and the member is
    // free from 1501.
    _despawnTimer = MilliSecs() + DELAY_BEFORE_RECYCLE;
}

void TFodderZombie::Respawn()
{
    // Clears what the previous life left behind, since the same object is used again: death and
    // burning flags, health, coins, the kill trigger and the animation. The position is not
    // touched, so it has to be set beforehand.
    Visible = 1;
    _isSpawned = 1;
    _dead = _decapitated = _ignited = _localDespawned = 0;
    _health = _maxHealth;
    _underOutsideContol = 0;
    _spawnedCoins = 0;
    _onZombieKilledTriggered = 0;
    _hasBeenOnScreen = 0;
    StopAnimation();
    AnimationImportant = 0;
    Frame = 0;
    PlayAnimation(_walkAnimations[static_cast<std::size_t>(_direction)], 0);
}

void TFodderZombie::RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event)
{
    if (event->ID == WORLD_EVENT_ID_DESPAWN) Despawn();
    else if (event->ID == WORLD_EVENT_ID_RESPAWN) Respawn();
    TZombie::RecieveWorldEvent(event);
}

// Once a snapshot has carried the move, the flag is dropped, so that one placement does not make
// clients jump again and again.
void TFodderZombie::SnapshotSent() { _movedThisFrame = 0; }

void TFodderZombie::Save(TStream& stream) const
{
    // These four bytes come before the base's data, and Load must read them in the same order.
    stream.WriteByte(static_cast<uint8_t>(_isSpawned));
    stream.WriteByte(static_cast<uint8_t>(_dead));
    stream.WriteByte(static_cast<uint8_t>(_decapitated));
    stream.WriteByte(static_cast<uint8_t>(_ignited));
    TZombie::Save(stream);
}

void TFodderZombie::Load(TStream& stream)
{
    _isSpawned = stream.ReadByte();
    _dead = stream.ReadByte();
    _decapitated = stream.ReadByte();
    _ignited = stream.ReadByte();
    TZombie::Load(stream);
}

void TFodderZombie::Update()
{
    // A client's jump to the host's place comes after the zombie's own update.
    const TReportMoveWhenDone report(*this);
    // Worked out anew on every call, before the base update reads it: a member that is not spawned
    // skips its zombie update and its paths.
    _dontUpdateZombie = DoNotUpdatePaths = _isSpawned == 1 ? 0 : 1;
    Visible = _isSpawned;
    TZombie::Update();
    if (_localDespawned == 1) Visible = 0;
    if (!IsHost()) JumpToHostPosition();
}

void TFodderZombie::JumpToHostPosition()
{
    TNetwork& network = CurrentNetwork();
    const auto prev = network.GetPrevSnapshot(), next = network.GetNextSnapshot();
    // The jump needs this zombie's state in both the previous and the next snapshot; if either is
    // missing, the position stays as it is.
    if (!prev || !next) return;
    const auto self = std::static_pointer_cast<TEntity>(shared_from_this());
    const auto prevState = network.GetEntitySnapshotState(self, prev);
    const auto nextState = network.GetEntitySnapshotState(self, next);
    if (!prevState || !nextState) return;
    const auto* before = dynamic_cast<const TFodderZombieSnapshot*>(prevState->EntitySnapshot.get());
    const auto* after = dynamic_cast<const TFodderZombieSnapshot*>(nextState->EntitySnapshot.get());
    // A move flagged in either snapshot is enough, and the later one gives the place. The old
    // position is set along with the new one, so no movement remains between them.
    if (!before || !after || (before->_movedThisFrame == 0 && after->_movedThisFrame == 0)) return;
    // Moved by the spawner: no sliding across the map.
    _oldX = X = after->X;
    _oldY = Y = after->Y;
    // From the next Update the member is hidden and inactive, until _isSpawned is 1 again.
    _isSpawned = 0;
}

void TFodderZombie::UpdateAI()
{
    if (IsHost()) {
        float cx = X + static_cast<float>(CollisionBoxX + CollisionBoxWidth / 2);
        float cy = Y + static_cast<float>(CollisionBoxY + CollisionBoxHeight / 2);
        float distance = NO_DISTANCE;
        FindClosestPlayerToPosition(cx, cy, distance);
        // The gap between the two limits prevents flickering: below 65 it attacks, above 85 it
        // stops and drops its path, and at 75 it goes on with what it was doing. Only the host
        // decides this.
        if (distance < ATTACK_DISTANCE_FROM_PLAYER) {
            _attacking = 1;
        } else if (distance > IDLE_DISTANCE_FROM_PLAYER) {
            _attacking = 0;
            ClearPath();
            CancelMoveTo();
        }
    }
    if (_attacking == 1) {
        TZombie::UpdateAI();
        return;
    }
    UpdateIdle();
    // An idle zombie does not seek players, but still strikes a target within reach.
    SlashClosestTarget();
}

void TFodderZombie::UpdateIdle()
{
    const int64_t now = MilliSecs();
    if (_decapitated == 1 || _ignited == 1) {
        // Headless or burning zombies stagger: after more than 300 ms they get a new random goal
        // up to 128 pixels away on each axis.
        if (now - _lurchTimer > 300) {
            RequestMoveTo(static_cast<int>(X + static_cast<float>(Rand(-128, 128))),
                          static_cast<int>(Y + static_cast<float>(Rand(-128, 128))), DECAPITATE_SPEED);
            _lurchTimer = now;
        }
        return;
    }
    // Both timers hold the time of the next action and start at 0, so a fresh zombie turns and
    // lurches on its first idle update; turns then follow after 5 to 7 seconds, lurches after 8 to
    // 10.
    if (_turnAroundTimer < now) {
        _direction = RndDir4();
        _turnAroundTimer = now + Rand(MIN_TURN_AROUND_INTERVAL, MAX_TURN_AROUND_INTERVAL);
    }
    if (_lurchTimer < now) {
        RequestMoveTo(static_cast<int>(X + static_cast<float>(Rand(-LURCH_RADIUS, LURCH_RADIUS))),
                      static_cast<int>(Y + static_cast<float>(Rand(-LURCH_RADIUS, LURCH_RADIUS))), _lurchSpeed);
        _lurchTimer = now + Rand(MIN_LURCH_INTERVAL, MAX_LURCH_INTERVAL);
    }
}

float TFodderZombie::ViewMargin(const TEntity& player)
{
    const auto* avatar = dynamic_cast<const TPlayer*>(&player);
    const auto participant = avatar ? TNetworkClient::FindByID(avatar->_clientID) : nullptr;
    if (!participant) return VIEW_MARGIN;
    // A ping of 150 doubles the margin to 32, while 75 or less leaves it at 16; the margin never
    // shrinks below its base.
    return VIEW_MARGIN * std::max(1.0f, participant->_ping / VIEW_MARGIN_PING);
}

// Collects the tiles that qualify and picks one at random, giving its centre and 1. On 0 there is
// no place to use.
int TFodderZombie::CalculateFodderZombiePosition(TFodderZombie* zombie, float& x, float& y)
{
    const TGameState* state = CurrentGameState();
    if (!zombie || !state || !state->_map) return 0;
    x = y = 0;
    const float offsetX = static_cast<float>(zombie->CollisionBoxX + zombie->CollisionBoxWidth / 2);
    const float offsetY = static_cast<float>(zombie->CollisionBoxY + zombie->CollisionBoxHeight / 2);
    std::vector<TSpawnTile> qualifying;
    ForEachSpawnTile(*state->_map, true, [&](const TSpawnTile& tile) {
        float distance = 0;
        const auto player = FindClosestPlayerToPosition(tile.Left, tile.Top, distance);
        if (!player || distance > MAX_DISTANCE_FROM_PLAYER) return;
        // The top left position that would put the centre of the collision box on the tile's
        // centre; the screen, turret and crowding tests use it.
        const float zx = tile.CentreX - offsetX, zy = tile.CentreY - offsetY;
        if (ZombieOnPlayerScreen(*player, *zombie, zx, zy, ViewMargin(*player)) != 0) return;
        if (InTurretRadius(zx, zy) != 0) return;
        bool crowded = false;
        FodderZombieList.ForEach([&](const std::shared_ptr<TFodderZombie>& other) {
            // The zombie being placed is skipped, because its old position is about to be given
            // up. Other members count even while despawned, as the list holds the entire pool.
            if (other.get() != zombie && DistanceBetweenPoints(other->X, other->Y, zx, zy) < DISTANCE_FROM_EACH_OTHER)
                crowded = true;
        });
        if (!crowded) qualifying.push_back(tile);
    });
    if (qualifying.empty()) return 0;
    const TSpawnTile& tile =
        qualifying[static_cast<std::size_t>(Rand(0, static_cast<int32_t>(qualifying.size()) - 1))];
    x = tile.CentreX;
    y = tile.CentreY;
    return 1;
}

void TFodderZombie::SpawnFodderZombies()
{
    const TGameState* state = CurrentGameState();
    // Runs only on the host, with a map whose inside area is closed and no game mode change under
    // way.
    if (!state || !state->_map || state->_map->InsideAreaEncapsulated != 1 || state->_gameModeChanged == 1 ||
        !IsHost())
        return;
    std::shared_ptr<TFodderZombie> zombie;
    bool created = false;
    // The pool grows by one member per call until it reaches the maximum; after that, existing
    // members are moved.
    if (static_cast<int32_t>(FodderZombieList.Count()) < state->_maximumFodderZombies) {
        zombie = NewZombie<TFodderZombie>();
        zombie->_isSpawned = 1;
        zombie->LayerIndex = ZOMBIE_SPAWN_LAYER;
        created = true;
    } else {
        const int64_t now = MilliSecs();
        FodderZombieList.ForEach([&](const std::shared_ptr<TFodderZombie>& member) {
            if (Reusable(*member, now)) zombie = member;  // the last one that qualifies
        });
        if (!zombie) return;
    }
    float x = 0, y = 0;
    if (CalculateFodderZombiePosition(zombie.get(), x, y) == 0) {
        if (created) {
            // Clients have not been told of this zombie yet, so its removal is not broadcast; it
            // leaves the pool, and a later call tries again.
            zombie->_broadcastDispose = 0;
            zombie->RealDispose();
        }
        return;
    }
    PlaceZombieCentredOn(*zombie, x, y, true);
    zombie->_direction = RndDir4();
    zombie->_movedThisFrame = 1;
    if (created) {
        Log("Creating fodder zombie at: " + FloatToText(zombie->X) + "," + FloatToText(zombie->Y));
        // Comes before the respawn event, so that clients have the zombie the event refers to.
        zombie->CreateOnClients(-1);
    }
    zombie->InvokeRespawn();
}
