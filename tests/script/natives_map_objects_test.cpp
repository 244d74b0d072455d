// Map object, zombie and weapon natives driven from scripts.
#include "natives_world_support.h"
#include "world/weapons/weapon.h"

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;

using NativesMapObjectsTest = WorldNativesTest;

// Passes C++ test objects to the map object, zombie and weapon natives through one-function
// scripts, then checks the returned value or the fields the native wrote. The fixture's game
// supplies the inventory, and its inGame flag decides whether a native that needs a running game
// may work. Failures are checked by their error text, and one test swaps in default gameplay
// services to see what the natives do without them.
TEST_F(NativesMapObjectsTest, ReadsLocksAndZombies)
{
    auto lock = Make<TTestLock>();
    auto zombie = Make<TTestZombie>();
    const std::string source = "function test(l, z) { return IsLockOpen(l) + \",\" + IsZombieFrozen(z); }";
    EXPECT_EQ(Call(source, {Obj(lock), Obj(zombie)}).ToString(), "0,0");
    lock->_unlocked = 1;
    zombie->_frozen = 1;
    EXPECT_EQ(Call(source, {Obj(lock), Obj(zombie)}).ToString(), "1,1");
}

TEST_F(NativesMapObjectsTest, SettersWriteTheirFields)
{
    auto sw = Make<TTestSwitch>();
    auto door = Make<TTestDoor>();
    auto pickup = Make<TTestPickup>();
    Call("function test(s, d, p) { SetSwitchUsed(s, 1); SetDoorLocked(d, 1); SetDoorAlwaysOpen(d, 1);"
         " RespawnPickup(p); }",
         {Obj(sw), Obj(door), Obj(pickup)});
    EXPECT_EQ(sw->_used, 1);
    // The single SetSwitchUsed call moves both fields: _used and _active go to 1 together here,
    // and both return to 0 after the second script.
    EXPECT_EQ(sw->_active, 1);
    EXPECT_EQ(door->_locked, 1);
    EXPECT_EQ(door->_alwaysOpen, 1);
    EXPECT_EQ(pickup->Respawns, 1);

    Call("function test(s, d) { SetSwitchUsed(s, 0); SetDoorLocked(d, 0); }", {Obj(sw), Obj(door)});
    EXPECT_EQ(sw->_used, 0);
    EXPECT_EQ(sw->_active, 0);
    EXPECT_EQ(door->_locked, 0);
    // Unlocking leaves the always-open flag alone, so it keeps the 1 from the first script.
    EXPECT_EQ(door->_alwaysOpen, 1);
}

TEST_F(NativesMapObjectsTest, PickupAvailableCountsSpawnedAndHeldPickupsOfTheExactClass)
{
    // The class is registered as TTestMedkit; the lower-case name shows that letter case is
    // ignored.
    const std::string source = "function test() { return PickupAvailable(\"ttestmedkit\"); }";
    EXPECT_EQ(Call(source).ToInt(), 0);

    auto medkit = Make<TTestMedkit>();
    EXPECT_EQ(Call(source).ToInt(), 1);
    // The spawned medkit counts under its own class name only, so asking for TTestPickup still
    // gives 0.
    EXPECT_EQ(Call("function test() { return PickupAvailable(\"TTestPickup\"); }").ToInt(), 0);

    // Picked up: no longer spawned on the map, but held in the inventory.
    medkit->_isSpawned = 0;
    // Neither spawned nor held gives 0. Adding the medkit to the inventory brings the count back
    // to 1 with _isSpawned still 0, so either state is enough.
    EXPECT_EQ(Call(source).ToInt(), 0);
    game.Inventory = {medkit};
    EXPECT_EQ(Call(source).ToInt(), 1);
    game.Inventory.clear();
    EXPECT_EQ(Call(source).ToInt(), 0);
}

TEST_F(NativesMapObjectsTest, WeaponOwnerAndName)
{
    auto weapon = std::make_shared<TWeapon>();
    weapon->Settings_Name = "Shotgun";
    const std::string source = "function test(w) { return GetWeaponOwner(w); }";
    // A weapon without an owner gives a null object, not an error.
    EXPECT_EQ(Call(source, {Obj(weapon)}).ToObject(), nullptr);
    auto participant = std::make_shared<TObject>();
    weapon->Owner = participant;
    EXPECT_EQ(Call(source, {Obj(weapon)}).ToObject(), participant);
    EXPECT_EQ(Call("function test(w) { return GetWeaponName(w); }", {Obj(weapon)}).ToString(), "Shotgun");
}

TEST_F(NativesMapObjectsTest, WithoutGameplayNothingIsAMapObject)
{
    // With default services even a real lock is not recognised, so IsLockOpen fails on argument 0
    // just as the natives for other classes do.
    NativeGameServices() = TNativeGameServices();
    auto lock = Make<TTestLock>();
    auto pickup = Make<TTestPickup>();
    for (const char* call : {"IsLockOpen(x)", "SetSwitchUsed(x, 1)", "SetDoorLocked(x, 1)", "SetDoorAlwaysOpen(x, 1)",
                             "RespawnPickup(x)", "IsZombieFrozen(x)"}) {
        EXPECT_THAT(CallError(std::string("function test(x) { ") + call + "; }", {Obj(lock)}), HasSubstr(NullError(0)))
            << call;
    }
    // A pickup exists, yet the answer is a plain 0: this native takes a name, so it has no object
    // argument to reject.
    EXPECT_EQ(Call("function test() { return PickupAvailable(\"TTestPickup\"); }").ToInt(), 0);
}

TEST_F(NativesMapObjectsTest, ArgumentCountsObjectsOfOtherClassesAndMissingGameAreErrors)
{
    auto door = Make<TTestDoor>();  // of the wrong class for every native but the door setters
    const struct {
        const char* call;
        bool inGame;
        // CountError takes the expected count and then the given one: SetSwitchUsed(d) is
        // CountError(2, 1). An object of the wrong class is reported as null at its index.
        std::string error;
    } cases[] = {
        {"IsLockOpen()", true, CountError(1, 0)},
        {"IsLockOpen(d)", true, NullError(0)},
        {"SetSwitchUsed(d)", true, CountError(2, 1)},
        {"SetSwitchUsed(d, 1)", true, NullError(0)},
        {"SetDoorLocked(null, 1)", true, NullError(0)},
        {"SetDoorLocked(d, 1, 2)", true, CountError(2, 3)},
        {"SetDoorAlwaysOpen(5, 1)", true, NullError(0)},
        {"RespawnPickup(d)", true, NullError(0)},
        {"RespawnPickup()", true, CountError(1, 0)},
        {"PickupAvailable()", true, CountError(1, 0)},
        {"PickupAvailable(\"TTestPickup\")", false, "PickupAvailable can only be used during a game."},
        {"IsZombieFrozen(d)", true, NullError(0)},
        {"GetWeaponOwner(d)", true, NullError(0)},
        {"GetWeaponOwner()", true, CountError(1, 0)},
        {"GetWeaponName(null)", true, NullError(0)},
    };
    for (const auto& c : cases) {
        // Set for each row, so the one row outside a game does not affect those after it.
        inGame = c.inGame;
        const std::string error = CallError(std::string("function test(d) { ") + c.call + "; }", {Obj(door)});
        EXPECT_THAT(error, HasSubstr("Host function")) << c.call;
        EXPECT_THAT(error, HasSubstr(c.error)) << c.call;
    }
    // SetDoorLocked(d, 1, 2) was given a real door, but the wrong argument count stopped it before
    // anything was written.
    EXPECT_EQ(door->_locked, 0);
}

}  // namespace
