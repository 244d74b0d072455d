// The shop's rows on a recording device: category headers with their sign, fill and mouse
// test, and item rows with name, price and description.
#include "engine/console/console.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/graphics_setup.h"
#include "platform/graphics/null_graphics.h"
#include "platform/input/input_device.h"
#include "world/items/item.h"
#include "world/items/item_lists.h"
#include "world/items/item_services.h"
#include "support/glyph_font.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// A recorded glyph cut down to what the tests compare: the character, where it was drawn and the
// colour in force at that moment.
struct TGlyph {
    char Character;
    float X, Y;
    int Red, Green, Blue;
};

class ItemShopRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The driver name is a global, so its old value is kept for TearDown to put back;
        // otherwise "opengl" would leak into later tests.
        savedDriver_ = GraphicsDriverName;
        GraphicsDriverName = "opengl";  // the drawing helpers draw only for a real driver
        device = std::make_shared<TRecordingGraphics>(320, 240);
        SetCurrentGraphics(device);
        EmulateResolution(320, 240, 0);
        TConsole::_font = consoleFont;
        // The lambda reads menuFont through this fixture, so it must not outlive it. TearDown
        // therefore replaces the whole services object.
        ItemServices().MenuFont = [this] { return menuFont; };
        SetCurrentInput(std::make_shared<TInputDevice>());
    }
    void TearDown() override
    {
        TConsole::_font.reset();
        ItemServices() = TItemServices();
        SetCurrentInput(nullptr);
        SetCurrentGraphics(nullptr);
        GraphicsDriverName = savedDriver_;
    }

    // The glyphs one font drew, outline copies (black) left out.
    std::vector<TGlyph> Glyphs(const TBitmapFont& font) const
    {
        std::vector<TGlyph> glyphs;
        for (const auto& call : device->Calls) {
            // Both fonts come from the same helper, so the image pointer is what tells console
            // glyphs from menu glyphs.
            if (call.Kind != TDrawKind::Image || call.Image != font.Image->_image.get()) continue;
            if (call.State.Red == 0 && call.State.Green == 0 && call.State.Blue == 0) continue;
            // Frames count from the character with code 1, so frame 66 reads back as 'C', code 67.
            glyphs.push_back({static_cast<char>(call.Frame + 1), call.X, call.Y, call.State.Red, call.State.Green,
                              call.State.Blue});
        }
        return glyphs;
    }
    std::vector<TDrawCall> Rects() const
    {
        std::vector<TDrawCall> rects;
        for (const auto& call : device->Calls)
            if (call.Kind == TDrawKind::Rect) rects.push_back(call);
        return rects;
    }

    std::shared_ptr<TRecordingGraphics> device;
    std::shared_ptr<TBitmapFont> consoleFont = SixPixelGlyphFont();
    std::shared_ptr<TBitmapFont> menuFont = SixPixelGlyphFont();

private:
    std::string savedDriver_;
};

TEST_F(ItemShopRowTest, CategoryRowsShowTheirSignAndAnswerTheMouse)
{
    struct Case {
        const char* what;
        int mouseX, mouseY;
        int expanded, highlight;
        int over, fill;
        std::size_t rects;  // fill, sign strokes, outline sides
    };
    // The last number adds up the rectangles: the plus is a fill and two strokes, 3; the minus a
    // fill and one stroke, 2; the highlighted row is expanded, so 1 + 1 + 4 outline sides make 6.
    const Case cases[] = {
        {"folded, mouse away: a plus", 300, 200, 0, 0, 0, 50, 3},
        {"expanded, mouse on it: a minus", 15, 12, 1, 0, 1, 90, 2},
        {"highlighted: an outline too", 300, 200, 1, 1, 0, 50, 6},
    };
    for (const Case& c : cases) {
        // The device keeps adding to Calls, so without this rects[0] would still be the first
        // case's fill.
        device->Calls.clear();
        device->SetMouse(c.mouseX, c.mouseY);
        EXPECT_EQ(TItem::RenderCategory("Hats", 10, 10, 200, 16, c.highlight, c.expanded), c.over) << c.what;
        const auto rects = Rects();
        ASSERT_EQ(rects.size(), c.rects) << c.what;
        EXPECT_EQ(rects[0].State.Red, c.fill) << c.what;
        EXPECT_FLOAT_EQ(rects[0].Width, 200) << c.what;
        // The sign's box: (x + 6, y + 3 + (h - 6) / 2 - 5) = (16, 13).
        EXPECT_FLOAT_EQ(rects[1].X, 16) << c.what;
        EXPECT_FLOAT_EQ(rects[1].Y, 17) << c.what << ": the bar through the middle";
        EXPECT_FLOAT_EQ(rects[1].Width, 10) << c.what;
        // Index 2 is the upright only on a folded row. An expanded one has no rectangle there, or
        // an outline side.
        if (c.expanded == 0) {
            EXPECT_FLOAT_EQ(rects[2].Height, 10) << c.what << ": the upright of the plus";
        }
        if (c.highlight == 1) {
            EXPECT_EQ(rects.back().State.Red, 164) << c.what;
        }
        std::string title;
        for (const auto& glyph : Glyphs(*consoleFont)) title += glyph.Character;
        EXPECT_EQ(title, "Hats") << c.what;
    }
    // The last case draws its outline with red 164, so this fails unless the row resets the colour
    // itself.
    EXPECT_EQ(device->State().Red, 255) << "white again";
}

TEST_F(ItemShopRowTest, ItemRowShowsNamePriceAndDescriptionOnItsLines)
{
    TItem item;
    item.Settings_Name = "Cap";
    item.Settings_Slot = 1;
    item.Settings_Cost = 1500;
    // The doubled backslash puts two characters in the string, a backslash and an n, not a
    // newline.
    item.Settings_Description = "Short\\nTall";
    item.RenderListItem(0, 0, 200, 34, 0, 0, nullptr, 0);

    const auto names = Glyphs(*consoleFont);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].Character, 'C');
    EXPECT_FLOAT_EQ(names[0].X, 36) << "x + h + 2";
    EXPECT_EQ(names[0].Green, 255) << "the green slot's colour";
    EXPECT_EQ(names[0].Red, 64);

    std::string price, description;
    float priceEnd = 0;
    // The map sorts by y, so begin() is the upper line and rbegin() the lower one.
    std::map<float, std::string> lines;
    for (const auto& glyph : Glyphs(*menuFont)) {
        // Price and description share the menu font, and only the price's colour separates them.
        if (glyph.Red == 255 && glyph.Green == 242) {
            if (glyph.Character != ' ') price += glyph.Character;
            // Overwritten by each price glyph, so the last one's right edge remains: 200 - 3 - 2 =
            // 195.
            priceEnd = glyph.X + 6;
        } else {
            lines[glyph.Y] += glyph.Character;
        }
    }
    EXPECT_EQ(price, "$1,500") << "the blank draws no glyph";
    EXPECT_FLOAT_EQ(priceEnd, 195) << "ends 2 pixels left of x + w - 3";
    ASSERT_EQ(lines.size(), 2u) << "the backslash-n pair breaks the line";
    EXPECT_EQ(lines.begin()->second, "Short");
    EXPECT_EQ(lines.rbegin()->second, "Tall");
    EXPECT_TRUE(Rects().empty()) << "no outline without highlight";
}

// The description starts under the name (y 13 here) and keeps to the row: of three lines a row
// 34 high holds two, the second showing that more was cut.
TEST_F(ItemShopRowTest, ADescriptionTallerThanItsRowIsCutAtTheRowsBottom)
{
    TItem item;
    item.Settings_Name = "Cap";
    item.Settings_Description = "One\\nTwo\\nThree";
    // The final 1 hides the price, so the menu font's glyphs below belong to the description
    // alone.
    item.RenderListItem(0, 0, 200, 34, 0, 0, nullptr, 1);
    std::map<float, std::string> lines;
    for (const auto& glyph : Glyphs(*menuFont)) lines[glyph.Y] += glyph.Character;
    EXPECT_EQ(lines, (std::map<float, std::string>{{13.0f, "One"}, {23.0f, "Two..."}}));
}

TEST_F(ItemShopRowTest, HiddenCostHighlightMouseStateAndAnUnknownSlot)
{
    TItem item;
    item.Settings_Name = "Odd";
    item.Settings_Slot = 9;
    // Key 1 is down before the row is drawn, and the row must leave that state in _lastMouseState.
    CurrentInput().KeyEvent(1, true);
    item.RenderListItem(0, 0, 200, 30, 1, 0, nullptr, 1);

    for (const auto& glyph : Glyphs(*menuFont)) EXPECT_NE(glyph.Green, 242) << "no price";
    const auto names = Glyphs(*consoleFont);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0].Red, 255) << "a slot outside the four names in white";
    EXPECT_EQ(names[0].Blue, 255);
    EXPECT_EQ(item._lastMouseState, 1);
    const auto rects = Rects();
    // Four sides and nothing else: unlike a category header, an item row draws no fill, so the
    // outline starts at index 0.
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[0].State.Red, 164);
    EXPECT_EQ(device->State().Red, 255);
}

}  // namespace
