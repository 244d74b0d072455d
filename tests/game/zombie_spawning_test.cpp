// Where and when zombies appear: the caps, ground spawns by distance band, fodder pools and
// their recycling, and the zones' widening passes.
#include "game/objects/turret.h"
#include "game/zombies/zombie_markers.h"
#include "game/zombies/zombie_zone.h"
#include "zombie_test_support.h"

namespace {

// The shared ground for the spawning tests. They call the spawners directly and move the clock
// only by adding to now_, so each time limit can be tried to the millisecond. A spawner's choice
// is read from what it leaves behind: a list's count, a zone's _spawnTimer, a fodder member's
// _movedThisFrame or the queued world events.
class ZombieSpawningTest : public ZombieTest {
protected:
    void SetUp() override
    {
        ZombieTest::SetUp();
        BeHost();
    }
    // A zone at (x, y) with a 32 x 32 rectangle, due to spawn now and every time.
    Ref<TZombieZone> ZoneAt(float x, float y, int32_t minimum, int32_t maximum)
    {
        auto zone = NewEntity<TZombieZone>();
        zone->X = x;
        zone->Y = y;
        zone->CollisionBoxWidth = zone->CollisionBoxHeight = 32;
        zone->_minimumDistance = minimum;
        zone->_maximumDistance = maximum;
        zone->_spawnChance = 0;
        zone->_spawnTimer = 0;
        // This replaces whatever cap was set before, so a test that wants a low cap must set it
        // after making its zones.
        state_->_maximumZombies = 1000;
        return zone;
    }
    // A turret guarding that radius whose collision-box centre is (x, y).
    static Ref<TTurret> TurretCentredAt(float x, float y, float radius)
    {
        auto turret = NewEntity<TTurret>();
        turret->_radius = radius;
        MoveCentreTo(*turret, x, y);
        return turret;
    }
    // Leaves out the zombies that IsPlainZombie rejects, so a fodder zombie in the list cannot
    // pass for one a zone spawned.
    static int PlainZombies()
    {
        int count = 0;
        ZombieList.ForEach([&](const std::shared_ptr<TZombie>& zombie) { count += IsPlainZombie(*zombie) ? 1 : 0; });
        return count;
    }
};

TEST_F(ZombieSpawningTest, TheCapCountsPlainZombiesOnlyAndNeedsPlayers)
{
    state_->_maximumZombies = 2;
    EXPECT_EQ(TZombie::CanSpawn(), 0) << "no players";
    PlayerAt(0, 0);
    ZombieAt<TFodderZombie>(0, 0);
    ZombieAt<TFodderZombie>(0, 0);
    EXPECT_EQ(TZombie::CanSpawn(), 1) << "fodder zombies do not count";
    ZombieAt(0, 0);
    EXPECT_EQ(TZombie::CanSpawn(), 1);
    ZombieAt(0, 0);
    EXPECT_EQ(TZombie::CanSpawn(), 0);
    // With two plain zombies under a cap of 3 there is room again, so the refusal that follows can
    // only come from _gameModeChanged.
    state_->_maximumZombies = 3;
    state_->_gameModeChanged = 1;
    EXPECT_EQ(TZombie::CanSpawn(), 0) << "not in the tick the game mode changed";
}

TEST_F(ZombieSpawningTest, AGroundSpawnPointIsUsedFrom32To300PixelsFromTheClosestPlayer)
{
    PlayerAt(0, 0);
    auto zombie = ZombieAt(0, 0);
    auto point = NewEntity<TGroundZombieSpawnPoint>();
    // The spawner adds this offset to the point's Y. Placing the point that much higher brings the
    // result to y 0, level with the player, so the distance under test is purely horizontal.
    const float offsetY = static_cast<float>(zombie->CollisionBoxY + zombie->CollisionBoxHeight / 2);
    // Both ends of the band count as inside: 32 and 300 are used, 20 is too close and 301 too far.
    for (const auto& [distance, used] :
         {std::pair{20.0f, false}, std::pair{32.0f, true}, std::pair{300.0f, true}, std::pair{301.0f, false}}) {
        point->X = distance;
        point->Y = -offsetY;
        float x = 0, y = 0;
        // Starts at the opposite of the expected value, so the 0 checked below must have been
        // written by the call.
        int fromTile = 1;
        EXPECT_EQ(TZombie::CalculateGroundZombiePosition(*zombie, x, y, fromTile) == 1, used) << distance;
        if (used) {
            EXPECT_FLOAT_EQ(x, distance);
            EXPECT_FLOAT_EQ(y, 0);
            EXPECT_EQ(fromTile, 0);
        }
    }
}

TEST_F(ZombieSpawningTest, NoGroundZombieRisesWithinTwentyPixelsBeyondATurretsRadius)
{
    PlayerAt(0, 0);
    auto zombie = ZombieAt(0, 0);
    const float offsetX = static_cast<float>(zombie->CollisionBoxX + zombie->CollisionBoxWidth / 2);
    const float offsetY = static_cast<float>(zombie->CollisionBoxY + zombie->CollisionBoxHeight / 2);
    auto point = NewEntity<TGroundZombieSpawnPoint>();
    point->X = 100 - offsetX;  // a zombie rising there has its centre 100 px right of the player
    point->Y = -offsetY;
    auto turret = TurretCentredAt(0, 0, 150);
    // The zombie's centre would be at 100 and the radius is 150. A turret at 270 is 170 px away,
    // exactly 150 + 20, and still refuses; at 271 the distance is 171 and the point is used.
    for (const auto& [turretX, used] : {std::pair{270.0f, false}, std::pair{271.0f, true}}) {
        MoveCentreTo(*turret, turretX, 0);
        float x = 0, y = 0;
        int fromTile = 1;
        EXPECT_EQ(TZombie::CalculateGroundZombiePosition(*zombie, x, y, fromTile) == 1, used)
            << "turret centre at " << turretX;
    }

    // Without the spawn point, one tile of the area: guarded, it is refused too.
    point->Dispose();
    SpawnLayer(20, 20);
    TMapLayer& layer = *state_->_map->Layers[ZOMBIE_SPAWN_LAYER];
    // Tiles are 16 px wide, so column 6, row 0 has its centre at 6 * 16 + 8 = 104 across and 8
    // down. Leaving a single tile in the area makes the outcome independent of which tile is
    // picked.
    for (int column = 0; column < 20; ++column)
        for (int row = 0; row < 20; ++row) layer.Tile(column, row)->InsideArea = column == 6 && row == 0 ? 1 : 0;
    // Guarding the position of a zombie whose centre is on the tile's centre (104, 8).
    MoveCentreTo(*turret, 104 - offsetX, 8 - offsetY);
    // With no radius left, only the 20 px margin around the turret can refuse the tile.
    turret->_radius = 0;
    float x = 0, y = 0;
    int fromTile = 0;
    EXPECT_EQ(TZombie::CalculateGroundZombiePosition(*zombie, x, y, fromTile), 0);
    // Nothing else changes between the two calls, so the turret alone was the reason for the
    // refusal.
    turret->Dispose();
    EXPECT_EQ(TZombie::CalculateGroundZombiePosition(*zombie, x, y, fromTile), 1);
    EXPECT_EQ(fromTile, 1);
    EXPECT_FLOAT_EQ(x, 104);
}

TEST_F(ZombieSpawningTest, AFailedGroundRollComesAgainNextUpdateAndASpawnWaitsOneToThreeSeconds)
{
    state_->_map->InsideAreaEncapsulated = 1;
    PlayerAt(0, 0);
    auto point = NewEntity<TGroundZombieSpawnPoint>();
    point->X = 100;
    int attempts = 0;
    // The roll is random, hence the repeated attempts. The clock stands still meanwhile: a failed
    // roll must leave NextGroundSpawnTime at 0 for the next attempt to be allowed at once. The
    // check runs before each call, so the successful one, which does set a time, is not held to
    // it.
    while (ZombieList.IsEmpty() && attempts < 100) {
        EXPECT_EQ(TZombie::NextGroundSpawnTime, 0) << "a failed roll does not delay";
        TZombie::SpawnFromGround();
        ++attempts;
    }
    ASSERT_EQ(ZombieList.Count(), 1u);
    const auto zombie = ZombieList.ToVector()[0];
    EXPECT_EQ(zombie->_crawlingUpFromGround, 1);
    EXPECT_EQ(zombie->_hasBrokenBarricade, 1);
    EXPECT_EQ(zombie->LayerIndex, ZOMBIE_SPAWN_LAYER);
    EXPECT_GE(TZombie::NextGroundSpawnTime, now_ + 1000);
    EXPECT_LE(TZombie::NextGroundSpawnTime, now_ + 3000);
    // now_ has not moved since the spawn, and the next one is at least 1000 ms away.
    TZombie::SpawnFromGround();
    EXPECT_EQ(ZombieList.Count(), 1u) << "not before the next spawn time";
}

TEST_F(ZombieSpawningTest, TheFodderPoolFillsOnePerTickThenMovesTheLastQualifyingMember)
{
    SpawnLayer(40, 40);
    auto player = PlayerAt(320, 320);
    state_->_maximumFodderZombies = 3;
    for (int tick = 1; tick <= 3; ++tick) {
        TFodderZombie::SpawnFodderZombies();
        // The queued world events are applied in each round before counting, so the next call
        // finds the new member already in the pool.
        CurrentNetwork().ApplyWorldEvents();
        EXPECT_EQ(FodderZombieList.Count(), static_cast<std::size_t>(tick));
    }
    for (const auto& fodder : FodderZombieList.ToVector()) {
        EXPECT_EQ(fodder->_isSpawned, 1);
        float distance = 0;
        fodder->FindClosestPlayer(distance);
        // 245 px is the limit for a tile, tried on its own in a later test; the 16 px on top are
        // the width of one tile.
        EXPECT_LE(distance, 245 + 16) << "placed near the player";
        // Closes the frame for this member, so a _movedThisFrame seen after the next call stems
        // from that call.
        fodder->SnapshotSent();
    }
    TFodderZombie::SpawnFodderZombies();
    EXPECT_EQ(FodderZombieList.Count(), 3u) << "a full pool with every member close moves nobody";
    for (const auto& fodder : FodderZombieList.ToVector()) EXPECT_EQ(fodder->_movedThisFrame, 0);

    const auto members = FodderZombieList.ToVector();
    // Both members qualify, yet a single call moves just one of them, and the search settles on
    // the one further back in the list.
    members[0]->X = members[1]->X = 2000;  // both far from the player: the later one is taken
    TFodderZombie::SpawnFodderZombies();
    EXPECT_EQ(FodderZombieList.Count(), 3u);
    EXPECT_EQ(members[0]->_movedThisFrame, 0);
    EXPECT_EQ(members[1]->_movedThisFrame, 1);
    EXPECT_EQ(QueuedEvents(TFodderZombie::WORLD_EVENT_ID_RESPAWN), 1);
    EXPECT_FALSE(player->Disposed);
}

TEST_F(ZombieSpawningTest, AFodderTileIsUsedUpTo245PixelsFromItsClosestPlayer)
{
    // One tile of the area, at (800, 800); the player below it, out of its view.
    SpawnLayer(100, 100);
    TMapLayer& layer = *state_->_map->Layers[ZOMBIE_SPAWN_LAYER];
    // Column 50 and row 50 at 16 px a tile give the (800, 800) named above.
    for (int column = 0; column < 100; ++column)
        for (int row = 0; row < 100; ++row) layer.Tile(column, row)->InsideArea = column == 50 && row == 50 ? 1 : 0;
    auto zombie = ZombieAt<TFodderZombie>(-1000, -1000);
    for (const auto& [distance, used] : {std::pair{245.0f, true}, std::pair{250.0f, false}}) {
        auto player = PlayerAt(800, 800 + distance);
        float x = 0, y = 0;
        EXPECT_EQ(TFodderZombie::CalculateFodderZombiePosition(zombie.get(), x, y) == 1, used) << distance;
        player->Dispose();
        // The player of the first round must be gone before the second: still 245 px from the
        // tile, it would be the closest one, and the tile would be used when the 250 px case
        // expects a refusal.
        PlayerList.Clear();
    }
}

TEST_F(ZombieSpawningTest, FodderZombiesAreNeitherPlacedNorTakenBackWithinATurretsRadius)
{
    SpawnLayer(40, 40);
    PlayerAt(320, 320);
    state_->_maximumFodderZombies = 1;
    // The map is 40 * 16 = 640 px square, so its corners lie about 453 px from the turret, well
    // inside the radius of 1000.
    auto guard = TurretCentredAt(320, 320, 1000);  // guards every tile of the map
    TFodderZombie::SpawnFodderZombies();
    CurrentNetwork().ApplyWorldEvents();
    EXPECT_TRUE(FodderZombieList.IsEmpty()) << "no tile outside the turret's radius";
    guard->Dispose();

    TFodderZombie::SpawnFodderZombies();
    CurrentNetwork().ApplyWorldEvents();
    ASSERT_EQ(FodderZombieList.Count(), 1u);
    const auto fodder = FodderZombieList.ToVector()[0];
    fodder->SnapshotSent();
    MoveCentreTo(*fodder, 2000, 2000);  // far from the player, so due to be taken back
    // The same 20 px margin applies to taking back: 169 px is within 150 + 20, so the member
    // stays. Moving the turret 2 px makes it 171, and the member is moved.
    auto turret = TurretCentredAt(2000 + 169, 2000, 150);
    TFodderZombie::SpawnFodderZombies();
    EXPECT_EQ(fodder->_movedThisFrame, 0) << "a member within a turret's radius stays where it is";
    turret->X += 2;
    TFodderZombie::SpawnFodderZombies();
    EXPECT_EQ(fodder->_movedThisFrame, 1);
}

TEST_F(ZombieSpawningTest, ASlowPlayersViewIsWidenedByItsPing)
{
    auto player = PlayerAt(0, 0, 3);
    // The participant carries the same number, 3, as the player, which ties this ping to that
    // player's margin.
    auto participant = Participant(3);
    // The margin does not grow in proportion to the ping: three times the ping, 150 against 50,
    // only doubles it from 16 to 32.
    for (const auto& [ping, margin] : {std::pair{150.0f, 32.0f}, std::pair{50.0f, 16.0f}, std::pair{300.0f, 64.0f}}) {
        participant->_ping = ping;
        EXPECT_FLOAT_EQ(TFodderZombie::ViewMargin(*player), margin) << ping;
    }
}

TEST_F(ZombieSpawningTest, ADespawnedFodderZombieIsReusedOnlyAfter500ms)
{
    SpawnLayer(40, 40);
    PlayerAt(320, 320);
    state_->_maximumFodderZombies = 1;
    TFodderZombie::SpawnFodderZombies();
    CurrentNetwork().ApplyWorldEvents();
    const auto fodder = FodderZombieList.ToVector().at(0);
    fodder->Dispose();
    // Dispose only queues the despawn for a pool member; _isSpawned is checked once the events
    // have been applied.
    CurrentNetwork().ApplyWorldEvents();
    ASSERT_EQ(fodder->_isSpawned, 0);
    EXPECT_TRUE(EntityList.Contains(fodder.get())) << "a despawned member stays";
    fodder->SnapshotSent();
    // Exactly 500 ms is still too early; the member is reused at 501.
    now_ += 500;
    TFodderZombie::SpawnFodderZombies();
    EXPECT_EQ(fodder->_movedThisFrame, 0);
    now_ += 1;
    TFodderZombie::SpawnFodderZombies();
    EXPECT_EQ(fodder->_movedThisFrame, 1);
    CurrentNetwork().ApplyWorldEvents();
    EXPECT_EQ(fodder->_isSpawned, 1);
    EXPECT_EQ(fodder->_dead, 0);

    state_->_loadingMap = 1;
    // Emptied first, so that the count below covers only what the following Dispose queues.
    CurrentNetwork().WorldEvents.clear();
    fodder->Dispose();
    EXPECT_EQ(QueuedEvents(TFodderZombie::WORLD_EVENT_ID_DESPAWN), 0) << "nothing while a map loads";
}

TEST_F(ZombieSpawningTest, AFodderZombieFightsInside65AndIdlesBeyond85)
{
    auto fodder = ZombieAt<TFodderZombie>(0, 0);
    fodder->_isSpawned = 1;
    auto player = PlayerAt(100, 0);
    // The order of the distances matters, because 75 lies between the two limits and keeps the
    // state the zombie was in: still attacking after 64, still idle after 86.
    for (const auto& [distance, attacking] :
         {std::pair{64.0f, 1}, std::pair{75.0f, 1}, std::pair{86.0f, 0}, std::pair{75.0f, 0}}) {
        player->X = distance;
        fodder->UpdateAI();
        EXPECT_EQ(fodder->_attacking, attacking) << distance;
    }
}

TEST_F(ZombieSpawningTest, AZoneQualifiesInTheFirstPassThatTakesInEveryPlayer)
{
    auto nearPlayer = PlayerAt(300, 0);
    auto farPlayer = PlayerAt(600, 0);
    auto narrow = ZoneAt(0, 0, 100, 512);
    auto wide = ZoneAt(0, 0, 100, 700);
    for (int i = 0; i < 20; ++i) {
        // Both zones are made due again before each call, so a timer above 0 afterwards marks a
        // zone that was chosen and spawned.
        narrow->_spawnTimer = wide->_spawnTimer = 0;
        TZombieZone::SpawnZombies();
    }
    EXPECT_EQ(narrow->_spawnTimer, 0) << "600 > 512: not in the first pass, where the other zone qualified";
    EXPECT_GT(wide->_spawnTimer, 0);

    // With this zone gone none qualifies in the first pass, so the search goes on to the wider
    // second one, where 600 is within 768.
    wide->Dispose();
    TZombieZone::SpawnZombies();
    EXPECT_GT(narrow->_spawnTimer, 0) << "the second pass takes in 768";

    // Both players have to go, as either would be close enough to let the zone spawn.
    nearPlayer->Dispose();
    farPlayer->Dispose();
    PlayerAt(1000, 0);
    narrow->_spawnTimer = 0;
    narrow->_maximumDistance = 0;
    narrow->_minimumDistance = 0;
    TZombieZone::SpawnZombies();
    EXPECT_EQ(narrow->_spawnTimer, 0) << "nobody within 1000";
}

TEST_F(ZombieSpawningTest, AZoneInAnInactiveAreaNeverSpawnsAndTheCurveShortensTheInterval)
{
    PlayerAt(0, 0);
    auto zone = ZoneAt(0, 0, 0, 0);
    auto marker = NewEntity<TInsideMapMarker>();
    zone->Zone = marker;
    // Calling Spawn on the zone itself skips the choice by distance, leaving the area's state to
    // decide.
    zone->Spawn();
    EXPECT_EQ(PlainZombies(), 0) << "inactive area";
    marker->ZoneActive = 1;
    zone->Spawn();
    EXPECT_EQ(PlainZombies(), 1);
    zone->Zone.reset();

    state_->_difficultyCurve = 2.0f;
    state_->_zombieSpawnSpeedCurve = 1.0f;
    // The interval is 5000 ms, yet the next spawn must fall due within 1000 ms once the curves are
    // applied. The timer is zeroed because the spawn above has already set it.
    zone->_spawnInterval = 5000;
    zone->_spawnTimer = 0;
    zone->Spawn();
    EXPECT_EQ(PlainZombies(), 2) << "a zone outside every area spawns";
    EXPECT_GE(zone->_spawnTimer, now_);
    EXPECT_LE(zone->_spawnTimer, now_ + 1000);
}

TEST_F(ZombieSpawningTest, TheHostTickSpawnsAndALevelOfZeroSpawnsNothing)
{
    PlayerAt(0, 0);
    ZoneAt(0, 0, 0, 0);
    state_->UpdateDifficultyCurve(0);
    state_->UpdateGameModeAI();
    EXPECT_EQ(PlainZombies(), 0);
    Participant(0);
    // The zone is still due, since the tick at level 0 spawned nothing and so left its timer
    // alone.
    state_->UpdateDifficultyCurve(1);
    state_->UpdateGameModeAI();
    EXPECT_EQ(PlainZombies(), 1);
    // Disposing the map empties the zombie list at once, with no world events applied in between.
    state_->DisposeMap();
    EXPECT_TRUE(ZombieList.IsEmpty());
}

}  // namespace
