// The turret on the host: what it engages, how it loses a target, its ammunition, its record,
// moving it and the placement entries the turret weapon uses.
#include "game/objects/turret.h"
#include "game/player_actor_hooks.h"
#include "player_test_support.h"
#include "world/directions.h"
#include "world/weapons/placement_services.h"

namespace {

// A stand-in zombie: the world's zombie test answers yes for it, and it can die.
class TTurretTargetDummy : public TEntity {
public:
    // The 10 x 10 box puts the aim point 5 pixels right of and below the position, which is the 5
    // that ZombieAimedAt subtracts.
    TTurretTargetDummy() { BoundingBoxWidth = 10, BoundingBoxHeight = 10; }
    bool Dead = false;
};

// Runs a turret on the host against dummies on a small tile map. The dummies count as zombies only
// through the hooks installed here, and time is the test's own now_, so intervals pass when a test
// says so.
class TurretTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // Both hook tables are shared beyond this fixture. They are copied before the first
        // change, so that TearDown can put back exactly what was there.
        savedWorld_ = WorldServices();
        savedHooks_ = PlayerActorHooks();
        WorldServices().IsZombie = [](const TEntity& entity) {
            return dynamic_cast<const TTurretTargetDummy*>(&entity) != nullptr;
        };
        PlayerActorHooks().IsDeadZombie = [](const TEntity& entity) {
            const auto* dummy = dynamic_cast<const TTurretTargetDummy*>(&entity);
            return dummy && dummy->Dead;
        };
        // A turret looks its weapon up by name, so this must exist before TurretAt runs. The name
        // matches the one a new turret carries, and the last argument, 50, gives it 4 x 50 = 200
        // shots.
        DefineWeapon("Uzi", 1, "auto", 100, 50);
        BeHost();
        // Column 3 holds the muzzle of a south-facing turret at (32, 0): (56, 30). A wall
        // fills columns 2-4 of row 4 and the spot just below the muzzle in row 2 is open.
        UseMap({"..........",
                "..........",
                "..........",
                "..........",
                "..###.....",
                "..........",
                "..........",
                "..........",
                "..........",
                ".........."});
    }
    void TearDown() override
    {
        // The base class tears down first, while this fixture's hooks are still in place; the
        // saved tables return afterwards.
        PlayerTest::TearDown();
        WorldServices() = savedWorld_;
        PlayerActorHooks() = savedHooks_;
    }

    Ref<TTurret> TurretAt(float x, float y, int direction = 3)
    {
        auto turret = NewEntity<TTurret>();
        turret->X = x, turret->Y = y;
        turret->_direction = direction;
        // Weapon and ammunition are settled here, so a test that wants another starting amount
        // must change the weapon's settings before calling TurretAt.
        turret->InitializeMeta(nullptr);
        // No scan turn during the test unless it asks for one.
        turret->_scanningTurnTimer = now_ + 100000;
        return turret;
    }
    // A zombie whose aim point (its bounding-box centre) is at (x, y).
    static Ref<TTurretTargetDummy> ZombieAimedAt(float x, float y)
    {
        auto zombie = NewEntity<TTurretTargetDummy>();
        zombie->X = x - 5, zombie->Y = y - 5;
        return zombie;
    }
    // The turret holds its target weakly, so this is null when it has none or when the target no
    // longer exists.
    static Ref<TEntity> Target(const TTurret& turret) { return turret._trackingTarget.lock(); }

    TWorldServices savedWorld_;
    TPlayerActorHooks savedHooks_;
};

TEST_F(TurretTest, EngagesWhatItSeesInItsFacingOrWhatStandsRightAtTheMuzzle)
{
    struct TEngageCase {
        const char* Name;
        float AimX, AimY;
        bool Engaged;
    };
    // Distances are from the muzzle at (56, 30). The first aim point is 30 pixels straight below;
    // the second is 70 below with the wall of row 4 (y 64 to 80) between; the third is 170 away.
    // The two to the west are 46 and 6 pixels off, and just the nearer one is engaged despite the
    // facing.
    const TEngageCase cases[] = {
        {"in range and sight, facing", 56, 60, true},
        {"behind the wall, facing", 56, 100, false},
        {"out of range", 56, 200, false},
        {"in sight but to the west", 10, 30, false},
        {"closer than the inner radius, to the west", 50, 30, true},
    };
    for (const auto& c : cases) {
        auto turret = TurretAt(32, 0);
        auto zombie = ZombieAimedAt(c.AimX, c.AimY);
        turret->Update();
        EXPECT_EQ(turret->_state == TTurret::STATE_FIRING, c.Engaged) << c.Name;
        EXPECT_EQ(Target(*turret) == zombie, c.Engaged) << c.Name;
        // Both are removed before the next row; a leftover zombie in sight would be engaged there,
        // and a leftover turret would share the place.
        turret->Dispose();
        zombie->Dispose();
    }
}

TEST_F(TurretTest, AZombieAtTheMuzzleIsEngagedEvenBehindAWall)
{
    // The wall tile starts 2 pixels below the muzzle (56, 30).
    UseMap({"..........", "..........", "...#......", ".........."});
    auto turret = TurretAt(32, 0);
    // The tile covers y 32 to 48, so an aim point 20 pixels below the muzzle lies behind it and is
    // not engaged. The next dummy's, at y 36, lies inside the tile but just 6 pixels away, where
    // the wall no longer counts.
    auto beyond = ZombieAimedAt(56, 50);
    turret->Update();
    EXPECT_EQ(turret->_state, TTurret::STATE_SCANNING);
    auto close = ZombieAimedAt(56, 36);
    turret->Update();
    EXPECT_EQ(Target(*turret), close);
}

TEST_F(TurretTest, TheLastQualifyingTargetInTheListWins)
{
    auto turret = TurretAt(32, 0);
    ZombieAimedAt(56, 60);
    auto last = ZombieAimedAt(56, 50);
    turret->Update();
    EXPECT_EQ(Target(*turret), last);
}

TEST_F(TurretTest, DeadAndInvisibleZombiesArePassedOver)
{
    auto turret = TurretAt(32, 0);
    auto dead = ZombieAimedAt(56, 60);
    dead->Dead = true;
    auto hidden = ZombieAimedAt(56, 50);
    hidden->Visible = 0;
    turret->Update();
    EXPECT_EQ(turret->_state, TTurret::STATE_SCANNING);
    // The hidden dummy has not moved, so visibility alone makes the difference. The dead one stays
    // in the world throughout, which is why killing the second leaves nothing to engage and the
    // turret goes back to scanning.
    hidden->Visible = 1;
    turret->Update();
    ASSERT_EQ(Target(*turret), hidden);
    hidden->Dead = true;
    turret->Update();
    EXPECT_EQ(turret->_state, TTurret::STATE_SCANNING);
}

TEST_F(TurretTest, AScanningTurretTurnsClockwiseEveryInterval)
{
    auto turret = TurretAt(32, 0);
    // This overrides the long delay from TurretAt, so the first turn is due at once. The clock
    // then stands still, and the second update must not turn again.
    turret->_scanningTurnTimer = 0;
    turret->Update();
    EXPECT_EQ(turret->_direction, DirectionClockwise[3]);
    turret->Update();
    EXPECT_EQ(turret->_direction, DirectionClockwise[3]) << "the next turn waits 350 ms";
    now_ += TTurret::SCANNING_TURN_INTERVAL + 1;
    turret->Update();
    EXPECT_EQ(turret->_direction, DirectionClockwise[DirectionClockwise[3]]);
}

TEST_F(TurretTest, AStationaryTurretNeverTurnsAndDropsATargetThatLeavesItsFacing)
{
    auto turret = TurretAt(32, 0);
    turret->_stationary = 1;
    // A turn is due, so the unchanged direction comes from the stationary setting and not from the
    // timer.
    turret->_scanningTurnTimer = 0;
    auto zombie = ZombieAimedAt(56, 60);
    turret->Update();
    ASSERT_EQ(Target(*turret), zombie);
    EXPECT_EQ(turret->_direction, 3);
    zombie->X += 60;  // now south-east of the muzzle
    turret->Update();
    EXPECT_EQ(turret->_state, TTurret::STATE_SCANNING);
    EXPECT_EQ(turret->_direction, 3);
}

TEST_F(TurretTest, ATrackingTurretFollowsItsTargetRound)
{
    auto turret = TurretAt(32, 0);
    auto zombie = ZombieAimedAt(56, 60);
    turret->Update();
    ASSERT_EQ(Target(*turret), zombie);
    // The aim point moves to (116, 60), about 67 pixels from the muzzle and still in range and
    // sight. A stationary turret drops its target after this same move; this one must turn and go
    // on firing.
    zombie->X += 60;
    turret->Update();
    EXPECT_EQ(turret->_state, TTurret::STATE_FIRING);
    // The angle is cut to whole degrees before it is turned into one of the eight directions. The
    // expected value must do the same, or an angle near a boundary could give the neighbouring
    // direction.
    EXPECT_EQ(turret->_direction, AngleToDir8(static_cast<float>(static_cast<int>(turret->_angleToTarget))));
}

TEST_F(TurretTest, ATargetThatWalksOutOfRangeHoldsTheTurnFor2000Ms)
{
    auto turret = TurretAt(32, 0);
    auto zombie = ZombieAimedAt(56, 60);
    turret->Update();
    ASSERT_EQ(Target(*turret), zombie);
    // The aim point drops to y 210, which is 180 pixels below the muzzle and out of range. Losing
    // the target this way replaces the long timer from TurretAt with now plus 2000.
    zombie->Y += 150;
    turret->Update();
    EXPECT_EQ(turret->_state, TTurret::STATE_SCANNING);
    EXPECT_EQ(turret->_scanningTurnTimer, now_ + 2000);
    const int direction = turret->_direction;
    // At 1999 ms the turret must still hold its direction. The 2 ms added below bring it to 2001,
    // just past the wait.
    now_ += 1999;
    turret->Update();
    EXPECT_EQ(turret->_direction, direction);
    now_ += 2;
    turret->Update();
    EXPECT_NE(turret->_direction, direction);
}

TEST_F(TurretTest, PlayersAreTargetsOnlyWhenAskedOrInAVersusGameButNeverTheOwnerThere)
{
    auto turret = TurretAt(32, 0);
    auto owner = PlayerWithBoxAt(0, 50, 50);
    // The player is placed so that the centre of his bounding box, whatever its size, falls on the
    // aim point (56, 60). The halves use integer division.
    owner->Y = 60 - static_cast<float>(owner->BoundingBoxY + owner->BoundingBoxHeight / 2);
    owner->X = 56 - static_cast<float>(owner->BoundingBoxX + owner->BoundingBoxWidth / 2);
    turret->Update();
    EXPECT_EQ(turret->_state, TTurret::STATE_SCANNING) << "players are no targets by default";
    state_->_isPVP = 1;
    turret->Update();
    EXPECT_EQ(turret->_state, TTurret::STATE_SCANNING) << "its own controller's player is spared";
    // Nothing but the controller changes here: participant 0's player was spared while the turret
    // was his and becomes a target once it belongs to 1.
    turret->_controller = 1;
    turret->Update();
    EXPECT_EQ(Target(*turret), owner);
    state_->_isPVP = 0;
    // The turret is put back to scanning by hand and returned to participant 0. Sparing the owner
    // belongs to the versus game, so with _targetPlayer set outside one even he is engaged.
    turret->_state = TTurret::STATE_SCANNING;
    turret->_controller = 0;
    turret->_targetPlayer = 1;
    turret->Update();
    EXPECT_EQ(Target(*turret), owner) << "asked to target players, outside a versus game";
}

TEST_F(TurretTest, APlayersTurretUsesItsAmmunitionAndGoesWhenItRunsOutAServerTurretNever)
{
    // The setting is changed before the turret is built, since the starting amount is worked out
    // then: 4 x 1 = 4.
    WeaponList.First()->Settings_Initial_Ammo = 1;  // four shots
    auto turret = TurretAt(32, 0);
    ASSERT_EQ(turret->_startAmmo, 4);
    ZombieAimedAt(56, 60);
    // The clock does not move, yet each update fires, so four updates spend four shots and the
    // last one disposes of the turret.
    for (int i = 0; i < 4; ++i) turret->Update();
    EXPECT_EQ(turret->Disposed, 1);

    auto server = TurretAt(32, 0);
    server->_controller = TTurret::SERVER_CONTROLLER;
    // Ten updates would empty the same four shots more than twice over. The amount must stay at 4
    // for the server's controller.
    for (int i = 0; i < 10; ++i) server->Update();
    EXPECT_EQ(server->Disposed, 0);
    EXPECT_EQ(server->_ammo, 4);
}

TEST_F(TurretTest, ShotsWaitForTheWeaponsFireInterval)
{
    WeaponList.First()->Settings_Fire_Interval = 100;
    auto turret = TurretAt(32, 0);
    ZombieAimedAt(56, 60);
    turret->Update();
    turret->Update();
    EXPECT_EQ(turret->_ammo, turret->_startAmmo - 1);
    // The second update came at the same moment as the first and fired nothing. Exactly 100 ms
    // later the next shot is already allowed, so the interval need not be exceeded.
    now_ += 100;
    turret->Update();
    EXPECT_EQ(turret->_ammo, turret->_startAmmo - 2);
}

TEST_F(TurretTest, AnUnknownWeaponFiresNothingAndAZeroStartNeverDivides)
{
    auto turret = NewEntity<TTurret>();
    // The name must be set before InitializeMeta, which looks the weapon up; that is why TurretAt
    // is not used. No weapon is found and the ammunition stays 0.
    turret->_weaponName = "No Such Gun";
    turret->InitializeMeta(nullptr);
    EXPECT_EQ(turret->_activeWeapon, nullptr);
    ZombieAimedAt(56, 60);
    turret->X = 32;
    turret->_scanningTurnTimer = now_ + 100000;
    turret->Update();
    turret->Update();
    // Having no ammunition is not the same as running out: a turret that cannot fire stays in the
    // world even with a zombie before its muzzle.
    EXPECT_EQ(turret->Disposed, 0);
    EXPECT_EQ(turret->_ammo, 0);
}

TEST_F(TurretTest, TheRecordRoundTripsAndAMapTurretStartsWithFourTimesItsWeaponsAmmunition)
{
    auto turret = TurretAt(32, 0, 6);
    turret->_controller = 2;
    turret->_radius = 99;
    turret->_spread = 30;
    turret->_stationary = 1;
    turret->_targetPlayer = 1;
    turret->_weaponModifierName = "Hot";
    turret->_ammo = 7;
    TBankStream stream(std::make_shared<TBank>());
    turret->Save(stream);
    stream.Seek(0);
    auto loaded = NewEntity<TTurret>();
    loaded->Load(stream);
    EXPECT_EQ(loaded->_controller, 2);
    EXPECT_FLOAT_EQ(loaded->_radius, 99);
    EXPECT_FLOAT_EQ(loaded->_spread, 30);
    // The name was never set in this test, so the value that comes back is the one a new turret
    // starts with.
    EXPECT_EQ(loaded->_weaponName, "Uzi");
    EXPECT_EQ(loaded->_weaponModifierName, "Hot");
    EXPECT_EQ(loaded->_direction, 6);
    EXPECT_EQ(loaded->_stationary, 1);
    EXPECT_EQ(loaded->_targetPlayer, 1);
    EXPECT_EQ(loaded->_ammo, 200) << "the record's 7 is replaced by 4 x 50";
    EXPECT_EQ(loaded->InteractDescription, "Move");
}

TEST_F(TurretTest, ADirectionAbove7InTheRecordOrASnapshotIsIgnored)
{
    auto turret = TurretAt(32, 0, 6);
    TBankStream stream(std::make_shared<TBank>());
    turret->Save(stream);
    // controller, radius, "Uzi", "", then the direction byte
    constexpr int64_t directionOffset = 1 + 4 + 4 + 1;
    stream.Seek(directionOffset);
    // "Uzi" takes a length byte and three characters and the empty name one byte, so the direction
    // is the byte at offset 10. Overwriting it leaves the rest of the record as saved; the 9 is
    // refused and the new turret keeps its own direction 3.
    stream.WriteByte(9);
    stream.Seek(0);
    auto loaded = NewEntity<TTurret>();
    loaded->Load(stream);
    EXPECT_EQ(loaded->_direction, 3);

    auto shown = TurretAt(32, 0, 6);
    // This update is needed first: it lets the turret see 6 as a valid direction, which is what it
    // goes back to when 200 appears.
    shown->Update();
    shown->_direction = 200;  // as a snapshot may carry
    shown->Update();
    EXPECT_EQ(shown->_direction, 6);
}

TEST_F(TurretTest, OnlyItsControllerMayMoveItAndMovingKeepsItsAmmunition)
{
    auto turret = TurretAt(32, 0);
    // This is the weapon the turret was put down with, not the Uzi it shoots with.
    turret->_fireWeapon = DefineWeapon("Turret", 5, "semi", 3, 1);
    turret->_ammo = 37;
    auto owner = PlayerWithBoxAt(0, 40, 40);
    auto other = PlayerWithBoxAt(1, 40, 40);
    EXPECT_EQ(turret->CanInteract(owner), 1);
    EXPECT_EQ(turret->CanInteract(other), 0);
    EXPECT_EQ(turret->PromptFor(other), "Controlled By Another Player");

    // Moving disposes of the turret and leaves its state with the player as weapon meta data. The
    // cast below is null for any other kind of meta data, so it is checked before the ammunition
    // is read.
    turret->Interact(owner);
    EXPECT_EQ(turret->Disposed, 1);
    const auto* carried = dynamic_cast<const TTurretMetaData*>(owner->_weaponMetaData.get());
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->Ammo, 37);

    // The fire-slot event puts the next one down through the placement entries.
    TTurretSetup setup;
    setup.Controller = 0;
    setup.Direction = 6;
    auto next = std::dynamic_pointer_cast<TTurret>(PlacementServices().CreateTurret(setup));
    ASSERT_NE(next, nullptr);
    // Deploying takes the current amount from the carried data, 37, but the full amount from the
    // weapon, 4 x 50 = 200. A moved turret therefore does not refill, and its share stays 37 of
    // 200.
    PlacementServices().DeployTurret(*next, owner->_weaponMetaData);
    EXPECT_EQ(next->_ammo, 37);
    EXPECT_EQ(next->_startAmmo, 200);
    EXPECT_EQ(next->_direction, 6);
    EXPECT_EQ(next->_placedByPlayer, 1);
}

TEST_F(TurretTest, TheHooksTellTurretsAndDisposeAParticipantsTurrets)
{
    auto mine = TurretAt(32, 0);
    auto theirs = TurretAt(32, 0);
    theirs->_controller = 1;
    auto dummy = ZombieAimedAt(0, 0);
    EXPECT_TRUE(PlayerActorHooks().IsTurret(*mine));
    EXPECT_FALSE(PlayerActorHooks().IsTurret(*dummy));
    // The argument is a participant id. The first turret was left on controller 0 and goes; the
    // one given to 1 stays.
    PlayerActorHooks().DisposeTurretsOf(0);
    EXPECT_EQ(mine->Disposed, 1);
    EXPECT_EQ(theirs->Disposed, 0);
}

TEST_F(TurretTest, APlacedTurretCollidesWithTheWallsOnItsLayer)
{
    TTurretSetup setup;
    auto turret = PlacementServices().CreateTurret(setup);
    // The box (14, 24, 21 x 17) placed so it covers the wall of row 4 or open floor.
    EXPECT_EQ(PlacementServices().TurretIsColliding(*turret, 32, 40), 1);
    // At (32, 40) the box covers x 46 to 67 and y 64 to 81, which meets the wall at x 32 to 80 and
    // y 64 to 80. At (100, 100) it starts at (114, 124), where the map is open.
    EXPECT_EQ(PlacementServices().TurretIsColliding(*turret, 100, 100), 0);
}

}  // namespace

namespace {

TEST_F(TurretTest, TheTurretWeaponPutsATurretDownOnTheHostWithTheCarriedAmmunition)
{
    auto weapon = DefineWeapon("Turret", 5, "semi", 3, 1);
    // The bullet mode is what makes this weapon put down a turret instead of something else.
    weapon->Settings_Bullet_Mode = "turret";
    auto carried = std::make_shared<TTurretMetaData>();
    carried->Ammo = 12;
    WorldServices().ServerFlag = 1;  // the hosting process places; others only test the fit
    ASSERT_EQ(weapon->PlaceObject(150, 120, 0, 180, nullptr, 2, 1.0f, carried), 1);
    Ref<TTurret> placed;
    // PlaceObject returns a flag and not the object, so the new turret is searched for in the
    // entity list. No other turret exists in this test.
    for (const auto& entity : EntityList.ToVector())
        if (auto turret = std::dynamic_pointer_cast<TTurret>(entity)) placed = turret;
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->_controller, 2);
    EXPECT_EQ(placed->_placedByPlayer, 1);
    EXPECT_EQ(placed->_fireWeapon, weapon);
    // The carried 12 is used as the current amount, while the full amount still comes from the
    // Uzi: 4 x 50 = 200.
    EXPECT_EQ(placed->_ammo, 12);
    EXPECT_EQ(placed->_startAmmo, 200);
    // Facing angle 0 the box lands 12 pixels below and 10 left of the muzzle.
    EXPECT_EQ(weapon->CanPlace(50, 52, 3, 0, 0, 2), 0) << "onto the wall of row 4";
    // From (50, 52) the box would start at (40, 64), on the wall of row 4. From (120, 120) it
    // starts at (110, 132), in the open rows below.
    EXPECT_EQ(weapon->CanPlace(120, 120, 3, 0, 0, 2), 1) << "open floor";
}

}  // namespace
