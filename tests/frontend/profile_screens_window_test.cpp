// The shop and the loadout in a real window on a private X server with software OpenGL:
// the shipped items' rows, icons and prices and the wallet reach the screen.
#include "engine/console/console.h"
#include "engine/graphics/draw_helpers.h"
#include "frontend/menus/loadout_menu_screen.h"
#include "frontend/menus/shop_menu_screen.h"
#include "platform/graphics/pixmap.h"
#include "profile_screens_test_support.h"
#include "support/gl_window.h"
#include "support/x_server.h"
#include "world/items/item_services.h"

#include <cstdlib>
#include <optional>

namespace {

class ProfileScreensWindowTest : public TProfileScreensTest {
protected:
    void SetUp() override
    {
        TProfileScreensTest::SetUp();
        if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(server.Start());
        display.emplace("DISPLAY", server.Display());
        TGraphicsSettings settings = TestWindowSettings(320, 240);
        ASSERT_EQ(CreateGLGraphics(settings), 1);
        GameEngine->_configFile->Graphics_Width = 320;
        GameEngine->_configFile->Graphics_Height = 240;
        static std::shared_ptr<TPakFile> items;
        MountContentFolders(items, {"Bin/Config/Items", "Bin/Graphics/Items", "Bin/Fonts/Console"});
        TConsole::_font = LoadFont("pak::Bin\\Fonts\\Console\\font.ini");
        ItemServices().MenuFont = [] { return MenuMedia().Font; };
        LoadItemDefinitions();
    }
    void TearDown() override
    {
        ItemServices().MenuFont = nullptr;
        TConsole::_font = nullptr;
        SetCurrentGraphics(nullptr);
        TProfileScreensTest::TearDown();
    }
    // The menus drawn once over a black screen, read back at the menu resolution.
    std::shared_ptr<TPixmap> Frame()
    {
        TGraphicsDevice& device = CurrentGraphics();
        device.SetClsColor(0, 0, 0);
        SetBlend(ALPHABLEND);
        device.Cls();
        TMenuScreen::RenderActive();
        EmulateResolution(320, 240, 0);
        auto frame = GrabPixmap(0, 0, 320, 240);
        device.Flip(0);
        return frame;
    }
    static int Count(const TPixmap& frame, int x0, int y0, int x1, int y1, bool (*matches)(int r, int g, int b))
    {
        int found = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = frame.ReadPixel(x, y);
                found += matches((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) ? 1 : 0;
            }
        return found;
    }

    TDriverAllocations driverAllocations;
    TPrivateXServer server;
    std::optional<TScopedEnv> display;
    TScopedEnv software{"LIBGL_ALWAYS_SOFTWARE", "1"};
};

// One test: windows keep their display's connection, so a second private server in the
// same process would meet the first one's closed connection.
TEST_F(ProfileScreensWindowTest, ShopRowsAndTheLoadoutsItemBoxesReachTheScreen)
{
    Profile().PickedUpCoins = 4321;
    Show(std::make_shared<TShopMenuScreen>());
    const auto shop = Frame();
    ASSERT_TRUE(shop);
    // The screens draw at 0.85 of their alpha over the list's own panel.
    const auto rowGrey = [](int r, int g, int b) { return r >= 35 && r <= 60 && std::abs(r - g) <= 2 && std::abs(g - b) <= 3; };
    const auto yellow = [](int r, int g, int b) { return r > 180 && g > 170 && b < 80; };
    EXPECT_GT(Count(*shop, 60, 44, 260, 170, rowGrey), 2000) << "the rows' backgrounds in the list";
    EXPECT_GT(Count(*shop, 200, 178, 262, 188, yellow), 10) << "the wallet in yellow";
    EXPECT_GT(Count(*shop, 200, 44, 260, 170, yellow), 10) << "the rows' prices";

    Profile().Items[0]->Item = TItem::GetByName("Ranger Hat");
    ASSERT_NE(Profile().Items[0]->Item, nullptr);
    Profile().Items[0]->Tint(*Profile().Items[0]->Item);
    TMenuScreen::ResetMenuSystem();
    Show(std::make_shared<TLoadoutMenuScreen>());
    const auto loadout = Frame();
    ASSERT_TRUE(loadout);
    const auto red = [](int r, int g, int b) { return r > 180 && g < 100 && b < 100; };
    EXPECT_GT(Count(*loadout, 136, 41, 300, 83, red), 10) << "the head slot's item name in its slot's red";
    EXPECT_EQ(Count(*loadout, 136, 101, 300, 143, red), 0) << "an empty accessory box";
}

}  // namespace
