// The projectile spawner: map events switch it on the host, it fires from its centre at the
// weapon's interval, and its record.
#include "game/objects/projectile_spawner.h"
#include "player_test_support.h"
#include "world/weapons/projectile.h"

namespace {

// Loads spawners from a saved record, updates them by hand and counts the projectiles found in the
// entity list. The loading step matters because the weapon is looked up from its name there, so
// setting the fields alone would leave a spawner without one. Tests start as a client and call
// BeHost where the host's behaviour is wanted, and time passes when now_ is moved.
class ProjectileSpawnerTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        auto weapon = DefineWeapon("Dart", 1, "auto");
        weapon->Settings_Bullet_Mode = "projectile";
        // With minimum and maximum both 1, a shot makes exactly one projectile, so the tests can
        // count projectiles as shots.
        weapon->Projectile_Spawn_Min = weapon->Projectile_Spawn_Max = 1;
        weapon->Settings_No_Offset = 1;
        weapon->Settings_Fire_Interval = 250;
    }

    // A spawner as a map loads it: its record read back, so the weapon is looked up.
    Ref<TProjectileSpawner> LoadedSpawner(int active, int direction, const std::string& weapon = "Dart")
    {
        auto source = NewEntity<TProjectileSpawner>();
        source->_active = active;
        source->_direction = direction;
        source->_weaponName = weapon;
        TBankStream stream(std::make_shared<TBank>());
        source->Save(stream);
        // The source has served its purpose once saved. Disposing of it leaves the loaded spawner
        // as the one under test.
        source->Dispose();
        // Saving left the stream at its end, so it must be rewound before Load can read the
        // record.
        stream.Seek(0);
        auto spawner = NewEntity<TProjectileSpawner>();
        spawner->Load(stream);
        spawner->X = 100, spawner->Y = 100;
        spawner->Image.reset();  // the shots leave from (100, 100)
        return spawner;
    }
    // Picks projectiles by their type, because the entity list holds the spawners as well.
    static std::vector<Ref<TProjectile>> Shots()
    {
        std::vector<Ref<TProjectile>> shots;
        for (const auto& entity : EntityList.ToVector())
            if (auto shot = std::dynamic_pointer_cast<TProjectile>(entity)) shots.push_back(shot);
        return shots;
    }
};

TEST_F(ProjectileSpawnerTest, AnActiveSpawnerFiresFromItsCentreInItsDirectionAtTheWeaponsInterval)
{
    auto spawner = LoadedSpawner(1, 6);  // east
    spawner->Update();
    auto shots = Shots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0]->X, 100);
    EXPECT_FLOAT_EQ(shots[0]->Y, 100);
    EXPECT_NEAR(shots[0]->_vectorX, 1, 1e-5);
    EXPECT_NEAR(shots[0]->_vectorY, 0, 1e-5);
    // No time has passed since the first shot, so the count stays at 1 until the full 250 has gone
    // by.
    spawner->Update();
    EXPECT_EQ(Shots().size(), 1u);
    now_ += 250;
    spawner->Update();
    EXPECT_EQ(Shots().size(), 2u);
}

TEST_F(ProjectileSpawnerTest, MapEventsSwitchItOnTheHostOnly)
{
    auto spawner = LoadedSpawner(0, 3);
    spawner->OnTriggered(nullptr);
    EXPECT_EQ(spawner->_active, 0) << "a client takes the flag from the snapshot";
    BeHost();
    // On the host each trigger flips the flag, 0 to 1 and back to 0, and a null argument is
    // accepted.
    spawner->OnTriggered(nullptr);
    EXPECT_EQ(spawner->_active, 1);
    spawner->OnTriggered(nullptr);
    EXPECT_EQ(spawner->_active, 0);
    spawner->Update();
    EXPECT_TRUE(Shots().empty());
}

TEST_F(ProjectileSpawnerTest, TheRecordRoundTripsAndAnUnknownWeaponFiresNothing)
{
    auto spawner = LoadedSpawner(1, 7);
    EXPECT_EQ(spawner->_active, 1);
    EXPECT_EQ(spawner->_direction, 7);
    EXPECT_EQ(spawner->_weaponName, "Dart");
    ASSERT_NE(spawner->_activeWeapon, nullptr);
    // The copy keeps one spawner's weapon apart from the shared definition in the weapon list.
    EXPECT_NE(spawner->_activeWeapon, TWeapon::GetByName("Dart")) << "a copy of its own";

    // The flag is still 1, so it is the missing weapon that keeps this one from firing, and its
    // Update must cope with the null.
    auto unarmed = LoadedSpawner(1, 3, "No Such Gun");
    EXPECT_EQ(unarmed->_activeWeapon, nullptr);
    spawner->Dispose();
    unarmed->Update();
    EXPECT_TRUE(Shots().empty());
}

}  // namespace
