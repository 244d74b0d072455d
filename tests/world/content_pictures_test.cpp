// The shipped weapons and items find their pictures and sounds in content/ with the
// animations the game asks them for.
#include "engine/graphics/animation.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/graphics/image.h"
#include "engine/ini_classes.h"
#include "engine/pak_stream_factory.h"
#include "world/items/item.h"
#include "world/items/item_lists.h"
#include "world/weapons/weapon.h"
#include "world/weapons/weapon_classes.h"
#include "world/weapons/weapon_lists.h"
#include "world_test_support.h"

#include <filesystem>

namespace {

class ContentPicturesTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        RegisterIniClasses();
        RegisterGraphicsClasses();
        RegisterWeaponClasses();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(
            std::filesystem::path(DROVASK_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "content");
        InstallPakStreamFactory();
    }
    void TearDown() override
    {
        ItemList.Clear();
        std::filesystem::current_path(previous_);
        WorldTest::TearDown();
    }

private:
    std::filesystem::path previous_;
};

TEST_F(ContentPicturesTest, WeaponsHaveTheirPicturesAndTheExplosionsTheirAnimation)
{
    const auto weapons = LoadWeaponFolder("pak::Bin\\Config\\Weapons\\");
    std::shared_ptr<TWeapon> pipeBomb, pistol;
    for (const auto& weapon : weapons) {
        EXPECT_NE(weapon->Projectile_Image, nullptr) << weapon->Settings_Name;
        if (weapon->Settings_Name == "Pipe Bomb") pipeBomb = weapon;
        if (weapon->Settings_Name == "Pistol") pistol = weapon;
    }
    ASSERT_NE(pipeBomb, nullptr);
    for (const auto& image : {pipeBomb->Explosion_Image_Large, pipeBomb->Explosion_Image_Small}) {
        ASSERT_NE(image, nullptr);
        const auto explode = image->FindAnimation("explode");
        ASSERT_NE(explode, nullptr);
        EXPECT_EQ(explode->EndFrame, image->FrameCount - 1) << "the whole blast plays once";
    }
    ASSERT_NE(pistol, nullptr);
    EXPECT_NE(pistol->Bullet_Casing_Image, nullptr);
    EXPECT_NE(pistol->Muzzle_Smoke_Image, nullptr);
}

TEST_F(ContentPicturesTest, ItemsHaveAFrameForEveryFacingAndItsTint)
{
    const auto items = LoadItemFolder("pak::Bin\\Config\\Items\\");
    ASSERT_FALSE(items.empty());
    for (const auto& item : items) {
        ASSERT_NE(item->Settings_Overlay_Image, nullptr) << item->Settings_Name;
        for (int direction = 0; direction < 8; ++direction) {
            EXPECT_NE(item->Background_Animations_By_Direction[direction], nullptr) << item->Settings_Name;
            EXPECT_NE(item->Overlay_Animations_By_Direction[direction], nullptr) << item->Settings_Name;
        }
    }
    const auto slots = LoadINIImage("pak::Bin\\Graphics\\Items\\slots.ini");
    ASSERT_NE(slots, nullptr) << "the shop's icon box";
    EXPECT_EQ(slots->Width, 26);
}

}  // namespace
