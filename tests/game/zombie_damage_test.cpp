// How zombies are hurt and killed: who judges a hit, the events every machine applies, death
// once only, beheading, the effects a client shows, and what the host takes from a client.
#include "game/event_weapon.h"
#include "game/objects/coin.h"
#include "game/objects/zombie_barricade.h"
#include "net/send_authority.h"
#include "net/world_event.h"
#include "world/directions.h"
#include "world/effects/gib.h"
#include "world/weapons/projectile.h"
#include "zombie_test_support.h"

#include <cmath>

namespace {

// Gives the tests drawable zombies, owned weapons' bullets and a client role, and counts the
// achievement events it hears. The tests below rely on damage having two steps: a hit queues a
// world event, and ApplyWorldEvents then carries it out. Checking the queue between the two shows
// who decided a hit, checking the zombie afterwards shows what the event did.
class ZombieDamageTest : public ZombieTest {
protected:
    void SetUp() override
    {
        ZombieTest::SetUp();
        // Counts each event by its name and ignores its values, so a test can tell one kill from
        // two.
        GameProfileServices().SendAchievementStat = [this](const std::string& event, const std::vector<TRuntimeValue>&) {
            ++heard_[event];
        };
    }
    // An image with every animation a zombie and its gibs look for, one frame each.
    static Ref<TImage> AnimatedImage()
    {
        auto image = std::make_shared<TImage>();
        image->Width = image->Height = 32;
        // Eight prefixes times eight directions take the frames 0 to 63, one for each animation.
        // The prefix "attack_", for example, is third and takes 16 to 23.
        image->FrameCount = 64;
        int frame = 0;
        for (const char* prefix : {"walk_", "walk_nohead_", "attack_", "hurt_", "dead_", "dead_nohead_", "dead_burnt_",
                                   "walk_burnt_"})
            for (const auto& direction : DirectionNames) {
                image->AddAnimation(TAnimation::Create(prefix + direction, frame, frame, 100, ANIMATION_ONCE));
                ++frame;
            }
        for (const char* name : {"head", "meat", "limbs", "main"})
            image->AddAnimation(TAnimation::Create(name, 0, 0, 100, ANIMATION_ONCE));
        return image;
    }
    // The zombie and its gibs get an image object each, though both are made alike. GibsOf
    // compares the objects, which is how a corpse drawn with the zombie's own image is told from
    // the pieces.
    Ref<TZombie> DrawnZombie()
    {
        auto zombie = ZombieAt(100, 100);
        zombie->Image = AnimatedImage();
        zombie->TakeAnimations(*zombie->Image);
        zombie->_gibsImage = AnimatedImage();
        return zombie;
    }
    static int GibsOf(const Ref<TImage>& image)
    {
        int count = 0;
        EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
            if (dynamic_cast<TGib*>(entity.get()) && entity->Image == image) ++count;
        });
        return count;
    }
    // A client machine whose own participant is id 1, with participant 2 beside it.
    Ref<TNetworkClient> BeClientOne()
    {
        // Participant 2 is there so that a weapon can belong to someone other than the local
        // machine.
        auto self = Participant(1);
        BeLocal(self);
        Participant(2);
        return self;
    }
    // No place or speed is set: the tests hand the bullet straight to the zombie's hit method, so
    // it never has to fly.
    Ref<TProjectile> Bullet(const Ref<TWeapon>& weapon, float damage)
    {
        auto bullet = NewEntity<TProjectile>();
        bullet->_weapon = weapon;
        bullet->_damage = damage;
        return bullet;
    }

    std::map<std::string, int> heard_;
};

// A client judges hits by its own weapons only, the host only those by weapons without an owner. A
// hit by participant 1 is thus judged on that participant's machine and not a second time by the
// host.
TEST_F(ZombieDamageTest, AHitIsJudgedByTheWeaponsOwnerOrByTheHostForNobodysWeapon)
{
    auto weapon = Weapon(1);
    struct TJudgeCase {
        bool Host;
        int32_t Owner;  // -1 for none
        bool Judged;
    };
    for (const TJudgeCase c : {TJudgeCase{false, 1, true}, TJudgeCase{false, 2, false}, TJudgeCase{false, -1, false},
                               TJudgeCase{true, -1, true}, TJudgeCase{true, 1, false}}) {
        // Both roles add the participants 1 and 2 anew, so those of the case before must go first,
        // or each id would be in the list twice.
        CurrentNetwork().ClientList.Clear();
        CurrentNetwork().LocalClient = nullptr;
        CurrentNetwork().WorldEvents.clear();
        CurrentNetwork().SetIsServer(c.Host ? 1 : 0);
        if (c.Host) {
            Participant(1);
            Participant(2);
        } else {
            BeClientOne();
        }
        auto zombie = ZombieAt(0, 0);
        // Looked up only after the role is set up, since the participants are made anew for each
        // case.
        const auto owner = c.Owner < 0 ? nullptr : TNetworkClient::FindByID(c.Owner);
        zombie->HitByProjectile(Bullet(OwnedBy(weapon, owner), 5), 0, 0);
        zombie->HitByAOE(OwnedBy(weapon, owner), 5, 0);
        // One event from the projectile and one from the area hit, so both paths must follow the
        // same rule.
        EXPECT_EQ(QueuedEvents(TZombie::WORLD_EVENT_ID_DAMAGE), c.Judged ? 2 : 0)
            << (c.Host ? "host" : "client") << ", owner " << c.Owner;
        zombie->Dispose();
    }
}

TEST_F(ZombieDamageTest, AnEventRebuildsTheWeaponWithItsOwnerAndUnknownWeaponsChangeNothing)
{
    auto owner = BeClientOne();
    auto weapon = Weapon(7);
    auto zombie = ZombieAt(0, 0);
    zombie->InvokeDamage(5, 90, OwnedBy(weapon, owner), 0, -1, -1);
    ASSERT_EQ(CurrentNetwork().WorldEvents.size(), 1u);
    TStream& payload = *CurrentNetwork().WorldEvents[0]->Stream;
    // Two floats for amount and angle make 8 bytes, the headshot flag, weapon and modifier 3, two
    // more floats 8 and the owner 1: 20 in all.
    EXPECT_EQ(payload.Size(), 20);
    CurrentNetwork().ApplyWorldEvents();
    // A zombie starts with 35 health, and 5 are taken.
    EXPECT_FLOAT_EQ(zombie->_health, 30);

    auto stranger = std::make_shared<TWeapon>();
    // The event carries only bytes that name a weapon, so a machine that has not loaded the weapon
    // cannot rebuild it and must leave the health at 30.
    stranger->UniqueID = 99;  // loaded nowhere
    zombie->InvokeDamage(5, 90, stranger, 0, -1, -1);
    CurrentNetwork().ApplyWorldEvents();
    EXPECT_FLOAT_EQ(zombie->_health, 30);

    auto rebuiltFrom = std::make_shared<TBankStream>(std::make_shared<TBank>(0));
    WriteEventWeapon(*rebuiltFrom, *OwnedBy(weapon, owner));
    // Writing left the position at the end; reading has to start from the first byte.
    rebuiltFrom->Seek(0);
    auto rebuilt = RebuildEventWeapon(ReadEventWeaponBytes(*rebuiltFrom));
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->Owner, owner);
    EXPECT_NE(rebuilt, weapon) << "a copy";
}

TEST_F(ZombieDamageTest, TwoKillEventsGiveOneKillOneCoinSplashAndOneSetOfGibs)
{
    auto weapon = Weapon(1);
    for (const bool host : {true, false}) {
        CurrentNetwork().SetIsServer(host ? 1 : 0);
        heard_.clear();
        auto zombie = DrawnZombie();
        zombie->InvokeKill(0, weapon, 0);
        // Makes the zombie look alive again, so that this flag does not hold back the second call
        // and two kill events wait in the queue together.
        zombie->_dead = 0;
        zombie->InvokeKill(0, weapon, 0);
        CurrentNetwork().ApplyWorldEvents();
        EXPECT_EQ(heard_["OnZombieKilled"], 1) << host;
        EXPECT_EQ(zombie->Disposed, 1);
        // The two roles show a kill differently: the host is checked for coins, the client for
        // gibs.
        if (host) {
            EXPECT_GT(Count<TCoin>(), 0);
            // The number of coins is not fixed, so it is noted here; a further direct Kill must
            // not add to it.
            const int coins = Count<TCoin>();
            zombie->Kill(0, weapon, 0);
            EXPECT_EQ(Count<TCoin>(), coins);
        } else {
            EXPECT_GE(GibsOf(zombie->_gibsImage), 5) << "head, meat and limbs";
            EXPECT_LE(GibsOf(zombie->_gibsImage), 11);
            const int gibs = GibsOf(zombie->_gibsImage);
            zombie->Kill(0, weapon, 0);
            EXPECT_EQ(GibsOf(zombie->_gibsImage), gibs);
        }
    }
}

TEST_F(ZombieDamageTest, AnExplosiveKillLeavesGibsButNoCorpse)
{
    for (const auto& [type, corpses] : {std::pair{"Explosive", 0}, std::pair{"Bullet", 1}}) {
        // Numbering by the weapons made so far gives each turn an id of its own.
        auto weapon = Weapon(static_cast<int32_t>(weapons_.size()) + 1, type);
        auto zombie = DrawnZombie();
        zombie->Kill(0, weapon, 0);
        // A corpse is itself a gib, drawn with the zombie's own image. Each turn makes a new
        // zombie with new images, so the pieces of the first turn are not counted in the second.
        EXPECT_EQ(GibsOf(zombie->Image), corpses) << type;
        EXPECT_GT(GibsOf(zombie->_gibsImage), 0) << type;
    }
}

TEST_F(ZombieDamageTest, AHeadshotWithCertainBeheadingTakesNoHealthAndBleedsOutAfter5Seconds)
{
    BeHost();
    auto weapon = Weapon(1);
    // A chance of 100 takes the luck out of the test.
    weapon->Settings_Decapitate_Chance = 100;
    auto zombie = ZombieAt(0, 0);
    zombie->Damage(10, 0, weapon, 1, 0, 0);
    EXPECT_FLOAT_EQ(zombie->_health, 35);
    EXPECT_EQ(QueuedEvents(TZombie::WORLD_EVENT_ID_DECAPITATE), 1);
    // Damage only queues the beheading; the zombie is headless once the event is applied, and from
    // then on further damage is ignored.
    CurrentNetwork().ApplyWorldEvents();
    ASSERT_EQ(zombie->_decapitated, 1);
    zombie->Damage(10, 0, weapon, 0, 0, 0);
    EXPECT_FLOAT_EQ(zombie->_health, 35) << "a headless zombie ignores damage";

    // Exactly 5000 ms is not yet enough; the kill is sent one millisecond later.
    now_ += 5000;
    zombie->UpdateAOEDamage();
    EXPECT_EQ(QueuedEvents(TZombie::WORLD_EVENT_ID_KILL), 0);
    now_ += 1;
    zombie->UpdateAOEDamage();
    ASSERT_EQ(QueuedEvents(TZombie::WORLD_EVENT_ID_KILL), 1);
    TStream& payload = *CurrentNetwork().WorldEvents.back()->Stream;
    // Skips the angle, a float of 4 bytes, to reach the flag behind it.
    payload.Seek(4);
    EXPECT_EQ(payload.ReadByte(), 1) << "the kill flag of bleeding out";
}

TEST_F(ZombieDamageTest, FireIgnitesOnClientsOnlyAndAChanceOf0NeverIgnites)
{
    BeClientOne();
    auto torch = Weapon(1, "Fire");
    torch->Settings_Ignite_Chance = 0;
    auto zombie = ZombieAt(0, 0);
    // Many tries, so that even a small chance would very likely show. Together they take just 3 of
    // the 35 health, so the zombie is still alive for the hit that must ignite it.
    for (int i = 0; i < 300; ++i) zombie->Damage(0.01f, 0, torch, 0, 0, 0);
    EXPECT_EQ(QueuedEvents(TZombie::WORLD_EVENT_ID_IGNITE), 0);
    torch->Settings_Ignite_Chance = 100;
    zombie->Damage(0.01f, 0, torch, 0, 0, 0);
    EXPECT_EQ(QueuedEvents(TZombie::WORLD_EVENT_ID_IGNITE), 1);
    // Applying also empties the queue, so the next count covers only what the hit on the burning
    // zombie sends.
    CurrentNetwork().ApplyWorldEvents();
    EXPECT_EQ(zombie->_ignited, 1);
    zombie->Damage(0.01f, 0, torch, 0, 0, 0);
    EXPECT_EQ(QueuedEvents(TZombie::WORLD_EVENT_ID_IGNITE), 0) << "a burning zombie sends no ignite event";

    CurrentNetwork().SetIsServer(1);
    // A fresh zombie that is not burning, hit by the same torch with its chance of 100: only the
    // role differs from the hit that did ignite.
    auto other = ZombieAt(0, 0);
    other->Damage(0.01f, 0, torch, 0, 0, 0);
    EXPECT_EQ(QueuedEvents(TZombie::WORLD_EVENT_ID_IGNITE), 0) << "the host never rolls";
}

TEST_F(ZombieDamageTest, TheHostTakesFromAClientOnlyHitsByItsOwnWeaponsAndNothingItDecides)
{
    BeHost();
    auto sender = Participant(1);
    auto other = Participant(2);
    auto gun = Weapon(1);
    // The type is in lower case here and capitalised in the ignition test; both spellings have to
    // count as fire.
    auto torch = Weapon(2, "fire");
    auto zombie = ZombieAt(0, 0);
    auto fodder = ZombieAt<TFodderZombie>(0, 0);
    auto barricade = NewEntity<TZombieBarricade>();
    auto coin = NewEntity<TCoin>();
    // Writes the payload by hand, which lets a case carry an amount such as NAN. The order and
    // sizes must match what InvokeDamage writes: two floats, three bytes, two floats and a last
    // byte for the owner.
    const auto damageBy = [&](const Ref<TWeapon>& weapon, float amount) {
        auto event = TWorldEvent::Create(TZombie::WORLD_EVENT_ID_DAMAGE, zombie);
        TStream& out = *event->Stream;
        const TEventWeaponBytes bytes = EventWeaponBytes(*weapon);
        out.WriteFloat(amount);
        out.WriteFloat(0);
        out.WriteByte(0);
        out.WriteByte(bytes.Weapon);
        out.WriteByte(bytes.Modifier);
        out.WriteFloat(0);
        out.WriteFloat(0);
        out.WriteByte(bytes.Owner);
        return event;
    };
    // Kill events carry one more byte, the flag, between the angle and the weapon; the other kinds
    // go straight from angle to weapon.
    const auto angleAndWeapon = [&](int32_t id, const Ref<TEntity>& entity, const Ref<TWeapon>& weapon) {
        auto event = TWorldEvent::Create(id, entity);
        event->Stream->WriteFloat(0);
        if (id == TZombie::WORLD_EVENT_ID_KILL) event->Stream->WriteByte(0);
        WriteEventWeapon(*event->Stream, *weapon);
        return event;
    };
    auto stranger = std::make_shared<TWeapon>();
    stranger->UniqueID = 77;
    // Owned by the sender, so that being unknown is the only thing that can get this weapon
    // refused.
    stranger->Owner = sender;
    struct TRefusalCase {
        const char* What;
        std::shared_ptr<TWorldEvent> Event;
        bool Taken;
    };
    // Ignition is the exception among the accepted events: the torch belongs to the other
    // participant and is still taken, because there the weapon's type decides. Damage of 0 passes
    // while -5 does not, so the limit lies at 0 itself.
    const TRefusalCase cases[] = {
        {"damage with its own weapon", damageBy(OwnedBy(gun, sender), 5), true},
        {"damage with another's weapon", damageBy(OwnedBy(gun, other), 5), false},
        {"damage with nobody's weapon", damageBy(gun, 5), false},
        {"damage with an unknown weapon", damageBy(stranger, 5), false},
        {"damage of no finite amount", damageBy(OwnedBy(gun, sender), NAN), false},
        {"damage of a negative amount, which would heal", damageBy(OwnedBy(gun, sender), -5), false},
        {"damage of nothing", damageBy(OwnedBy(gun, sender), 0), true},
        {"a kill with its own weapon", angleAndWeapon(TZombie::WORLD_EVENT_ID_KILL, zombie, OwnedBy(gun, sender)), true},
        {"a kill with another's weapon", angleAndWeapon(TZombie::WORLD_EVENT_ID_KILL, zombie, OwnedBy(gun, other)), false},
        {"a beheading", angleAndWeapon(TZombie::WORLD_EVENT_ID_DECAPITATE, zombie, OwnedBy(gun, sender)), false},
        {"ignition by fire", angleAndWeapon(TZombie::WORLD_EVENT_ID_IGNITE, zombie, OwnedBy(torch, other)), true},
        {"ignition by a gun", angleAndWeapon(TZombie::WORLD_EVENT_ID_IGNITE, zombie, OwnedBy(gun, sender)), false},
        {"freezing by fire", angleAndWeapon(TZombie::WORLD_EVENT_ID_FREEZE, zombie, OwnedBy(torch, sender)), false},
        {"a fodder respawn", TWorldEvent::Create(TFodderZombie::WORLD_EVENT_ID_RESPAWN, fodder), false},
        {"a fodder despawn", TWorldEvent::Create(TFodderZombie::WORLD_EVENT_ID_DESPAWN, fodder), false},
        {"barricade damage", TWorldEvent::Create(TZombieBarricade::WORLD_EVENT_ID_DAMAGE, barricade), false},
        {"a coin pickup", TWorldEvent::Create(TCoin::WORLD_EVENT_ID_PICKUP, coin), false},
        {"a zombie's disposal", TWorldEvent::Create(TNetworkEntity::WORLD_EVENT_ID_DISPOSE, zombie), false},
    };
    // An empty refusal means the event is taken. The events are only judged here, not applied, so
    // the kill among them does not change the zombie for the cases after it.
    for (const TRefusalCase& c : cases) EXPECT_EQ(WorldEventRefusal(*c.Event, *sender).empty(), c.Taken) << c.What;
}

}  // namespace
