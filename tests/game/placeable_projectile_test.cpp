// The wall charge: how far its beam grows, who trips it, what its explosion hurts and sets off,
// and its record.
#include "game/objects/placeable_projectile.h"
#include "net/send_authority.h"
#include "player_test_support.h"
#include "world/weapons/placement_services.h"

namespace {

// A stand-in zombie that counts the blasts it takes.
class TMineTargetDummy : public TEntity {
public:
    // Both boxes are 10 x 10 and the dummy is solid, so it can be met by the beam as well as by
    // the blast. ZombieCentredAt relies on this size.
    TMineTargetDummy()
    {
        Collision = 1;
        IsSolid = 1;
        CollisionBoxWidth = CollisionBoxHeight = BoundingBoxWidth = BoundingBoxHeight = 10;
    }
    void HitByExplosionDamage(float damage, float angle, const std::shared_ptr<TWeapon>& weapon) override
    {
        // The damage is recorded and nothing else happens, so a dummy survives and one that was
        // hit twice would show two entries.
        Blasts.push_back(damage);
    }
    std::vector<float> Blasts;
};

// Sets up a host with a trip-mine weapon, charges that use it, and dummies that the game takes for
// zombies. Tests either grow the beam and let Update find who crosses it, or call OnTripped
// directly to look at the explosion alone. Trips are counted in the queue, before they are
// applied.
class PlaceableProjectileTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // The services are global, so the whole set is copied here and put back in TearDown. A
        // test may therefore change any of them, as the placing test does with the server flag,
        // without affecting the next.
        savedWorld_ = WorldServices();
        WorldServices().IsZombie = [](const TEntity& entity) {
            return dynamic_cast<const TMineTargetDummy*>(&entity) != nullptr;
        };
        mineWeapon_ = DefineWeapon("Tripmine", 5, "semi", 3, 1);
        // Two ranges come from this value: the blast reaches 60, and other charges are set off
        // within half of it, 30.
        mineWeapon_->Explosion_Radius_Max = 60;
        mineImage_ = std::make_shared<TImage>();
        // The 8 x 8 picture puts the beam's start 4 pixels in from the charge's corner on both
        // axes.
        mineImage_->Width = mineImage_->Height = 8;
        BeHost();
    }
    void TearDown() override
    {
        PlayerTest::TearDown();
        WorldServices() = savedWorld_;
    }

    // A charge facing south (its beam runs north from its start point (X + 4, Y + 4)).
    Ref<TPlaceableProjectile> MineAt(float x, float y, int direction = 3)
    {
        auto mine = NewEntity<TPlaceableProjectile>();
        mine->X = x, mine->Y = y;
        mine->Direction = direction;
        mine->Image = mineImage_;
        mine->_weapon = mineWeapon_;
        mine->_damage = 80;
        // Participant 0 owns the charge, so a player made for id 0 counts as its owner and any
        // other id does not.
        mine->_clientID = 0;
        return mine;
    }
    static void GrowFully(TPlaceableProjectile& mine)
    {
        // The beam grows over several updates. The limit of 100 ends the loop if it does not
        // finish, so a broken beam fails a check instead of hanging the test.
        for (int i = 0; i < 100 && mine._calculatingBeam == 1; ++i) mine.Update();
    }
    static Ref<TMineTargetDummy> ZombieCentredAt(float x, float y)
    {
        auto zombie = NewEntity<TMineTargetDummy>();
        // Half the dummy's size is taken off, because an entity's position is its corner.
        zombie->X = x - 5, zombie->Y = y - 5;
        return zombie;
    }
    // Counts the trips of all charges together, and only while they are still queued; tests clear
    // the queue first so that earlier events do not add to the count.
    static int TripEvents()
    {
        int count = 0;
        for (const auto& event : CurrentNetwork().WorldEvents)
            count += event->ID == TPlaceableProjectile::WORLD_EVENT_ID_TRIPPED ? 1 : 0;
        return count;
    }

    TWorldServices savedWorld_;
    Ref<TWeapon> mineWeapon_;
    Ref<TImage> mineImage_;
};

TEST_F(PlaceableProjectileTest, TheBeamEndsJustBeforeTheFirstWallOrAtTheMapsEdge)
{
    struct TBeamCase {
        const char* Name;
        std::vector<std::string> Rows;
        float MineY;
        int Length;
    };
    // Tiles are 16 pixels, so x 44 runs through column 2. In the first case row 2 covers y 32 to
    // 48, and 104 - 48 gives a length of 56. In the third, the wall of row 0 ends at 16, and 44 -
    // 16 gives 28.
    const std::vector<TBeamCase> cases = {
        // The start is at (44, 104); the wall tile above ends at y 48.
        {"a wall ahead", {"..........", "..........", "..#.......", "..........", "..........", "..........",
                          "..........", "..........", "..........", ".........."}, 100, 104 - 48},
        {"no wall: the map's edge", {"..........", "..........", "..........", "..........", "..........",
                                     "..........", "..........", "..........", "..........", ".........."}, 100, 104},
        // The start (44, 44) is inside the wall of row 2; walls count only once the end has
        // left it, so the beam ends below the wall of row 0.
        {"a start inside the wall", {"..#.......", "..........", "..#.......", "..........", "..........",
                                     "..........", "..........", "..........", "..........", ".........."}, 40, 44 - 16},
    };
    for (const auto& c : cases) {
        UseMap(c.Rows);
        auto mine = MineAt(40, c.MineY);
        GrowFully(*mine);
        EXPECT_EQ(mine->_calculatingBeam, 0) << c.Name;
        EXPECT_EQ(mine->_beamLength, c.Length) << c.Name;
        // The charge is disposed of before the next case replaces the map under it.
        mine->Dispose();
    }
}

TEST_F(PlaceableProjectileTest, ZombiesTripTheBeamOncePlayersOnlyInAVersusGameAndNeverTheOwner)
{
    UseMap(std::vector<std::string>(10, ".........."));
    auto mine = MineAt(40, 100);
    GrowFully(*mine);
    CurrentNetwork().WorldEvents.clear();

    // Both players stand across the beam, which runs up x 44 from y 104 to the map's edge. Only
    // the game mode, visibility and ownership change between the checks.
    auto owner = PlayerWithBoxAt(0, 40, 60);
    auto other = PlayerWithBoxAt(1, 40, 30);
    mine->Update();
    EXPECT_EQ(TripEvents(), 0) << "players outside a versus game";
    state_->_isPVP = 1;
    other->Visible = 0;  // only the owner stands in the beam now
    mine->Update();
    EXPECT_EQ(TripEvents(), 0) << "the owner's own player";
    other->Visible = 1;
    mine->Update();
    EXPECT_EQ(TripEvents(), 1) << "another player in a versus game";

    // This charge's beam runs along x 104, away from the two players on the first one, and the
    // versus mode is off again, so the zombie is what trips it.
    auto second = MineAt(100, 100);
    GrowFully(*second);
    CurrentNetwork().WorldEvents.clear();
    state_->_isPVP = 0;
    ZombieCentredAt(104, 50);
    // Two updates run without the event being applied in between. The charge must remember by
    // itself that it has announced the trip, or the second update would queue another.
    second->Update();
    second->Update();
    EXPECT_EQ(TripEvents(), 1) << "a zombie, announced once";
}

TEST_F(PlaceableProjectileTest, TheBlastHurtsZombiesInRangeSparesTheFirerAndPlayersWithoutFriendlyFire)
{
    UseMap(std::vector<std::string>(10, ".........."));
    auto firer = PlayerWithBoxAt(0, 150, 150);
    auto other = PlayerWithBoxAt(1, 40, 80);
    auto mine = MineAt(40, 100);
    mine->_firer = firer;
    // The zombies are 30 and 70 below the charge, on either side of the radius of 60. The nearer
    // takes the full 80, in a single hit.
    auto near = ZombieCentredAt(40, 130);
    auto far = ZombieCentredAt(40, 170);
    const float health = other->_health;
    // Called directly, so no beam or queued event is needed. The explosion happens within the
    // call, and the charge is disposed of when it returns.
    mine->OnTripped();
    EXPECT_EQ(near->Blasts, std::vector<float>{80});
    EXPECT_TRUE(far->Blasts.empty());
    EXPECT_FLOAT_EQ(other->_health, health);
    EXPECT_EQ(mine->Disposed, 1);
}

TEST_F(PlaceableProjectileTest, MinesWithinHalfTheRadiusAreSetOffOnTheHost)
{
    UseMap(std::vector<std::string>(10, ".........."));
    auto mine = MineAt(40, 100);
    auto close = MineAt(60, 100);   // 20 < 30
    auto distant = MineAt(80, 100);  // 40
    CurrentNetwork().WorldEvents.clear();
    // The first charge is tripped by the call itself and queues nothing, so the one event counted
    // is the chained charge's. That charge is marked as tripped at once, before its event is
    // applied.
    mine->OnTripped();
    EXPECT_EQ(close->_tripped, 1);
    EXPECT_EQ(distant->_tripped, 0);
    EXPECT_EQ(TripEvents(), 1);
}

TEST_F(PlaceableProjectileTest, AnEventOtherThanExplodeTripsOnceAndDoesNothingMore)
{
    UseMap(std::vector<std::string>(10, ".........."));
    // The event's name decides what a trip does. With one other than the explosion, the charge
    // announces the trip and then stays in place, unexploded.
    mineWeapon_->Placeable_Laser_Trip_Wire_Event = "Alarm";
    auto mine = MineAt(40, 100);
    GrowFully(*mine);
    auto zombie = ZombieCentredAt(44, 50);
    CurrentNetwork().WorldEvents.clear();
    mine->Update();
    EXPECT_EQ(TripEvents(), 1);
    ApplyEvents();
    CurrentNetwork().WorldEvents.clear();
    // The zombie is still in the beam, so the tripped state is the one thing that keeps this
    // update quiet.
    mine->Update();
    EXPECT_EQ(TripEvents(), 0);
    EXPECT_EQ(mine->_tripped, 1);
    EXPECT_EQ(mine->Disposed, 0);
    EXPECT_TRUE(zombie->Blasts.empty());
}

TEST_F(PlaceableProjectileTest, TheRecordCarriesTheWeaponItsOwnerAndAFirerWithALargeId)
{
    auto firer = PlayerWithBoxAt(2, 10, 10);
    // An id above 65535 would be cut short if the record held it in 16 bits, and the firer would
    // then not be found on loading.
    firer->UniqueID = 70000;
    // The owner is set on a copy, so the shared definition keeps its own and the owner checked at
    // the end must have come through the record.
    auto weapon = mineWeapon_->Copy();
    weapon->Owner = TNetworkClient::FindByID(2);
    auto mine = MineAt(40, 100, 7);
    mine->_weapon = weapon;
    mine->_firer = firer;
    mine->_clientID = 2;
    mine->Angle = 270;
    TBankStream stream(std::make_shared<TBank>());
    mine->Save(stream);
    stream.Seek(0);
    auto copy = NewEntity<TPlaceableProjectile>();
    copy->Load(stream);
    EXPECT_EQ(copy->Direction, 7);
    EXPECT_FLOAT_EQ(copy->Angle, 270);
    EXPECT_FLOAT_EQ(copy->_damage, 80);
    EXPECT_EQ(copy->_clientID, 2);
    // The firer is held weakly and comes back as the very same player object, so loading looks it
    // up among the living entities and does not create one.
    EXPECT_EQ(copy->_firer.lock(), firer);
    ASSERT_NE(copy->_weapon, nullptr);
    EXPECT_NE(copy->_weapon, mineWeapon_) << "a copy of its own";
    EXPECT_EQ(copy->_weapon->Owner, TNetworkClient::FindByID(2));
}

TEST_F(PlaceableProjectileTest, BeamColoursByOwnerAndRedForAnyOtherId)
{
    struct TColourCase {
        int32_t ClientID;
        int Red, Green, Blue;
    };
    // The ids 0 to 3 have a colour each. The rest cover both sides of that range, 4 and -1, and
    // also 255, and all give red.
    const TColourCase cases[] = {{0, 214, 65, 33}, {1, 51, 153, 236}, {2, 132, 223, 64}, {3, 255, 225, 53},
                                 {4, 255, 0, 0},   {-1, 255, 0, 0},   {255, 255, 0, 0}};
    for (const auto& c : cases) {
        int red, green, blue;
        TPlaceableProjectile::BeamColour(c.ClientID, red, green, blue);
        EXPECT_EQ((std::vector<int>{red, green, blue}), (std::vector<int>{c.Red, c.Green, c.Blue})) << c.ClientID;
    }
}

TEST_F(PlaceableProjectileTest, MovingOutOfTheWallStopsAtTheMapsEdge)
{
    UseMap({"##########", "##########", "..........", ".........."});
    // The two wall rows cover y 0 to 32, so the charge starts inside them at 20.
    auto mine = MineAt(40, 20);
    mine->Angle = 0;  // steps go north, through more wall and off the map
    mine->MoveOutOfCollision();
    // Going north finds no free place before the map ends, and the charge is back where it began
    // rather than at the edge.
    EXPECT_FLOAT_EQ(mine->Y, 20);
    mine->Angle = 180;  // steps go south, out of the wall
    mine->MoveOutOfCollision();
    EXPECT_GT(mine->Y, 20);
    EXPECT_EQ(mine->IsColliding(mine->X, mine->Y), 0);
}

TEST_F(PlaceableProjectileTest, AnyParticipantMayAnnounceATrip)
{
    auto mine = MineAt(40, 100);
    auto event = TWorldEvent::Create(TPlaceableProjectile::WORLD_EVENT_ID_TRIPPED, mine);
    // Participant 3 does not own this charge, which belongs to 0, and still gets an empty refusal,
    // meaning the host accepts the event. Pickup events, by contrast, are refused to clients.
    auto participant = Participant(3);
    EXPECT_EQ(WorldEventRefusal(*event, *participant), "");
}

}  // namespace

namespace {

TEST_F(PlaceableProjectileTest, ThePlaceableWeaponPutsAChargeOnTheNearestWallOnTheHost)
{
    UseMap({"..........", "..........", "..........", "..........", "..###.....", "..........",
            "..........", ".........."});
    mineWeapon_->Settings_Bullet_Mode = "placeable";
    WorldServices().ServerFlag = 1;  // the hosting process places; others only test the fit
    // Walking north from (40, 84) the wall of row 4 is met 5 pixels on; the charge then steps
    // back south out of it.
    ASSERT_EQ(mineWeapon_->PlaceObject(40, 84, 0, 180, nullptr, 2, 1.0f, nullptr), 1);
    Ref<TPlaceableProjectile> placed;
    // PlaceObject reports only success or failure, so the new charge has to be found among the
    // entities.
    for (const auto& entity : EntityList.ToVector())
        if (auto charge = std::dynamic_pointer_cast<TPlaceableProjectile>(entity)) placed = charge;
    ASSERT_NE(placed, nullptr);
    EXPECT_FLOAT_EQ(placed->X, 40);
    // Row 4 covers y 64 to 80. Five steps from 84 reach 79, inside it, and stepping back out
    // leaves the charge at 80, flush with the wall's lower edge.
    EXPECT_FLOAT_EQ(placed->Y, 80);
    EXPECT_EQ(placed->Direction, 0);
    EXPECT_EQ(placed->_clientID, 2);
    // The placed charge refers to the weapon that placed it, unlike a loaded one, which gets a
    // copy.
    EXPECT_EQ(placed->_weapon, mineWeapon_);
    // From 120 the same wall is 40 pixels away, too far to reach, so placing fails and returns 0.
    EXPECT_EQ(mineWeapon_->PlaceObject(40, 120, 0, 180, nullptr, 2, 1.0f, nullptr), 0) << "no wall in reach";
}

}  // namespace
