// The shipped items that a player wears are drawn on the avatar, over the part of the figure
// they belong to, in every facing: hats on the head, vests, scarves, belts and badges on the
// body, boots on the feet. Read back from the pixels the recorded draw calls put on screen.
#include "game/player_media.h"
#include "platform/graphics/null_graphics.h"
#include "platform/graphics/pixmap.h"
#include "player_test_support.h"
#include "world/directions.h"
#include "world/items/equipped_item.h"
#include "world/items/item.h"
#include "world/items/item_lists.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

enum class TWornOn { Head, Body, Feet };

struct TWornItemCase {
    const char* Name;
    TWornOn Part;
    bool SeenFromBehind;  // a badge on the chest is hidden while the avatar faces away
};

const TWornItemCase WornItemCases[] = {
    {"Field Cap", TWornOn::Head, true},     {"Ranger Hat", TWornOn::Head, true},
    {"Gold Helmet", TWornOn::Head, true},   {"Scarf", TWornOn::Body, true},
    {"Work Vest", TWornOn::Body, true},     {"Holster", TWornOn::Body, true},
    {"Marksman Badge", TWornOn::Body, false}, {"Trench Boots", TWornOn::Feet, true},
};

using TScreenPixels = std::set<std::pair<int, int>>;  // (x, y)

// The screen pixels that the recorded drawings of one picture cover (unscaled, as the game
// draws avatars).
TScreenPixels PixelsOf(const TRecordingGraphics& graphics, const Ref<TImage>& image)
{
    TScreenPixels pixels;
    for (const auto& call : graphics.Calls) {
        if (call.Kind != TDrawKind::Image || call.Image != image->_image.get()) continue;
        EXPECT_FLOAT_EQ(call.State.ScaleX, 1);
        const auto frame = call.Image->Frame(call.Frame);
        for (int y = 0; frame && y < frame->Height(); ++y)
            for (int x = 0; x < frame->Width(); ++x)
                if (frame->ReadPixel(x, y) >> 24)
                    pixels.emplace(static_cast<int>(call.X) + x, static_cast<int>(call.Y) + y);
    }
    return pixels;
}

int TopOf(const TScreenPixels& pixels)
{
    int top = 1 << 30;
    for (const auto& pixel : pixels) top = std::min(top, pixel.second);
    return top;
}
int BottomOf(const TScreenPixels& pixels)
{
    int bottom = -(1 << 30);
    for (const auto& pixel : pixels) bottom = std::max(bottom, pixel.second);
    return bottom;
}

// The rows of the figure where a part is, from the top of the head and of the legs: the head
// is the upper half of the rows above the legs, the body runs from the lower part of the head
// to just below the top of the legs, the feet are the lower half of the legs.
std::pair<int, int> RowsOf(TWornOn part, const TScreenPixels& head, const TScreenPixels& legs)
{
    const int top = TopOf(head), legsTop = TopOf(legs), bottom = BottomOf(legs);
    switch (part) {
    case TWornOn::Head: return {top, top + (legsTop - top) / 2};
    case TWornOn::Body: return {top + (legsTop - top) / 3, legsTop + 3};
    case TWornOn::Feet: return {(legsTop + bottom) / 2, bottom};
    }
    return {0, 0};
}

class WornItemsContentTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        RegisterItemClass();  // the weapon class registered alone leaves the item class out
    }
    void TearDown() override
    {
        ItemList.Clear();
        SetPlayerMedia(TPlayerMedia());
        SetCurrentGraphics(nullptr);
        PlayerTest::TearDown();
    }
    TShippedContentFolder content_;
};

TEST_F(WornItemsContentTest, EveryWornItemSitsOnItsPartOfTheAvatarInEveryFacing)
{
    LoadItemDefinitions();
    SetPlayerMedia(ReadPlayerMedia());
    auto graphics = std::make_shared<TRecordingGraphics>(640, 480);
    SetCurrentGraphics(graphics);

    std::set<std::string> drawnItems;
    ItemList.ForEach([&](const Ref<TItem>& item) {
        if (item->Settings_Render_Overlay == 1) drawnItems.insert(item->Settings_Name);
    });
    std::set<std::string> listed;
    for (const auto& c : WornItemCases) listed.insert(c.Name);
    EXPECT_EQ(drawnItems, listed) << "every item drawn on the avatar has its place here; paint is not worn";

    Ref<TEquippedItem> worn = std::make_shared<TEquippedItem>();
    GameProfileServices().EquippedItems = [&](const TNetworkClient&) {
        std::vector<Ref<TEquippedItem>> slots(3);
        slots[static_cast<std::size_t>(worn->Item->Settings_Slot)] = worn;
        return slots;
    };
    for (int avatar = 0; avatar < TPlayerMedia::AVATAR_COUNT; ++avatar) {
        auto player = PlayerWithBoxAt(avatar, 0, 0);
        player->X = player->Y = 0;  // screen rows are the rows of the avatar's picture
        player->Initialize();
        player->_spawnFrame = LoadPlayerMedia().SpawnBegin->EndFrame;
        for (const auto& c : WornItemCases) {
            worn->Item = TItem::GetByName(c.Name);
            ASSERT_TRUE(worn->Item && worn->Item->Settings_Overlay_Image) << c.Name;
            ASSERT_LT(worn->Item->Settings_Slot, 3) << c.Name;
            worn->Tint(*worn->Item);
            std::string misplaced;  // one line per facing where the item is not where it belongs
            for (int facing = 0; facing < 8; ++facing) {
                // Standing with the pistol, as a player who has just appeared.
                const std::string name = DirectionNames[static_cast<std::size_t>(facing)];
                player->_direction = facing;
                player->_headFrame = player->_headImage->FindAnimation("pistol_walk_" + name)->StartFrame;
                player->_legsFrame = player->_legsImage->FindAnimation("walk_" + name)->StartFrame;
                graphics->Calls.clear();
                player->Render();
                const TScreenPixels head = PixelsOf(*graphics, player->_headImage);
                const TScreenPixels legs = PixelsOf(*graphics, player->_legsImage);
                const TScreenPixels item = PixelsOf(*graphics, worn->Item->Settings_Overlay_Image);
                ASSERT_FALSE(head.empty() || legs.empty()) << name;
                const bool fromBehind = facing == 0 || facing == 1 || facing == 2;
                if (item.empty()) {
                    if (c.SeenFromBehind || !fromBehind) misplaced += "\n  facing " + name + ": not drawn";
                    continue;
                }
                std::size_t onFigure = 0;
                double rowSum = 0;
                for (const auto& pixel : item) {
                    onFigure += head.count(pixel) + legs.count(pixel) > 0 ? 1 : 0;
                    rowSum += pixel.second;
                }
                const double row = rowSum / static_cast<double>(item.size());
                const auto [first, last] = RowsOf(c.Part, head, legs);
                if (onFigure * 2 < item.size() || row < first || row > last)
                    misplaced += "\n  facing " + name + ": " + std::to_string(onFigure) + " of " +
                                 std::to_string(item.size()) + " pixels over the figure, around row " +
                                 std::to_string(static_cast<int>(row)) + ", where its part spans rows " +
                                 std::to_string(first) + " to " + std::to_string(last);
            }
            EXPECT_EQ(misplaced, "") << c.Name << " on avatar " << avatar + 1
                                     << ": most of it must be worn over the figure, around the rows of its part";
        }
    }
}

}  // namespace
