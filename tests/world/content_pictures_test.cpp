// The shipped weapons and items find their pictures and sounds in content/ with the
// animations the game asks them for.
#include "engine/graphics/animation.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/graphics/image.h"
#include "engine/ini_classes.h"
#include "engine/pak_stream_factory.h"
#include "platform/graphics/null_graphics.h"
#include "platform/graphics/pixmap.h"
#include "world/items/item.h"
#include "world/items/item_lists.h"
#include "world/weapons/weapon.h"
#include "world/weapons/weapon_classes.h"
#include "world/weapons/weapon_lists.h"
#include "world_test_support.h"

#include <algorithm>
#include <filesystem>

namespace {

// Each test runs with content/ as its working directory and goes back to the old one afterwards.
// The working directory belongs to the whole process, so a test that stayed there would change the
// relative paths of whatever runs after it.
class ContentPicturesTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        RegisterIniClasses();
        RegisterGraphicsClasses();
        RegisterWeaponClasses();
        previous_ = std::filesystem::current_path();
        // The data folder is <source>/tests/world/data, so three steps up pass tests/world and
        // tests and end at the source folder, where content/ lies. Moving the tests' data folder
        // means changing the number of steps.
        std::filesystem::current_path(
            std::filesystem::path(DROVASK_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "content");
        InstallPakStreamFactory();
    }
    void TearDown() override
    {
        // ItemList is shared by all tests in the process, so it is emptied before the next fixture
        // starts.
        ItemList.Clear();
        std::filesystem::current_path(previous_);
        WorldTest::TearDown();
    }

private:
    std::filesystem::path previous_;
};

TEST_F(ContentPicturesTest, WeaponsHaveTheirPicturesAndTheExplosionsTheirAnimation)
{
    // An empty folder would skip the loop, but both pointers would then stay null and the ASSERT
    // on the pipe bomb fails.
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
        // Frames count from 0, so a sheet of 12 frames must end its animation at frame 11.
        EXPECT_EQ(explode->EndFrame, image->FrameCount - 1) << "the whole blast plays once";
    }
    ASSERT_NE(pistol, nullptr);
    EXPECT_NE(pistol->Bullet_Casing_Image, nullptr);
    EXPECT_NE(pistol->Muzzle_Smoke_Image, nullptr);
}

TEST_F(ContentPicturesTest, ItemsHaveAFrameForEveryFacingAndItsTint)
{
    const auto items = LoadItemFolder("pak::Bin\\Config\\Items\\");
    // Without this an empty folder would pass, since the loop would check nothing.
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

// An item tinted per avatar (a second tint set) names a tint for each of the four avatars: one
// left at 0, 0, 0 would draw its tinted parts black on that avatar.
TEST_F(ContentPicturesTest, EveryAvatarWearsAnItemInATintOfItsOwn)
{
    const auto items = LoadItemFolder("pak::Bin\\Config\\Items\\");
    ASSERT_FALSE(items.empty());
    for (const auto& item : items) {
        // A second tint of 0, 0, 0 means the item has no second set, so there is nothing to check
        // per avatar.
        if (item->Settings_Tint_Red_2 == 0 && item->Settings_Tint_Green_2 == 0 && item->Settings_Tint_Blue_2 == 0) continue;
        for (int avatar = 0; avatar < 4; ++avatar) {
            // Starting from zero makes an index that GetTintForIndex leaves unset fail as well.
            // One component above zero is enough: 0, 0, 40 passes.
            int red = 0, green = 0, blue = 0;
            item->GetTintForIndex(avatar, red, green, blue);
            EXPECT_GT(red + green + blue, 0) << item->Settings_Name << " on avatar " << avatar;
        }
    }
}

// An item's icon is its south-facing picture with the point Item_Center put at the middle of
// the shop's icon box: all of the item shows inside the box's rim, about its middle.
TEST_F(ContentPicturesTest, ItemIconsSitInTheMiddleOfTheirBox)
{
    // The test draws each icon into a recorder, then rebuilds from the recorded calls the
    // rectangle its visible pixels cover.
    const auto items = LoadItemFolder("pak::Bin\\Config\\Items\\");
    const auto slots = LoadINIImage("pak::Bin\\Graphics\\Items\\slots.ini");
    ASSERT_FALSE(items.empty());
    ASSERT_NE(slots, nullptr);
    auto graphics = std::make_shared<TRecordingGraphics>(320, 240);
    SetCurrentGraphics(graphics);
    for (const auto& item : items) {
        // Calls pile up across items, so they are dropped here to measure this item alone.
        graphics->Calls.clear();
        // The box is drawn at 0, 0 in its own size, so screen positions are also positions inside
        // the box.
        item->RenderIcon(0, 0, static_cast<float>(slots->Width), static_cast<float>(slots->Height), 0, nullptr);
        // The bounds start inside out: the first visible pixel sets all four, and with none left
        // stays greater than right, which the ASSERT below reports as showing nothing.
        int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
        for (const auto& call : graphics->Calls) {
            // Calls of other kinds give a null frame, which the loop condition skips.
            const auto frame = call.Kind == TDrawKind::Image ? call.Image->Frame(call.Frame) : nullptr;
            for (int y = 0; frame && y < frame->Height(); ++y)
                for (int x = 0; x < frame->Width(); ++x)
                    if (frame->ReadPixel(x, y) >> 24) {
                        // Only pixels with a nonzero top byte get here, so a frame's transparent
                        // margin does not widen the bounds. Pixels are placed one to one from the
                        // call's X and Y; an icon drawn scaled or turned would need more than
                        // this.
                        const int screenX = static_cast<int>(call.X) + x, screenY = static_cast<int>(call.Y) + y;
                        left = std::min(left, screenX), right = std::max(right, screenX);
                        top = std::min(top, screenY), bottom = std::max(bottom, screenY);
                    }
        }
        ASSERT_LE(left, right) << item->Settings_Name << " shows nothing";
        // The rim is one pixel wide: in a box 26 wide the item may use columns 1 to 24.
        EXPECT_TRUE(left >= 1 && top >= 1 && right < slots->Width - 1 && bottom < slots->Height - 1)
            << item->Settings_Name << " spans (" << left << ", " << top << ") to (" << right << ", " << bottom << ")";
        // Left plus right is twice the middle, which avoids halves. In a box 26 wide the target is
        // 25: columns 6 to 21 give 27 and pass, 7 to 21 give 28 and fail, so the middle may be off
        // by one pixel at most.
        EXPECT_LE(std::abs(left + right - (slots->Width - 1)), 2)
            << item->Settings_Name << " from column " << left << " to " << right;
        EXPECT_LE(std::abs(top + bottom - (slots->Height - 1)), 2)
            << item->Settings_Name << " from row " << top << " to " << bottom;
    }
    SetCurrentGraphics(nullptr);
}

}  // namespace
