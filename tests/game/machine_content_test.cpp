// The shipped machines and traps: every picture, animation and sound their classes and the
// turret, trip mine and flame weapons name is packed into data/game.dat and loads from there;
// so do the vending machines' panels, font and sounds and the chests' pictures and loot table;
// every zombie and machine class has an editor icon; and on the start yard the machines, shops
// and chests stand ready, the lock's script opens its gate and the lever runs the flame trap.
#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "engine/sound/sound.h"
#include "game/carried_pickups.h"
#include "engine/graphics/bitmap_font.h"
#include "game/objects/ammo_crate.h"
#include "game/objects/chest.h"
#include "game/objects/damage_zone.h"
#include "game/objects/destroyable.h"
#include "game/objects/door.h"
#include "game/objects/lock.h"
#include "game/objects/projectile_spawner.h"
#include "game/objects/switch.h"
#include "game/objects/turret.h"
#include "game/objects/vending_machine.h"
#include "packed_game_data_support.h"
#include "platform/reflection.h"
#include "shipped_game_support.h"
#include "world/directions.h"
#include "world/weapons/weapon.h"
#include "world/weapons/weapon_classes.h"
#include "world/weapons/weapon_lists.h"

#include <set>

namespace {

class PackedMachineContentTest : public PackedGameDataTest {};

// A picture's path below the objects folder and the animations it must have. An empty list asks
// only that the picture is packed and loads.
struct TPackedPicture {
    const char* Path;
    std::vector<std::string> Animations;
};

TEST_F(PackedMachineContentTest, EveryPictureAndSoundOfTheMachinesLoadsFromTheArchive)
{
    std::vector<std::string> turretAnimations;
    // Builds one name per owner and direction, the owner's number first: "1_" plus a direction
    // name, up to "5_" plus the last one. A direction missing for a single owner therefore fails
    // under its own name.
    for (int owner = 1; owner <= 5; ++owner)
        for (const auto& direction : DirectionNames) turretAnimations.push_back(std::to_string(owner) + "_" + direction);
    const std::string objects = "Bin\\Graphics\\Objects\\";
    const std::vector<TPackedPicture> pictures = {
        {"Turrets\\turrets.ini", turretAnimations},
        {"Turrets\\ammo_bubble.ini", {}},
        {"Turrets\\Puff.ini", {"begin"}},
        {"Projectile Spawner\\Default.ini", {}},
        {"Ammo Crate\\default.ini", {"idle", "open1", "open2", "open3", "open4"}},
        {"Locks\\Default.ini", {"open", "close"}},
        {"Destroyable\\Default.ini", {}},
        {"Destroyable\\barrel_fire.ini", {}},
        {"Destroyable\\barrel_smoke.ini", {}},
        {"Destroyable\\crate.ini", {}},
        {"Destroyable\\gibs.ini", {"metal", "wood"}},
        {"Destroyable\\explosion.ini", {"explode"}},
        {"Destroyable\\explosion_remains.ini", {}},
        {"Destroyable\\smoke.ini", {}},
        {"Damage Zone\\Default.ini", {}},
    };
    for (const auto& picture : pictures) {
        const std::string path = objects + picture.Path;
        // Packed takes the bare archive path, while the loaders need "pak::" in front of it.
        // Checking the archive first tells a file that was never packed from one that is packed
        // but does not load.
        ASSERT_TRUE(Packed(path)) << path;
        const auto image = LoadINIImage("pak::" + path);
        // Has to be an ASSERT: the animation lookups below go through the image and would
        // dereference null.
        ASSERT_TRUE(image && image->_image) << path;
        for (const auto& animation : picture.Animations)
            EXPECT_TRUE(image->FindAnimation(animation)) << path << " " << animation;
    }
    for (const char* sound : {"Objects\\Turrets\\dispose.wav", "Objects\\Projectile Spawner\\use.wav",
                              "Objects\\Pickups\\ammobox_open.wav", "Objects\\Locks\\use.wav",
                              "Objects\\Destroyable\\explode.wav", "Objects\\Destroyable\\poof.wav"}) {
        const std::string path = std::string("Bin\\Audio\\SFX\\") + sound;
        // Unlike the pictures, a missing sound does not end the test, since nothing after it uses
        // the sound; one run lists all that are missing.
        EXPECT_TRUE(Packed(path)) << path;
        EXPECT_TRUE(LoadSound("pak::" + path, 0)) << path;
    }
}

TEST_F(PackedMachineContentTest, TheTurretTripMineAndFlameWeaponsHaveWhatTheirObjectsUse)
{
    // The classes are registered before the definitions are read, and the lookups by name come
    // last, as they search what was loaded.
    RegisterWeaponClass();
    RegisterWeaponClasses();
    LoadWeaponDefinitions();
    const auto turret = TWeapon::GetByName("Turret");
    const auto mine = TWeapon::GetByName("Tripmine");
    const auto flamer = TWeapon::GetByName("Flamethrower");
    ASSERT_TRUE(turret && mine && flamer);
    EXPECT_EQ(turret->Settings_Bullet_Mode, "turret");
    // Takes the weapon's name from a newly made turret instead of repeating it here, so changing
    // the class's default to a weapon that is not shipped fails this line.
    EXPECT_TRUE(TWeapon::GetByName(TTurret()._weaponName)) << "a placed turret fires a shipped weapon";

    EXPECT_EQ(mine->Settings_Bullet_Mode, "placeable");
    EXPECT_EQ(mine->Placeable_Use_Laser_Trip_Wire, 1);
    EXPECT_EQ(mine->Placeable_Laser_Trip_Wire_Event, "Explode");
    EXPECT_GT(mine->Placeable_Place_Radius, 8.0f) << "it reaches a wall a step away";
    EXPECT_GT(mine->Explosion_Radius_Max, 0.0f);
    EXPECT_GT(mine->Projectile_Damage_Min, 0.0f);
    ASSERT_TRUE(mine->Projectile_Image);
    // A placed mine faces the wall it hangs on, so its picture needs an animation for each of the
    // four straight directions; diagonals are not asked for.
    for (const char* facing : {"n", "s", "e", "w"}) EXPECT_TRUE(mine->Projectile_Image->FindAnimation(facing)) << facing;
    // The large and the small blast are separate pictures, and both must have the animation,
    // whichever of them an explosion shows.
    for (const auto& blast : {mine->Explosion_Image_Large, mine->Explosion_Image_Small}) {
        ASSERT_TRUE(blast);
        EXPECT_TRUE(blast->FindAnimation("explode"));
    }
    EXPECT_TRUE(mine->Sounds_Explode);

    // A burning zone's flames are the flamer's shots and end with their animation.
    ASSERT_TRUE(flamer->Projectile_Image);
    EXPECT_TRUE(flamer->Projectile_Image->FindAnimation("idle"));
    EXPECT_TRUE(flamer->Sounds_Loop) << "the flame trap's loop";
}

TEST_F(PackedMachineContentTest, TheShopsPanelsAndChestsLoadFromTheArchiveWithTheirFrames)
{
    for (const char* path : {"Vending Machines\\Soda\\machine.ini", "Vending Machines\\Food\\machine.ini",
                             "Chests\\standard.ini", "Chests\\special.ini"}) {
        const auto image = LoadINIImage(std::string("pak::Bin\\Graphics\\Objects\\") + path);
        ASSERT_TRUE(image && image->_image) << path;
        // rfind with position 0 matches only at the start of the string, so this asks whether the
        // path begins with "Chests". The vending machines have no opening animation to check.
        if (std::string(path).rfind("Chests", 0) == 0) {
            EXPECT_TRUE(image->FindAnimation("open")) << path;
        }
    }
    // Width and Height are the size of one frame in a sheet. A width of 0 marks a picture that is
    // loaded whole and so counts as one frame.
    struct TPanelPicture {
        const char* Path;
        int Width, Height, Frames;
    };
    // The frame counts follow from how the sheets are cut: items.png in cells of 30 by 30 must
    // give 15 frames, and pressed_buttons.png in cells of 121 by 50 must give 4. A sheet redrawn
    // in another size changes its count and fails below.
    const TPanelPicture panels[] = {
        {"SodaVendingMachine\\background.png", 0, 0, 1},
        {"SodaVendingMachine\\pressed_buttons.png", 121, 50, 4},
        {"SodaVendingMachine\\off_pip.png", 0, 0, 1},
        {"SodaVendingMachine\\cursor.png", 0, 0, 1},
        {"FoodVendingMachine\\background.png", 0, 0, 1},
        {"FoodVendingMachine\\foreground.png", 0, 0, 1},
        {"FoodVendingMachine\\items.png", 30, 30, 15},
        {"FoodVendingMachine\\cursor.png", 35, 99, 4},
        {"FoodVendingMachine\\highlight_buttons.png", 0, 0, 1},
    };
    for (const auto& panel : panels) {
        const std::string path = std::string("pak::Bin\\Graphics\\HUD\\UI\\") + panel.Path;
        // Only the sheets go through LoadAnimImage; the size 0 of a whole picture would be no
        // usable cell size there.
        const auto image = panel.Width == 0 ? LoadImage(path, 0)
                                            : LoadAnimImage(path, panel.Width, panel.Height, 1, 1, 0);
        ASSERT_TRUE(image) << panel.Path;
        EXPECT_EQ(image->FrameCount, panel.Frames) << panel.Path << ": one per soda, snack or participant";
    }
    const auto font = LoadFont("pak::bin\\fonts\\HUD\\UI\\vendingmachine.ini");
    ASSERT_TRUE(font);
    // "B2" has the form of a code typed at the food machine, a letter and a digit. A width above 0
    // shows that the font has measurable glyphs for such text, which a successful load alone would
    // not.
    EXPECT_GT(TextWidth("B2", *font, 0), 0);
    for (const char* sound :
         {"Objects\\Vending Machines\\Soda\\buy.wav", "Objects\\Vending Machines\\Food\\buy.wav",
          "HUD\\UI\\SodaVendingMachine\\success.wav", "HUD\\UI\\SodaVendingMachine\\error.wav",
          "HUD\\UI\\SodaVendingMachine\\vend.wav", "HUD\\UI\\FoodVendingMachine\\success.wav",
          "HUD\\UI\\FoodVendingMachine\\error.wav", "HUD\\UI\\FoodVendingMachine\\vend.wav",
          "HUD\\UI\\FoodVendingMachine\\fall.wav", "HUD\\UI\\FoodVendingMachine\\hit.wav",
          "Objects\\Chests\\open.wav", "Objects\\Chests\\open_2.wav"})
        EXPECT_TRUE(LoadSound(std::string("pak::Bin\\Audio\\SFX\\") + sound, 0)) << sound;
    // Only the table's presence is checked here; that chests can read their loot is checked on the
    // start yard, through _lootLoaded.
    EXPECT_TRUE(Packed("Bin\\Config\\Loot\\Standard.ini"));
}

// A palette entry's icon is a frame of its class's picture.
TEST_F(PackedMachineContentTest, EveryZombieAndMachineClassHasAnEditorIcon)
{
    for (const char* name : {"TZombieZone", "TGroundZombieSpawnPoint", "TNoFodderZombieZone", "TZombieBarricade",
                             "THumanBarricade", "TCoin", "TTurret", "TAmmoCrate", "TLock", "TProjectileSpawner",
                             "TDestroyable", "TDamageZone", "TSodaVendingMachine", "TFoodVendingMachine", "TChest"}) {
        // The class is looked up by its name as text, so it must be registered under exactly this
        // spelling. A class that is renamed or no longer registered fails here before any object
        // is made.
        const TTypeId* type = TTypeId::ForName(name);
        ASSERT_TRUE(type) << name;
        const auto entity = std::dynamic_pointer_cast<TEntity>(type->NewObject());
        ASSERT_TRUE(entity) << name;
        // Checks the whole chain an icon needs: the entity has a picture, the picture has an
        // image, and that image has a frame at the entity's own index.
        EXPECT_TRUE(entity->Image && entity->Image->_image && entity->Image->_image->Frame(entity->Frame)) << name;
        entity->Dispose();
    }
}

// Loads the shipped start map anew for each test, with this process as the host. The entity names
// and counts in the tests below are those of that map, so an edit to the map may need a change
// here.
class StartYardMachinesTest : public GameTest {
protected:
    void SetUp() override
    {
        // The shipped game is entered before the base fixture is set up and left after it is torn
        // down; Wire and Unwire nest inside that. Keep both orders mirrored.
        shipped_.Enter();
        GameTest::SetUp();
        TShippedGame::Wire();
        RegisterWeaponClass();
        RegisterWeaponClasses();
        // The weapons must be there before the map is loaded: the tests expect its turrets and
        // flame trap to hold their weapon as soon as LoadMap returns.
        LoadWeaponDefinitions();
        BeHost();
        state_->LoadMap("pak::Bin\\Maps\\start.map");
    }
    void TearDown() override
    {
        // These lists outlive the fixture, so they are emptied here; otherwise the next SetUp
        // would load the definitions on top of the old ones.
        WeaponList.Clear();
        WeaponModifierList.Clear();
        TShippedGame::Unwire();
        GameTest::TearDown();
        shipped_.Leave();
    }
    template <class T>
    static Ref<T> Named(const std::string& name)
    {
        // Null both when no entity has the name and when the one that has it is of another class,
        // so a test that asserts the result checks name and class at once.
        return std::dynamic_pointer_cast<T>(TEntity::EntityByName(name));
    }

    TShippedGame shipped_;
};

TEST_F(StartYardMachinesTest, TheMachinesStandReadyWithTheirPicturesAndWeapons)
{
    const auto turrets = EntitiesOf<TTurret>();
    // The exact count also keeps the loop below from passing without having looked at a single
    // turret.
    ASSERT_EQ(turrets.size(), 2u);
    for (const auto& turret : turrets) {
        EXPECT_EQ(turret->_controller, TTurret::SERVER_CONTROLLER);
        EXPECT_TRUE(turret->_activeWeapon) << turret->Name;
        for (const auto& turn : turret->_turnAnimations) EXPECT_TRUE(turn) << turret->Name;
    }
    const auto crate = Named<TAmmoCrate>("north_ammo");
    ASSERT_TRUE(crate && crate->Image);
    const auto lock = Named<TLock>("gate_lock");
    ASSERT_TRUE(lock && lock->_openAnimation && lock->_closeAnimation);
    const auto trap = Named<TProjectileSpawner>("flame_trap");
    ASSERT_TRUE(trap && trap->Image);
    EXPECT_EQ(trap->_active, 0) << "off until its lever";
    EXPECT_TRUE(trap->_activeWeapon);

    // A set, because several props may share an effect. Comparing it as a whole shows that each of
    // the four effects occurs at least once in the yard and that no other does.
    std::set<int32_t> effects;
    for (const auto& prop : EntitiesOf<TDestroyable>()) {
        EXPECT_TRUE(prop->Image) << prop->Name;
        effects.insert(prop->_damageType);
    }
    EXPECT_EQ(effects, (std::set<int32_t>{TDestroyable::EFFECT_NONE, TDestroyable::EFFECT_EXPLODE,
                                          TDestroyable::EFFECT_FIRE, TDestroyable::EFFECT_SMOKE}));
    EXPECT_NE(Named<TDestroyable>("barrel_fire")->Image, Named<TDestroyable>("barrel_explode")->Image);

    const auto fire = Named<TDamageZone>("burning_corner");
    ASSERT_TRUE(fire && fire->_flamethrowerWeapon);
    EXPECT_EQ(fire->_lifetime, -1);
    EXPECT_EQ(fire->Visible, 0) << "only its flames show";
}

TEST_F(StartYardMachinesTest, TheShopsAndTheChestsStandReadyWithTheirKeys)
{
    ASSERT_EQ(EntitiesOf<TSodaVendingMachine>().size(), 1u);
    ASSERT_EQ(EntitiesOf<TFoodVendingMachine>().size(), 1u);
    for (const auto& machine : EntitiesOf<TVendingMachine>()) {
        EXPECT_TRUE(machine->Image) << machine->Name;
        // Using a machine costs nothing in itself, as it only opens the panel; the price is taken
        // when something is bought there.
        EXPECT_EQ(machine->InteractPrice, 0) << machine->Name;
    }
    const auto plain = Named<TChest>("plain_chest");
    const auto keyed = Named<TChest>("key_chest");
    ASSERT_TRUE(plain && keyed);
    EXPECT_EQ(plain->_requireKey, 0);
    EXPECT_EQ(keyed->_requireKey, 1);
    EXPECT_NE(plain->Image, keyed->Image) << "a key chest looks special";
    for (const auto& chest : {plain, keyed}) {
        EXPECT_TRUE(chest->_lootLoaded) << chest->Name;
        // The number of coins is already settled before anyone opens the chest. It must lie within
        // the loot table's range, both ends included.
        EXPECT_GE(chest->_coinsToGive, chest->_loot->Money_Spawn_Min) << chest->Name;
        EXPECT_LE(chest->_coinsToGive, chest->_loot->Money_Spawn_Max) << chest->Name;
        EXPECT_TRUE(chest->_openAnimation) << chest->Name;
    }
    EXPECT_EQ(EntitiesOf<TChestKeyPickup>().size(), 2u);
}

TEST_F(StartYardMachinesTest, TheLockOpensItsGateAndTheLeverRunsTheTrapForAWhile)
{
    const auto lock = Named<TLock>("gate_lock");
    const auto gate = Named<TDoor>("lock_gate");
    ASSERT_TRUE(lock && gate);
    // Checked before the lock is used, so that the 0 further down proves a change and not a gate
    // that was open from the start.
    EXPECT_EQ(gate->_locked, 1);
    auto player = GiveAvatar(Participant(0));
    // The key goes straight into the shared inventory, without being picked up. It is the shipped
    // key class this time, so CanInteract also shows that the game's own wiring accepts it as a
    // key.
    state_->_inventory.push_back(NewEntity<TKeyPickup>());
    ASSERT_EQ(lock->CanInteract(player), 1);
    lock->Interact(player);
    EXPECT_EQ(lock->_unlocked, 1);
    EXPECT_TRUE(state_->_inventory.empty()) << "the key was used";
    // Nothing is updated between Interact and this check, so the script must have run within the
    // call itself.
    EXPECT_EQ(gate->_locked, 0) << "the map script opened the gate";
    EXPECT_EQ(gate->_alwaysOpen, 1);

    const auto lever = Named<TSwitch>("trap_lever");
    const auto trap = Named<TProjectileSpawner>("flame_trap");
    ASSERT_TRUE(lever && trap);
    lever->Interact(player);
    EXPECT_EQ(trap->_active, 1);
    // Moves the test's clock on instead of waiting. It advances by exactly the lever's delay, so
    // the update must treat a delay that has just run out as over: used at time t, the lever
    // switches back at t + InteractDelay, not one tick later.
    now_ += lever->InteractDelay;
    lever->Update();
    // Only the lever was updated, so it is the lever that stops the trap and not the trap by
    // itself.
    EXPECT_EQ(trap->_active, 0) << "the lever switched it off again";
}

}  // namespace
