// The damage zone: a circle that grows, a rectangle, the damage per tick, its lifetime, and a
// game without a flamethrower.
#include "game/objects/damage_zone.h"
#include "player_test_support.h"

namespace {

// A hit target that records the blasts it takes.
class TZoneTargetDummy : public TEntity {
public:
    // The box is 10 pixels each way, which is why TargetCentredAt takes 5 off both coordinates.
    TZoneTargetDummy() { CollisionBoxWidth = CollisionBoxHeight = BoundingBoxWidth = BoundingBoxHeight = 10; }
    // Keeps a list instead of lowering health, so a test can tell two blasts of 4 from one of 8.
    void HitByExplosionDamage(float damage, float angle, const std::shared_ptr<TWeapon>& weapon) override
    {
        Blasts.push_back(damage);
        Weapons.push_back(weapon);
    }
    std::vector<float> Blasts;
    std::vector<Ref<TWeapon>> Weapons;
};

class DamageZoneTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // Defined before a zone updates, because a zone deals its damage in the name of this
        // weapon and does nothing without it.
        flamethrower_ = DefineWeapon("Flamethrower", 2);
        BeHost();
    }
    void TearDown() override
    {
        // The target list is shared by the whole program and would carry these dummies into the
        // next test.
        HitTargetList.Clear();
        PlayerTest::TearDown();
    }
    static Ref<TZoneTargetDummy> TargetCentredAt(float x, float y)
    {
        auto target = NewEntity<TZoneTargetDummy>();
        target->X = x - 5, target->Y = y - 5;
        HitTargetList.AddLast(target);
        return target;
    }
    // The range also chooses the shape: RECTANGLE makes the zone use its 32 by 32 box, while
    // another value is the radius a circle grows to.
    Ref<TDamageZone> ZoneAt(float x, float y, float range)
    {
        auto zone = NewEntity<TDamageZone>();
        zone->X = x, zone->Y = y;
        zone->_range = range;
        zone->BoundingBoxWidth = zone->BoundingBoxHeight = 32;
        return zone;
    }
    // One update after each half second.
    void Tick(TDamageZone& zone, int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i) {
            // One millisecond past the half second, so a tick is due at each update.
            now_ += 501;
            zone.Update();
        }
    }

    Ref<TWeapon> flamethrower_;
};

TEST_F(DamageZoneTest, EightPerSecondIsFourEveryHalfSecondCreditedToTheFlamethrower)
{
    auto zone = ZoneAt(100, 100, TDamageZone::RECTANGLE);
    auto target = TargetCentredAt(110, 110);
    zone->Update();
    EXPECT_TRUE(target->Blasts.empty()) << "no tick before 500 ms";
    Tick(*zone, 2);
    // 8 a second over half a second is 4, and two ticks give two separate blasts.
    EXPECT_EQ(target->Blasts, (std::vector<float>{4, 4}));
    EXPECT_EQ(target->Weapons.front(), flamethrower_);
}

TEST_F(DamageZoneTest, ARectangleHurtsWhatOverlapsItAndNothingBeside)
{
    auto zone = ZoneAt(100, 100, TDamageZone::RECTANGLE);
    auto edge = TargetCentredAt(135, 110);     // box 130..140 overlaps 100..132
    auto outside = TargetCentredAt(140, 110);  // box 135..145
    Tick(*zone);
    EXPECT_EQ(edge->Blasts.size(), 1u);
    EXPECT_TRUE(outside->Blasts.empty());
}

TEST_F(DamageZoneTest, ACircleGrowsAQuarterPixelAnUpdateAndReachesItsEdgeTargetsLate)
{
    auto zone = ZoneAt(100, 100, 20);
    auto target = TargetCentredAt(110, 100);  // 10 pixels out
    // 39 updates at 0.25 make 9.75. The clock stands still meanwhile, so no damage tick falls due
    // while the circle grows.
    for (int i = 0; i < 39; ++i) zone->Update();
    EXPECT_FLOAT_EQ(zone->_realRange, 9.75f);
    Tick(*zone);  // the 40th update: radius 10
    EXPECT_EQ(target->Blasts.size(), 1u);
    // 200 more updates would add 50 pixels, but growth stops at the zone's range of 20.
    for (int i = 0; i < 200; ++i) zone->Update();
    EXPECT_FLOAT_EQ(zone->_realRange, 20);
}

TEST_F(DamageZoneTest, ALimitedZoneEndsOnTheHostAndAnEndlessOneStays)
{
    auto limited = ZoneAt(0, 0, TDamageZone::RECTANGLE);
    limited->_lifetime = 15000;
    auto endless = ZoneAt(0, 0, TDamageZone::RECTANGLE);
    // At exactly 15000 ms the zone still lives; the next millisecond ends it. The endless zone
    // keeps its default lifetime and sees the same clock.
    now_ += 15000;
    limited->Update();
    EXPECT_EQ(limited->Disposed, 0);
    now_ += 1;
    limited->Update();
    endless->Update();
    EXPECT_EQ(limited->Disposed, 1);
    EXPECT_EQ(endless->Disposed, 0);
}

TEST_F(DamageZoneTest, WithoutAFlamethrowerNothingIsHurt)
{
    // The fixture still holds the weapon, but the zone looks for it in this list. Finding none, it
    // must skip the damage rather than hit with no weapon.
    WeaponList.Clear();
    auto zone = ZoneAt(100, 100, TDamageZone::RECTANGLE);
    auto target = TargetCentredAt(110, 110);
    Tick(*zone, 2);
    EXPECT_TRUE(target->Blasts.empty());
}

TEST_F(DamageZoneTest, TheRecordRoundTripsAndALoadedZoneIsInvisibleWithoutCollision)
{
    auto zone = ZoneAt(0, 0, 48);
    zone->_damage_per_second = 12;
    zone->_effect = 0;
    zone->_lifetime = 15000;
    TBankStream stream(std::make_shared<TBank>());
    zone->Save(stream);
    // Saving leaves the position at the end of the record, so it goes back to the start before
    // loading.
    stream.Seek(0);
    auto copy = NewEntity<TDamageZone>();
    copy->Load(stream);
    EXPECT_FLOAT_EQ(copy->_damage_per_second, 12);
    EXPECT_EQ(copy->_effect, 0);
    EXPECT_FLOAT_EQ(copy->_range, 48);
    EXPECT_EQ(copy->_lifetime, 15000);
    // Loading itself sets these two; the test never set them on the saved zone.
    EXPECT_EQ(copy->Visible, 0);
    EXPECT_EQ(copy->Collision, -1);
}

}  // namespace
