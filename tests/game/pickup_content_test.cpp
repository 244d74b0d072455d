// The shipped pickups: every class finds its picture and sound, every weapon and modifier the
// tables carry has a shipped definition, ammo pickups follow the shipped weapons' modifier
// lists, and the start map's pickups give what they show to a player who walks onto them.
#include "pickup_test_support.h"
#include "platform/graphics/null_graphics.h"
#include "platform/reflection.h"
#include "shipped_game_support.h"
#include "world/weapons/weapon_lists.h"

#include <filesystem>
#include <tuple>

namespace {

// Runs the pickup fixture against the game's shipped files rather than hand-made ones. Set-up
// wires the shipped game and loads its weapon definitions, so a pickup built by class name or by a
// map load can be checked against real pictures, sounds and weapons. The tests then go from single
// objects to a whole map and finally to drawing, with the inherited helpers placing players and
// applying queued events.
class PickupContentTest : public PickupTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up after Enter and torn down before Leave, so its whole life
        // falls between the two. TearDown mirrors this order; a new step here needs its opposite
        // there, in reverse.
        shipped_.Enter();
        PickupTest::SetUp();
        TShippedGame::Wire();
        LoadWeaponDefinitions();
    }
    void TearDown() override
    {
        TShippedGame::Unwire();
        PickupTest::TearDown();
        shipped_.Leave();
    }
    static bool SoundShipped(const std::string& file)
    {
        // The path is relative, so it resolves against the working directory at the moment of the
        // call. A missing file or a directory of that name gives false.
        return std::filesystem::is_regular_file("Bin/Audio/SFX/Objects/Pickups/" + file);
    }

    TShippedGame shipped_;
};

TEST_F(PickupContentTest, EveryPickupHasItsPictureSoundAndDefinition)
{
    for (const auto& row : WeaponPickupRows()) {
        auto pickup = std::dynamic_pointer_cast<TWeaponPickup>(TTypeId::ForName(row.ClassName)->NewObject());
        // Asserted, not merely expected, because the next two lines read the picture's size
        // through this pointer.
        ASSERT_TRUE(pickup->Image) << row.ImageFile;
        EXPECT_EQ(pickup->CollisionBoxWidth, pickup->Image->Width);
        EXPECT_EQ(pickup->CollisionBoxHeight, pickup->Image->Height);
        EXPECT_TRUE(SoundShipped(row.SoundFile)) << row.SoundFile;
        // The field is checked for each weapon row, whatever weapon the row carries, so its name
        // says nothing about which one was found.
        EXPECT_TRUE(pickup->_shotgun) << row.Carries << " has no shipped definition";
    }
    for (const auto& row : RestorePickupRows()) {
        auto pickup = std::dynamic_pointer_cast<TPickup>(TTypeId::ForName(row.ClassName)->NewObject());
        EXPECT_TRUE(pickup->Image) << row.ImageFile;
        EXPECT_TRUE(SoundShipped(row.SoundFile)) << row.SoundFile;
    }
    for (const char* sound : {"key_pickup.wav", "keycard_pickup.wav", "bag_pickup.wav"})
        EXPECT_TRUE(SoundShipped(sound)) << sound;
    TKeyPickup key;
    TChestKeyPickup chestKey;
    TBagPickup bag;
    TKeycardPickup card;
    ASSERT_TRUE(key.Image && chestKey.Image && bag.Image && card.Image);
    EXPECT_NE(chestKey.Image, key.Image);
    // The chest key differs from the key in picture but not in box, so its width is compared with
    // the other class's image and not its own.
    EXPECT_EQ(chestKey.CollisionBoxWidth, key.Image->Width) << "the chest key keeps the key's box";
    EXPECT_EQ(card.Image->FrameCount, TKeycardPickup::COLOUR_COUNT);
    card._colour = 3;
    // Writing the field alone is not the whole change: the handler is called by hand here, and
    // then colour 3 must select frame 3. The frame count checked above must therefore match the
    // number of colours.
    card.OnSet_Colour();
    EXPECT_EQ(card.Frame, 3);
}

TEST_F(PickupContentTest, AmmoPickupsFollowTheShippedWeaponsModifierLists)
{
    // Both pickups and the player share one spot, so the weapon in the active slot is what decides
    // between refusal and taking.
    auto explosive = PickupAt<TExplosiveAmmoPickup>(64, 64);
    auto freeze = PickupAt<TFreezeAmmoPickup>(64, 64);
    auto player = PlayerAt(0, 64, 64);
    player->ChangeWeapon("Baseball Bat", 0);
    player->ChangeWeaponSlot(TWeapon::GetByName("Baseball Bat")->Settings_Slot);
    EXPECT_EQ(explosive->CanPlayerPickup(player), 0) << "the bat lists no modifier";
    player->ChangeWeapon("Shotgun", 0);
    player->ChangeWeaponSlot(TWeapon::GetByName("Shotgun")->Settings_Slot);
    EXPECT_EQ(freeze->CanPlayerPickup(player), 1);
    // Only the explosive pickup is ticked. The freeze pickup was merely asked, so it cannot put
    // its own modifier in the slot that is compared below.
    HostTick(*explosive);
    EXPECT_EQ(explosive->_isSpawned, 0);
    EXPECT_EQ(player->_weaponModifiersSlots[static_cast<std::size_t>(player->_activeWeaponSlot)],
              TWeapon::GetModifierByName("Explosive"))
        << "the file's lower-case \"explosive\" takes the pickup's \"Explosive\"";
}

TEST_F(PickupContentTest, OnTheStartMapAPlayerWalksOntoHealthArmourAShotgunKeysAndABag)
{
    state_->LoadMap("pak::Bin\\Maps\\start.map");
    std::vector<Ref<TKeyPickup>> keys;
    // The chest key derives from the key, so a search for keys returns both kinds; the failed cast
    // picks out the plain ones.
    for (const auto& key : EntitiesOf<TKeyPickup>())
        if (!dynamic_cast<TChestKeyPickup*>(key.get())) keys.push_back(key);
    ASSERT_EQ(keys.size(), 2u);
    ASSERT_EQ(EntitiesOf<TChestKeyPickup>().size(), 2u) << "the chests' keys";
    ASSERT_EQ(EntitiesOf<TKeycardPickup>().size(), 1u);
    ASSERT_EQ(EntitiesOf<TBagPickup>().size(), 1u);
    std::vector<Ref<TPickup>> floor, mounted;
    // Mounted pickups are not taken by touch, so the walk below covers the floor list alone.
    for (const auto& pickup : EntitiesOf<TPickup>()) (pickup->_mounted == 1 ? mounted : floor).push_back(pickup);
    EXPECT_GE(mounted.size(), 5u);
    for (const auto& pickup : EntitiesOf<TPickup>()) {
        EXPECT_EQ(pickup->_active, 1);
        EXPECT_GT(pickup->CollisionBoxWidth, 0) << TTypeId::ForObject(*pickup)->Name();
    }

    auto player = PlayerAt(0, 0, 0);
    // Low health and no armour make the first restoring pickups wanted. Full values at the end
    // then show that the walk supplied the difference.
    player->_health = 20;
    player->_armour = 0;
    for (const auto& pickup : floor) {
        const auto* restore = dynamic_cast<const TRestorePickup*>(pickup.get());
        // The map holds more health than one player needs: what comes at full health stays.
        const bool unwanted = restore && !restore->Row().GivesArmour && player->_health >= player->_maxHealth;
        StandAt(*player, pickup->X, pickup->Y);
        // Every pickup ticks at each stop, not just the one underfoot, because step-off lists are
        // cleared by a tick that finds the player gone. A dropped key would otherwise keep its
        // stale entry.
        for (const auto& each : EntitiesOf<TPickup>()) each->Update();
        Settle();
        EXPECT_EQ(pickup->_isSpawned, unwanted ? 1 : 0) << TTypeId::ForObject(*pickup)->Name();
    }
    EXPECT_EQ(player->_health, 100);
    EXPECT_EQ(player->_armour, 100);
    EXPECT_GE(player->GetAmmoForWeapon(*TWeapon::GetByName("Shotgun")), 0);
    EXPECT_EQ(HeldBy(*player).size(), 3u) << "one key (the last walked onto), one keycard, one bag";
    // The map's order does not matter here: whichever key is spawned is the dropped one. If
    // neither were, this falls to the second key and the next check fails.
    const auto lying = keys[0]->_isSpawned ? keys[0] : keys[1];
    EXPECT_EQ(lying->_isSpawned, 1) << "the second key dropped the first where it lay";

    // Out of sight, after the map's short interval, the drink comes back.
    const auto drink = std::find_if(floor.begin(), floor.end(), [](const Ref<TPickup>& p) {
        return dynamic_cast<TDrinkPickup*>(p.get()) != nullptr;
    });
    ASSERT_NE(drink, floor.end());
    // The respawn time was stored as the taking time plus the interval, and the clock has stood
    // still since, so one unit more than the interval is past it.
    now_ += (*drink)->_respawnInterval + 1;
    StandAt(*player, 5000, 5000);
    HostTick(**drink);
    EXPECT_EQ((*drink)->_isSpawned, 1);
}

TEST_F(PickupContentTest, AFloorPickupDrawsItsShrinkingShadowOnTheFloorThenItselfWhereItBobs)
{
    auto graphics = std::make_shared<TRecordingGraphics>(640, 480);
    SetCurrentGraphics(graphics);
    auto drink = PickupAt<TDrinkPickup>(100, 60);
    drink->Image = TDrinkPickup().Image;
    ASSERT_TRUE(drink->Image);
    // The bobbing runs on clients only; as host the pickup would stay at rest and there would be
    // no rise or shrinking to measure.
    CurrentNetwork().SetIsServer(0);
    for (int step = 0; step < 10; ++step) drink->Update();
    drink->Render();
    std::vector<TDrawCall> images;
    for (const auto& call : graphics->Calls)
        if (call.Kind == TDrawKind::Image) images.push_back(call);
    ASSERT_EQ(images.size(), 2u);
    const float width = static_cast<float>(drink->Image->Width), height = static_cast<float>(drink->Image->Height);
    // Ten steps shrink the shadow by 0.008 each, giving a scale of 0.92, while the pickup rises
    // 0.25 each, 2.5 in all.
    const float scale = 1 - 0.008f * 10;
    EXPECT_EQ(std::make_tuple(images[0].State.Red, images[0].State.Green, images[0].State.Blue), std::make_tuple(0, 0, 0));
    EXPECT_FLOAT_EQ(images[0].State.Alpha, 0.5f);
    EXPECT_FLOAT_EQ(images[0].State.ScaleX, scale);
    EXPECT_FLOAT_EQ(images[0].State.ScaleY, scale);
    // A scaled image must shift to stay centred. With a picture 20 wide, the shadow is 18.4 wide
    // and starts at 100.8, so its middle is 110, the same as the unscaled picture's at rest.
    EXPECT_FLOAT_EQ(images[0].X + width * scale / 2, 100 + width / 2) << "centred on the rest spot";
    EXPECT_FLOAT_EQ(images[0].Y + height * scale / 2, 60 + height / 2);
    // The shadow's black tint, half alpha and scale must not leak into the second image, which is
    // drawn with full values.
    EXPECT_EQ(std::make_tuple(images[1].State.Red, images[1].State.Alpha, images[1].State.ScaleX), std::make_tuple(255, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(images[1].X, 100);
    EXPECT_FLOAT_EQ(images[1].Y, 60 - 2.5f) << "risen ten steps";
    // The recorder is removed again so that later tests do not draw into this one's graphics.
    SetCurrentGraphics(nullptr);
}

}  // namespace
