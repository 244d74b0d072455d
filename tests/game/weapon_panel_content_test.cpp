// The local player's panel with the shipped weapons, from the packed game data: every weapon
// names a slot icon (and every one that counts its rounds an ammunition icon) that loads from
// the archive and fits the weapon row, and a panel drawn for a player carrying two weapons
// shows both, outlines the active one and writes its ammunition count beside its icon, clear
// of the weapon row.
#include "engine/core/game_engine.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "frontend/menu_layout_measure.h"
#include "game/game_hud_media.h"
#include "packed_game_data_support.h"
#include "platform/graphics/null_graphics.h"
#include "world/weapons/weapon.h"
#include "world/weapons/weapon_classes.h"

#include <algorithm>

namespace {

constexpr int SLOT_PITCH = 11;  // the weapon row's slots stand this far apart
// The count's top stands 20 pixels above the row line and the slots' outlines reach up to 11
// above it: an ammunition icon drawn from the count's top ends above them.
constexpr int AMMO_ICON_MAX_HEIGHT = 9;

class PackedWeaponPanelTest : public PackedGameDataTest {
protected:
    void SetUp() override
    {
        PackedGameDataTest::SetUp();
        RegisterWeaponClass();
        RegisterWeaponClasses();
        LoadWeaponDefinitions();
        savedDriver_ = GraphicsDriverName;
        GraphicsDriverName = "opengl";
        previousGraphics_ = CurrentGraphicsDevice();
        SetCurrentGraphics(device_);
        EmulateResolution(320, 240, 0);
        savedMedia_ = HudMedia();
        HudMedia() = THudMedia();
    }
    void TearDown() override
    {
        HudMedia() = savedMedia_;
        SetCurrentGraphics(previousGraphics_);
        GraphicsDriverName = savedDriver_;
        PackedGameDataTest::TearDown();
    }

    // An image field's file, as the archive names it.
    bool PackedImage(const Ref<TImage>& image) const
    {
        const std::string prefix = "pak::";
        return image && image->URL.starts_with(prefix) && Packed(image->URL.substr(prefix.size()));
    }
    std::vector<const TDrawCall*> CallsOf(const Ref<TImage>& image) const
    {
        std::vector<const TDrawCall*> calls;
        for (const auto& call : device_->Calls)
            if (call.Kind == TDrawKind::Image && call.Image == image->_image.get()) calls.push_back(&call);
        return calls;
    }

    std::shared_ptr<TRecordingGraphics> device_ = std::make_shared<TRecordingGraphics>(320, 240);
    std::shared_ptr<TGraphicsDevice> previousGraphics_;
    std::string savedDriver_;
    THudMedia savedMedia_;
};

TEST_F(PackedWeaponPanelTest, EveryShippedWeaponNamesPanelPicturesThatLoadFromTheArchive)
{
    const auto emptySlot = LoadINIImage("pak::Bin\\Graphics\\HUD\\Weapon Icons\\none.ini");
    ASSERT_TRUE(emptySlot);
    ASSERT_GE(WeaponList.Count(), 16u);
    WeaponList.ForEach([&](const Ref<TWeapon>& weapon) {
        SCOPED_TRACE(weapon->Settings_Name);
        const auto& icon = weapon->Settings_Hud_Icon;
        ASSERT_TRUE(icon && icon->_image) << "an empty-looking slot";
        EXPECT_TRUE(PackedImage(icon)) << icon->URL;
        EXPECT_LE(icon->Width + 2, SLOT_PITCH) << "its outline would reach the next slot's icon";
        EXPECT_LE(icon->Height, emptySlot->Height) << "taller than the empty slots beside it";
        ASSERT_TRUE(weapon->Settings_Hud_Icon_Outline);
        EXPECT_EQ(weapon->Settings_Hud_Icon_Outline->Width, icon->Width);

        const auto& ammo = weapon->Settings_Ammo_Icon;
        if (!ammo) {
            EXPECT_EQ(weapon->Settings_Unlimited_Ammo, 1) << "the count of a weapon that runs out is never shown";
            return;
        }
        EXPECT_TRUE(PackedImage(ammo)) << ammo->URL;
        EXPECT_LE(ammo->Height, AMMO_ICON_MAX_HEIGHT) << ammo->URL;
    });
    ASSERT_GE(WeaponModifierList.Count(), 3u);
    WeaponModifierList.ForEach([&](const Ref<TWeapon>& modifier) {
        SCOPED_TRACE(modifier->Settings_Name);
        const auto& ammo = modifier->Settings_Ammo_Icon;
        ASSERT_TRUE(ammo) << "the count would show the weapon's plain rounds";
        EXPECT_TRUE(PackedImage(ammo)) << ammo->URL;
        EXPECT_LE(ammo->Height, AMMO_ICON_MAX_HEIGHT) << ammo->URL;
    });
}

TEST_F(PackedWeaponPanelTest, APlayerCarryingTwoWeaponsSeesBothTheActiveOneOutlinedAndItsCount)
{
    TGameState::LoadMedia();
    GameEngine->_defaultFont = LoadFont("pak::bin\\fonts\\general.ini");
    GameEngine->_hudFont = LoadFont("pak::bin\\fonts\\hud.ini");
    ASSERT_TRUE(GameEngine->_defaultFont && GameEngine->_hudFont && HudMedia().EmptyWeaponIcon);
    const auto pistol = TWeapon::GetByName("Pistol"), shotgun = TWeapon::GetByName("Shotgun");
    ASSERT_TRUE(pistol && shotgun);
    ASSERT_NE(pistol->Settings_Slot, shotgun->Settings_Slot);
    auto local = Participant(0);
    BeLocal(local);
    const auto player = GiveAvatar(local);
    player->ChangeWeapon("Pistol", 0);
    player->ChangeWeapon("Shotgun", 0);
    ASSERT_EQ(player->_activeWeaponSlot, shotgun->Settings_Slot);

    struct TActiveCase {
        const char* what;
        Ref<TWeapon> active, other;
        std::string count;
        bool unlimited;
    };
    // The pistol never runs out: its count ends in the unlimited symbol.
    const std::vector<TActiveCase> cases = {
        {"the shotgun just picked up", shotgun, pistol, "6/6", false},
        {"back to the pistol", pistol, shotgun, "15/", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        player->ChangeWeaponSlot(c.active->Settings_Slot);
        device_->Calls.clear();
        state_->RenderPlayersHUD();

        // The local panel's contents start right of its large icon: participant 0's is 25 wide.
        const float rowX = 320 - 107 + 25 + 2 + 16;
        for (const auto& weapon : {c.active, c.other}) {
            const auto drawn = CallsOf(weapon->Settings_Hud_Icon);
            ASSERT_EQ(drawn.size(), 1u) << weapon->Settings_Name;
            EXPECT_FLOAT_EQ(drawn[0]->X, rowX + static_cast<float>(SLOT_PITCH * weapon->Settings_Slot));
            EXPECT_EQ(drawn[0]->State.Blue, 255) << "in its own colours";
        }
        EXPECT_EQ(CallsOf(HudMedia().EmptyWeaponIcon).size(), 4u);
        EXPECT_TRUE(CallsOf(c.other->Settings_Hud_Icon_Outline).empty());
        const auto outline = CallsOf(c.active->Settings_Hud_Icon_Outline);
        ASSERT_EQ(outline.size(), 40u) << "five passes round the eight neighbours";
        EXPECT_EQ(std::vector<int>({outline[0]->State.Red, outline[0]->State.Green, outline[0]->State.Blue}),
                  std::vector<int>({255, 255, 53}));
        EXPECT_LT(outline.back(), CallsOf(c.active->Settings_Hud_Icon)[0]) << "the icon is laid over its outline";

        const TDrawing drawing = TLayoutReader({GameEngine->_defaultFont.get(), GameEngine->_hudFont.get()}).Read(*device_);
        const auto count = std::find_if(drawing.Texts.begin(), drawing.Texts.end(),
                                        [&](const TDrawnText& text) { return text.Text == c.count; });
        ASSERT_NE(count, drawing.Texts.end()) << "no count " << c.count;
        const auto symbol = CallsOf(HudMedia().InfiniteSymbol);
        EXPECT_EQ(symbol.size(), c.unlimited ? 1u : 0u);
        const auto ammoIcon = CallsOf(c.active->Settings_Ammo_Icon);
        ASSERT_EQ(ammoIcon.size(), 1u);
        EXPECT_LE(ammoIcon[0]->X + static_cast<float>(c.active->Settings_Ammo_Icon->Width), count->Box.X0)
            << "the ammunition icon stands before the count";
        EXPECT_LE(count->Box.X1, 320 - 4);

        // Nothing of the count's line reaches into the weapon row.
        TLayoutBox row;
        for (const auto& picture : drawing.Pictures)
            for (const auto& image : {c.active->Settings_Hud_Icon, c.active->Settings_Hud_Icon_Outline,
                                      c.other->Settings_Hud_Icon, HudMedia().EmptyWeaponIcon})
                if (picture.Image == image->_image.get()) row.Include(picture.Box);
        TLayoutBox countLine = count->Box;
        for (const auto& picture : drawing.Pictures)
            if (picture.Image == c.active->Settings_Ammo_Icon->_image.get() ||
                (HudMedia().InfiniteSymbol && picture.Image == HudMedia().InfiniteSymbol->_image.get()))
                countLine.Include(picture.Box);
        EXPECT_FALSE(countLine.Overlaps(row)) << countLine.Describe() << " over the weapon row " << row.Describe();
    }
}

}  // namespace
