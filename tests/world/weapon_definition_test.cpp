/*
 * Loads weapon definitions from ini fixtures and checks the whole life of the result: defaults,
 * parsed values, image handles, icon outlines, copying, merging and lookup. The helper Loaded
 * gives a weapon that the test itself must add to WeaponList or WeaponModifierList before a lookup
 * can find it. Both lists are global, so the fixture empties them after each test. The fixture's
 * fake loader stands behind the images, and FakeImage hands a test the same shared image that the
 * weapons were built from.
 */
#include "weapon_test_support.h"
#include "world/weapons/weapon.h"
#include "world/weapons/weapon_lists.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class WeaponDefinitionTest : public ::testing::Test {
protected:
    // As a member it exists before a test body loads its first weapon and lasts until after
    // TearDown.
    TFakeImageLoader images_;
    void TearDown() override
    {
        WeaponList.Clear();
        WeaponModifierList.Clear();
    }

    static std::shared_ptr<TWeapon> Loaded(const std::string& name)
    {
        auto weapon = std::make_shared<TWeapon>();
        weapon->Load(WorldFixture("weapons/" + name));
        return weapon;
    }
};

TEST_F(WeaponDefinitionTest, FileSettingOnlyTheNameKeepsTheTableDefaults)
{
    const auto weapon = Loaded("name_only.ini");
    EXPECT_EQ(weapon->Settings_Name, "Bare");
    EXPECT_EQ(weapon->Projectile_Blend_Mode, 3);
    EXPECT_EQ(weapon->Settings_Damage_Type, "Bullet");
    EXPECT_EQ(weapon->Projectile_Spawn_Min, 0);
    EXPECT_EQ(weapon->Projectile_Spawn_Max, 0);
    EXPECT_FLOAT_EQ(weapon->Projectile_Speed_Dropoff_Max, 1.0f);
    EXPECT_FLOAT_EQ(weapon->Projectile_Specific_Angle, -1.0f);
    // For a handle, -1 asks for the middle of that axis and 0 is the edge, so the defaults put it
    // at the top middle.
    EXPECT_EQ(weapon->Projectile_Handle_X, -1);
    EXPECT_EQ(weapon->Projectile_Handle_Y, 0);
    EXPECT_EQ(weapon->Projectile_Rotate_To_Angle, 1);
    EXPECT_EQ(weapon->Projectile_Destroy_On_Collision, 1);
    EXPECT_FLOAT_EQ(weapon->Projectile_Push_Victim_Back_Speed, 0.1f);
    EXPECT_EQ(weapon->Projectile_Push_Victim_Back_Max_Duration, 100);
    EXPECT_FLOAT_EQ(weapon->Explosion_Shockwave_Scale, 1.0f);
    EXPECT_FLOAT_EQ(weapon->Settings_Initial_Ammo_Factor, 1.0f);
    EXPECT_FLOAT_EQ(weapon->Settings_Screen_Lightness, 1.0f);
    EXPECT_EQ(weapon->Settings_Freeze_Duration, 1000);
    EXPECT_FLOAT_EQ(weapon->Placeable_Place_Radius, 8.0f);
    EXPECT_EQ(weapon->Placeable_Laser_Trip_Wire_Event, "Explode");
    EXPECT_EQ(weapon->Placeable_Laser_Trip_Wire_Spacing, 16);
    EXPECT_EQ(weapon->UniqueID, -1);
    EXPECT_EQ(weapon->UniqueModifierID, -1);
    EXPECT_TRUE(weapon->Modifiers_Modifier.empty());
    // The direction arrays have their eight entries even when the file names no offset, so code
    // may index them by direction without checking the size.
    EXPECT_EQ(weapon->Settings_Muzzle_Offset_X.size(), 8u);
    EXPECT_EQ(weapon->Placeable_Place_Offset_Y.size(), 8u);
}

TEST_F(WeaponDefinitionTest, FileValuesConstantsListsAndDirectionArrays)
{
    const auto weapon = Loaded("full.ini");
    EXPECT_EQ(weapon->Settings_Slot, 5);
    EXPECT_EQ(weapon->UniqueID, 7);
    EXPECT_EQ(weapon->Modifiers_Modifier, (std::vector<std::string>{"explosive", "Fire"}));
    EXPECT_EQ(weapon->Placeable_Place_On_Wall, 0);
    EXPECT_EQ(weapon->Placeable_Use_Laser_Trip_Wire, 1);
    // Eight different values, so two directions read in the wrong order would show.
    EXPECT_EQ(weapon->Settings_Muzzle_Offset_X, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FLOAT_EQ(weapon->Settings_Muzzle_Offset_Y[7], -8.0f);
    EXPECT_FLOAT_EQ(weapon->Placeable_Place_Offset_Y[4], 9.0f);
}

TEST_F(WeaponDefinitionTest, ProjectileHandleIsTopMiddleByDefaultAndCentredWithMinusOne)
{
    const auto topMiddle = Loaded("full.ini");
    const auto centred = Loaded("centred.ini");
    // Both weapons are centred across, at 8. Only the second also has -1 for Y, which moves its
    // handle from 0 down to 4.
    EXPECT_FLOAT_EQ(topMiddle->Projectile_Image->_image->HandleX, 8.0f);
    EXPECT_FLOAT_EQ(topMiddle->Projectile_Image->_image->HandleY, 0.0f);
    EXPECT_FLOAT_EQ(centred->Projectile_Image->_image->HandleX, 8.0f);
    EXPECT_FLOAT_EQ(centred->Projectile_Image->_image->HandleY, 4.0f);
}

TEST_F(WeaponDefinitionTest, HandlesBelongToEachWeaponNotToTheSharedImage)
{
    const auto first = Loaded("full.ini");
    const auto second = Loaded("centred.ini");
    EXPECT_FLOAT_EQ(first->Projectile_Image->_image->HandleY, 0.0f);
    EXPECT_FLOAT_EQ(second->Projectile_Image->_image->HandleY, 4.0f);
    // Setting a weapon's handles must leave the shared image at 0, otherwise the weapon loaded
    // last would move the handles of all others using that picture.
    EXPECT_FLOAT_EQ(FakeImage("shared.png")->_image->HandleX, 0.0f);
    EXPECT_FLOAT_EQ(FakeImage("shared.png")->_image->HandleY, 0.0f);
    // Only the handles are separate: the weapon's image still uses the very same frame, so the
    // pixels are not duplicated.
    EXPECT_EQ(first->Projectile_Image->_image->Frame(0), FakeImage("shared.png")->_image->Frame(0));
}

TEST_F(WeaponDefinitionTest, OutlineOfAFullyTransparentIconIsFullyTransparent)
{
    const auto weapon = Loaded("centred.ini");
    ASSERT_TRUE(weapon->Settings_Hud_Icon_Outline);
    const auto pixels = weapon->Settings_Hud_Icon_Outline->_image->Frame(0);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->Width(), 16);
    // The top byte of a pixel is its alpha. The colour below it is not checked, since it cannot be
    // seen at alpha 0.
    for (uint32_t pixel : pixels->Pixels()) EXPECT_EQ(pixel >> 24, 0u);
    EXPECT_FLOAT_EQ(weapon->Settings_Hud_Icon_Outline->_image->HandleX, 8.0f);
}

TEST_F(WeaponDefinitionTest, OutlineIsOpaqueWhiteWhereTheIconHasAnyAlpha)
{
    auto icon = FakeImage("dotted.png");
    // Black with alpha 1 of 255, the faintest pixel that is not fully transparent. It has to be
    // written before Load, which builds the outline from the icon.
    icon->_image->Frame(0)->WritePixel(3, 2, 0x01000000u);
    auto weapon = std::make_shared<TWeapon>();
    // The file sets only the name, so Load keeps this icon and makes the outline from it.
    weapon->Settings_Hud_Icon = icon;
    weapon->Load(WorldFixture("weapons/name_only.ini"));
    const auto pixels = weapon->Settings_Hud_Icon_Outline->_image->Frame(0);
    EXPECT_EQ(pixels->ReadPixel(3, 2), 0xFFFFFFFFu);
    EXPECT_EQ(pixels->ReadPixel(4, 2), 0u);
}

TEST_F(WeaponDefinitionTest, MergeChangesExactlyTheModifiersKeysAndKeepsTheOwner)
{
    const auto weapon = Loaded("full.ini");
    const auto modifier = Loaded("modifier.ini");
    auto copy = weapon->Copy();
    auto owner = std::make_shared<TObject>();
    // The modifier has no owner of its own, and the merge must not pass that emptiness on to the
    // copy.
    copy->Owner = owner;
    copy->Merge(*modifier);

    EXPECT_FLOAT_EQ(copy->Projectile_Damage_Min, 40.0f);
    EXPECT_EQ(copy->Settings_Damage_Type, "Fire");
    EXPECT_EQ(copy->Settings_Name, "Hot Load");
    // From here to the modifier list the fields are ones the modifier's file does not set, so they
    // keep the weapon's values and are not reset to table defaults.
    EXPECT_FLOAT_EQ(copy->Projectile_Damage_Max, 4.0f);
    EXPECT_FLOAT_EQ(copy->Projectile_Speed_Min, 5.0f);
    EXPECT_EQ(copy->Settings_Slot, 5);
    EXPECT_EQ(copy->Modifiers_Modifier.size(), 2u);
    EXPECT_EQ(copy->Owner, owner);
    // The direction arrays are built from the files, not rebuilt by a merge.
    EXPECT_FLOAT_EQ(copy->Settings_Muzzle_Offset_X_N, 99.0f);
    EXPECT_FLOAT_EQ(copy->Settings_Muzzle_Offset_X[0], 1.0f);
}

TEST_F(WeaponDefinitionTest, CopySharesResourcesOwnerAndDefinedFields)
{
    const auto weapon = Loaded("full.ini");
    weapon->Owner = std::make_shared<TObject>();
    const auto copy = weapon->Copy();
    EXPECT_NE(copy, weapon);
    EXPECT_EQ(copy->Settings_Name, "Tester");
    // Compares pointers: the copy uses the same image object, handles included, so changing it
    // through one weapon changes it for both.
    EXPECT_EQ(copy->Projectile_Image, weapon->Projectile_Image);
    EXPECT_EQ(copy->Settings_Muzzle_Offset_X, weapon->Settings_Muzzle_Offset_X);
    EXPECT_EQ(copy->Placeable_Use_Laser_Trip_Wire, 1);
    EXPECT_EQ(copy->Owner, weapon->Owner);
    EXPECT_EQ(copy->DefinedFields, weapon->DefinedFields);
}

TEST_F(WeaponDefinitionTest, LookupsByNameAndIdInTheirOwnList)
{
    const auto weapon = Loaded("full.ini");
    const auto modifier = Loaded("modifier.ini");
    // Given by hand so that the id lookup has something to find; an id no file sets stays at -1.
    modifier->UniqueModifierID = 3;
    WeaponList.AddLast(weapon);
    WeaponModifierList.AddLast(modifier);

    // Names match without regard to case but only as a whole: "HOT LOAD" finds the modifier, "hot"
    // does not. Weapons and modifiers are looked up apart, so neither a name nor an id crosses
    // over.
    EXPECT_EQ(TWeapon::GetByName("tester"), weapon);
    EXPECT_EQ(TWeapon::GetByID(7), weapon);
    EXPECT_EQ(TWeapon::GetByName("Hot Load"), nullptr);
    EXPECT_EQ(TWeapon::GetModifierByName("HOT LOAD"), modifier);
    EXPECT_EQ(TWeapon::GetModifierByName("hot"), nullptr);
    EXPECT_EQ(TWeapon::GetModifierByID(3), modifier);
    EXPECT_EQ(TWeapon::GetModifierByID(7), nullptr);

    // Dispose takes the weapon out of reach of the lookups, although the local pointer still keeps
    // the object alive.
    weapon->Dispose();
    EXPECT_EQ(TWeapon::GetByName("tester"), nullptr);
}

TEST_F(WeaponDefinitionTest, ShippedDefinitionsLoad)
{
    const auto weapons = LoadWeaponFolder(ContentFolder("Weapons"));
    const auto modifiers = LoadWeaponFolder(ContentFolder("Weapon Modifiers"));
    // Lower limits and not exact counts, so adding a definition to the folders does not break the
    // test.
    ASSERT_GE(weapons.size(), 3u);
    ASSERT_GE(modifiers.size(), 1u);
    for (const auto& weapon : weapons) {
        // The lookups below search the global lists, so the loaded definitions are entered first.
        WeaponList.AddLast(weapon);
        EXPECT_FALSE(weapon->Settings_Name.empty());
        EXPECT_GE(weapon->UniqueID, 0);
    }
    for (const auto& modifier : modifiers) WeaponModifierList.AddLast(modifier);
    ASSERT_TRUE(TWeapon::GetByName("Pistol"));
    EXPECT_EQ(TWeapon::GetByName("Pipe Bomb")->Settings_Slot, 5);
    ASSERT_TRUE(TWeapon::GetModifierByName("Explosive"));
}

}  // namespace
