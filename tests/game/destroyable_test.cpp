// The destroyable: damage and destruction as events, once; the credited blast after 250 ms;
// the fire zone; coins once; what a client may report; the record.
#include "game/objects/coin_services.h"
#include "game/objects/damage_zone.h"
#include "game/objects/destroyable.h"
#include "net/send_authority.h"
#include "player_test_support.h"

#include <cmath>

namespace {

// A hit target that records the blasts it takes.
class TBarrelTargetDummy : public TEntity {
public:
    // In the explosion test, X = 20 with this width puts the dummy beside the 16 wide barrel, near
    // enough for the blast to reach it.
    TBarrelTargetDummy() { BoundingBoxWidth = BoundingBoxHeight = 10; }
    // Keeps only the weapon, because the tests ask who is credited and how often, not how hard the
    // blast was.
    void HitByExplosionDamage(float damage, float angle, const std::shared_ptr<TWeapon>& weapon) override
    {
        Weapons.push_back(weapon);
    }
    std::vector<Ref<TWeapon>> Weapons;
};

// Works on process-wide state (the network, the hit targets, the coin services), which TearDown
// resets so that no test sees another's barrels or callbacks.
class DestroyableTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        shotgun_ = DefineWeapon("Shotgun", 2);
        // The same 7 that ClientEvent writes into its stream, so a client's event names this
        // weapon.
        shotgun_->UniqueID = 7;
        // Stands in for the coin effect and keeps only the amount, so the vector's size tells how
        // many splashes there were. It captures the fixture, so it must be removed before the
        // fixture goes.
        CoinServices().CreateCoinSplash = [this](float, float, float, float, int, int amount, float) {
            coinAmounts_.push_back(amount);
        };
        a_ = Participant(1);
        CurrentNetwork().ClientList.AddLast(a_);
    }
    void TearDown() override
    {
        CoinServices() = TCoinServices();
        HitTargetList.Clear();
        PlayerTest::TearDown();
    }
    // Makes a 16 by 16 barrel whose centre lies 8 to the right of and below the given position.
    Ref<TDestroyable> BarrelAt(float x, float y, int effect)
    {
        auto barrel = NewEntity<TDestroyable>();
        barrel->X = x, barrel->Y = y;
        barrel->BoundingBoxWidth = barrel->BoundingBoxHeight = 16;
        barrel->_damageType = effect;
        barrel->Update();  // joins the hit targets
        return barrel;
    }
    // The shotgun as participant 1 holds it.
    Ref<TWeapon> OwnShotgun()
    {
        // The owner is set on a copy, so shotgun_ itself stays without one. Each call makes a new
        // object; a test that compares weapons must hold on to one.
        auto weapon = shotgun_->Copy();
        weapon->Owner = a_;
        return weapon;
    }
    // Looks at the queue without applying it, so the count covers events raised but not yet run.
    static int Queued(int id)
    {
        int count = 0;
        for (const auto& event : CurrentNetwork().WorldEvents) count += event->ID == id ? 1 : 0;
        return count;
    }
    // A world event for the barrel as a client would send it.
    static Ref<TWorldEvent> ClientEvent(const Ref<TDestroyable>& barrel, int id, float amount, int owner)
    {
        // The fields must be written in the order the receiver reads them, and only a damage event
        // carries an amount. The final seek lets the reader start at the first field.
        auto event = TWorldEvent::Create(id, barrel);
        if (id == TDestroyable::WORLD_EVENT_ID_DAMAGE) event->Stream->WriteFloat(amount);
        event->Stream->WriteByte(7);
        event->Stream->WriteByte(255);
        event->Stream->WriteByte(static_cast<uint8_t>(owner));
        event->Stream->Seek(0);
        return event;
    }

    Ref<TWeapon> shotgun_;
    Ref<TNetworkClient> a_;
    std::vector<int> coinAmounts_;
};

TEST_F(DestroyableTest, TheHostWearsItDownByEventsAndDestroysItOnceWithCoinsOnce)
{
    BeHost();
    auto barrel = BarrelAt(0, 0, TDestroyable::EFFECT_SMOKE);
    // A hit only queues an event, and health changes when the events are applied. The barrel
    // starts at 3: the first blast leaves 3 - 2 = 1, and the second takes more than is left.
    barrel->HitByExplosionDamage(2, 0, OwnShotgun());
    ApplyEvents();
    EXPECT_FLOAT_EQ(barrel->_health, 1);
    barrel->HitByExplosionDamage(2, 0, OwnShotgun());
    ApplyEvents();  // the damage, which queues the destruction
    ApplyEvents();
    EXPECT_EQ(barrel->_destroyed, 1);
    EXPECT_EQ(barrel->Disposed, 1);
    ASSERT_EQ(coinAmounts_.size(), 1u);
    EXPECT_GE(coinAmounts_[0], 10);
    EXPECT_LE(coinAmounts_[0], 30);
    // Calls Destroy directly, past the event queue, to show that the barrel itself ignores a
    // repeat.
    barrel->Destroy(OwnShotgun());
    EXPECT_EQ(coinAmounts_.size(), 1u) << "a second destroy changes nothing";
}

TEST_F(DestroyableTest, AnExplodingBarrelHurtsAround250MsLaterInItsDestroyersName)
{
    BeHost();
    auto barrel = BarrelAt(0, 0, TDestroyable::EFFECT_EXPLODE);
    auto target = NewEntity<TBarrelTargetDummy>();
    target->X = 20;
    HitTargetList.AddLast(target);
    // Held in a variable because the credited weapon is compared by pointer below.
    const auto weapon = OwnShotgun();
    // The barrel is hidden at once but not disposed, since its own later Update has to deliver the
    // blast.
    barrel->Destroy(weapon);
    EXPECT_EQ(barrel->Visible, 0);
    EXPECT_EQ(barrel->Disposed, 0);
    // The delay must be exceeded, not just reached: nothing happens at exactly DAMAGE_DELAY, and
    // one millisecond more sets off the blast.
    now_ += TDestroyable::DAMAGE_DELAY;
    barrel->Update();
    EXPECT_TRUE(target->Weapons.empty());
    now_ += 1;
    barrel->Update();
    ASSERT_EQ(target->Weapons.size(), 1u);
    EXPECT_EQ(target->Weapons[0], weapon);
    EXPECT_EQ(barrel->Disposed, 1);
}

TEST_F(DestroyableTest, AFireBarrelLeavesABurningZoneOfItsRangeFor15Seconds)
{
    BeHost();
    auto barrel = BarrelAt(100, 100, TDestroyable::EFFECT_FIRE);
    barrel->_range = 40;
    barrel->_damage = 6;
    barrel->Destroy(OwnShotgun());
    Ref<TDamageZone> zone;
    // Destroy does not hand back the zone, so it is looked up among all entities by type.
    for (const auto& entity : EntityList.ToVector())
        if (auto found = std::dynamic_pointer_cast<TDamageZone>(entity)) zone = found;
    ASSERT_NE(zone, nullptr);
    EXPECT_FLOAT_EQ(zone->_range, 40);
    EXPECT_FLOAT_EQ(zone->_damage_per_second, 6);
    EXPECT_EQ(zone->_lifetime, 15000);
    // The zone sits at the barrel's centre, not its corner: 100 + 16 / 2 = 108.
    EXPECT_FLOAT_EQ(zone->X, 108);
    EXPECT_FLOAT_EQ(zone->Y, 108);
}

TEST_F(DestroyableTest, AClientReportsOnlyWhatItsOwnWeaponDid)
{
    // This process now acts as participant 1, so a hit by participant 2's copy is not reported
    // from here.
    BeLocal(a_);
    auto barrel = BarrelAt(0, 0, TDestroyable::EFFECT_NONE);
    auto theirs = shotgun_->Copy();
    theirs->Owner = Participant(2);
    barrel->HitByExplosionDamage(1, 0, theirs);
    EXPECT_EQ(Queued(TDestroyable::WORLD_EVENT_ID_DAMAGE), 0);
    barrel->HitByExplosionDamage(1, 0, OwnShotgun());
    // The count is cumulative, so 1 means that only the second hit was queued.
    EXPECT_EQ(Queued(TDestroyable::WORLD_EVENT_ID_DAMAGE), 1);
}

TEST_F(DestroyableTest, TheHostTakesDamageAndDestructionOnlyForTheSendersOwnWeapon)
{
    auto barrel = BarrelAt(0, 0, TDestroyable::EFFECT_NONE);
    struct TAuthorityCase {
        const char* Name;
        int ID;
        float Amount;
        int Owner;
        bool Taken;
    };
    // The sender is participant 1 in every row, so owner 1 is its own weapon. NaN has its own row
    // because every ordered comparison with it is false, so a plain test for a negative amount
    // would let it pass. The amount in the destruction rows is never written.
    const TAuthorityCase cases[] = {
        {"own damage", TDestroyable::WORLD_EVENT_ID_DAMAGE, 2, 1, true},
        {"another's damage", TDestroyable::WORLD_EVENT_ID_DAMAGE, 2, 2, false},
        {"ownerless damage", TDestroyable::WORLD_EVENT_ID_DAMAGE, 2, 254, false},
        {"negative damage", TDestroyable::WORLD_EVENT_ID_DAMAGE, -2, 1, false},
        {"NaN damage", TDestroyable::WORLD_EVENT_ID_DAMAGE, std::nanf(""), 1, false},
        {"own destruction", TDestroyable::WORLD_EVENT_ID_DESTROY, 0, 1, true},
        {"another's destruction", TDestroyable::WORLD_EVENT_ID_DESTROY, 0, 3, false},
    };
    // WorldEventRefusal answers with a reason, and an empty one means that the event is accepted.
    for (const auto& c : cases)
        EXPECT_EQ(WorldEventRefusal(*ClientEvent(barrel, c.ID, c.Amount, c.Owner), *a_).empty(), c.Taken) << c.Name;
}

TEST_F(DestroyableTest, ADestroyedRecordLoadsHiddenWithoutCollisionAndAnOddGibEffectReadsAsNone)
{
    auto barrel = BarrelAt(0, 0, TDestroyable::EFFECT_EXPLODE);
    // Set by hand instead of through Destroy, so that the record is a destroyed barrel's without
    // any blast having run.
    barrel->_destroyed = 1;
    barrel->_gibEffect = 9;
    barrel->_health = 5;
    TBankStream stream(std::make_shared<TBank>());
    barrel->Save(stream);
    stream.Seek(0);
    auto copy = NewEntity<TDestroyable>();
    copy->Load(stream);
    EXPECT_EQ(copy->Visible, 0);
    EXPECT_EQ(copy->Collision, -1);
    // The health saved as 5 comes back as the copy's starting health.
    EXPECT_FLOAT_EQ(copy->_startHealth, 5);
    EXPECT_EQ(copy->GibIndex(), 0);
    // The copy has had no Update, the step that joins the hit targets, so this checks that loading
    // alone does not add it.
    EXPECT_FALSE(HitTargetList.Contains(copy.get()));
}

}  // namespace
