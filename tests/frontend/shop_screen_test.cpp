// The shop: what is for sale in each tab, the wallet, cost and remainder, when "Buy
// Selected" shows, and purchases that reach the profile file or are refused.
#include "engine/log_capture.h"
#include "frontend/menus/shop_menu_screen.h"
#include "platform/filesystem.h"
#include "profile_screens_test_support.h"

namespace {

// Drives the shop screen through its own widgets and checks the labels, list, buttons and profile
// that result. A test adds items and coins first and shows the screen afterwards, then sets a
// widget's index and runs that widget's action, as a player's choice would. The profile and the
// items are shared with the screen, so a test can also change them behind its back between marking
// and buying.
class ShopScreenTest : public TProfileScreensTest {
protected:
    void SetCoins(int32_t coins)
    {
        // Both counters are set because the balance is picked-up coins less spent ones; with
        // nothing spent, the wallet equals the given number.
        Profile().PickedUpCoins = coins;
        Profile().SpentCoins = 0;
    }
    // Marks the listed item at an index, as choosing it in the list does.
    void Mark(TShopMenuScreen& screen, int index)
    {
        // The index alone does nothing for the shop; the list's action is what toggles the mark,
        // so a second call with the same index unmarks the item.
        screen._listbox->SelectedIndex = index;
        Act(screen._listbox);
    }
    // The button is put into and taken out of the screen's elements, so membership tells whether
    // it shows.
    static bool BuyShown(const TShopMenuScreen& screen) { return screen.Elements.Contains(screen._buyButton.get()); }
};

std::vector<std::string> Listed(const TListMenuElement& list)
{
    std::vector<std::string> names;
    // The cast is unchecked: it holds only for a list whose entries are all items, as the shop's
    // are.
    for (const auto& entry : list.Items) names.push_back(std::static_pointer_cast<TItem>(entry)->Settings_Name);
    return names;
}

TEST_F(ShopScreenTest, ListsWhatIsForSaleInTheTabsCategory)
{
    // Each hat has one reason to be listed or left out: owned, handed out free, a category in
    // other letter case, or a user group it asks for.
    AddItem({1, "Cap", "Hats"});
    AddItem({2, "Owned Hat", "Hats", 0, 100, 1});
    AddItem({3, "Free Hat", "Hats", 0, 0, 0, "", 0, 0, 1});
    AddItem({4, "Beret", "HATS"});
    AddItem({5, "Crown", "Hats", 0, 100, 0, "VIP"});
    AddItem({6, "Vest", "Shirts", 1});
    AddItem({7, "Boots", "Boots", 2});

    struct TListingCase {
        std::vector<std::string> usergroups;
        int tab;
        std::vector<std::string> listed;
    };
    // Group names match without regard to case: "vip" opens the "VIP" Crown, while "Staff" does
    // not.
    const TListingCase cases[] = {
        {{}, 0, {"Cap", "Beret"}},
        {{"vip"}, 0, {"Cap", "Beret", "Crown"}},
        {{"Staff"}, 0, {"Cap", "Beret"}},
        {{}, 1, {"Vest"}},
        {{}, 2, {"Boots"}},
    };
    for (const auto& c : cases) {
        // The groups are set before the screen is made, and each case gets a new screen, so no
        // listing carries over.
        GameEngine->Usergroups = c.usergroups;
        auto screen = Show(std::make_shared<TShopMenuScreen>());
        EXPECT_EQ(screen->_tabber->Tabs, (std::vector<std::string>{"Hats", "Shirts", "Boots"}))
            << "every item's category once, in order of first appearance";
        screen->_tabber->SelectedIndex = c.tab;
        Act(screen->_tabber);
        EXPECT_EQ(Listed(*screen->_listbox), c.listed) << c.tab;
    }
}

TEST_F(ShopScreenTest, WalletCostAndRemainderDecideTheBuyButton)
{
    // Together the two cost 1,001, so a wallet of 1,001 leaves exactly 0 and one of 1,000 is a
    // single coin short.
    AddItem({1, "Cap", "Hats", 0, 600});
    AddItem({2, "Beret", "Hats", 0, 401});
    struct TCostCase {
        const char* name;
        int32_t coins;
        // List indexes in the order they are chosen; a repeated one takes its mark off again, so
        // {0, 1, 1} leaves only the Cap at 600.
        std::vector<int> marked;
        std::string wallet, cost, total;
        bool buyShown, redMinus;
    };
    // A shortfall is written as its amount in red without a sign, since the minus is drawn
    // separately as a rectangle. Exactly 0 left still allows buying, but an empty selection does
    // not.
    const TCostCase cases[] = {
        {"nothing marked", 1000, {}, "1,000", "0", "1,000", false, false},
        {"a remainder of 0", 1001, {0, 1}, "1,001", "1,001", "0", true, false},
        {"a remainder of -1", 1000, {0, 1}, "1,000", "1,001", "[c=255,0,0]1[/c]", false, true},
        {"unmarking brings it back", 1000, {0, 1, 1}, "1,000", "600", "400", true, false},
        {"a big wallet", 1564345, {}, "1,564,345", "0", "1,564,345", false, false},
    };
    for (const auto& c : cases) {
        SetCoins(c.coins);
        auto screen = Show(std::make_shared<TShopMenuScreen>());
        for (const int index : c.marked) Mark(*screen, index);
        EXPECT_EQ(screen->_walletLabel->Text, c.wallet) << c.name;
        EXPECT_EQ(screen->_costLabel->Text, c.cost) << c.name;
        EXPECT_EQ(screen->_totalLabel->Text, c.total) << c.name;
        EXPECT_EQ(BuyShown(*screen), c.buyShown) << c.name;
        // Whatever its length, each text must end at x = 259, so the left edge moves with the
        // text's width.
        for (const auto& label : {screen->_walletLabel, screen->_costLabel, screen->_totalLabel})
            EXPECT_FLOAT_EQ(label->X + static_cast<float>(MenuTextWidth(label->Text)), 320 - 61)
                << c.name << ": right-aligned";
        // Earlier drawing is dropped so that a red minus can only come from this one render.
        graphics_->Calls.clear();
        screen->Render(1);
        bool redMinus = false;
        for (const auto& call : graphics_->Calls)
            redMinus |= call.Kind == TDrawKind::Rect && call.X == 320 - 103 && call.Y == 203 && call.State.Red == 255 &&
                        call.State.Green == 0;
        EXPECT_EQ(redMinus, c.redMinus) << c.name;
        if (c.buyShown) {
            const auto elements = screen->Elements.ToVector();
            // Without this check, a list shorter than two would make the unsigned index below wrap
            // around.
            ASSERT_GE(elements.size(), 2u);
            EXPECT_EQ(elements[elements.size() - 2], screen->_buyButton) << "just before the last element";
            EXPECT_EQ(elements.back(), screen->_backButton);
        }
    }
}

TEST_F(ShopScreenTest, APurchaseIsSpentBoughtAndSaved)
{
    AddItem({1, "Cap", "Hats", 0, 300});
    AddItem({2, "Beret", "Hats", 0, 200});
    AddItem({3, "Crown", "Hats", 0, 900});
    SetCoins(1000);
    auto screen = Show(std::make_shared<TShopMenuScreen>());
    // Marking leaves the list as it is, so index 1 is still the Beret after the Cap is marked.
    Mark(*screen, 0);
    Mark(*screen, 1);
    ASSERT_TRUE(BuyShown(*screen));
    Act(screen->_buyButton);
    EXPECT_EQ(Profile().Coins(), 500);
    EXPECT_TRUE(screen->_selectedItems.empty());
    EXPECT_EQ(Listed(*screen->_listbox), std::vector<std::string>{"Crown"}) << "bought items leave the list";
    EXPECT_EQ(screen->_walletLabel->Text, "500");
    EXPECT_FALSE(BuyShown(*screen));

    const auto saved = SavedProfile();
    // The spent total alone would not show that the picked-up coins were saved too; a balance of
    // 500 needs both 1,000 and 500 in the file.
    EXPECT_EQ(saved->SpentCoins, 500);
    EXPECT_EQ(saved->Coins(), 500);
    EXPECT_EQ(TItem::GetByID(1)->Bought, 1);
    EXPECT_EQ(TItem::GetByID(2)->Bought, 1);
    EXPECT_EQ(TItem::GetByID(3)->Bought, 0);
}

TEST_F(ShopScreenTest, APurchaseIsRefusedWhenTheWalletOrTheItemsChangedMeanwhile)
{
    auto cap = AddItem({1, "Cap", "Hats", 0, 300});
    AddItem({2, "Beret", "Hats", 0, 200});
    SetCoins(600);
    auto screen = Show(std::make_shared<TShopMenuScreen>());
    Mark(*screen, 0);
    Mark(*screen, 1);
    TLogCapture log((dir_.Path() / "shop.log").string());

    Profile().SpentCoins = 200;  // spent elsewhere: 400 left for 500 marked
    // Called directly, past the button, because the purchase itself must check the wallet again:
    // the marks were made when 600 coins were there.
    screen->PurchaseItems();
    EXPECT_EQ(Profile().SpentCoins, 200) << "nothing spent";
    EXPECT_EQ(cap->Bought, 0) << "nothing bought";
    EXPECT_FALSE(FileExists(profilePath)) << "nothing saved";
    EXPECT_TRUE(log.HasLineWith("The purchase was refused"));

    // The full 600 coins are back, so only the changed item can be the reason for this refusal.
    Profile().SpentCoins = 0;
    cap->Bought = 1;  // bought elsewhere since it was marked
    screen->PurchaseItems();
    EXPECT_EQ(Profile().SpentCoins, 0);
    // The Beret is still for sale and affordable, yet one stale item refuses the whole selection.
    EXPECT_EQ(TItem::GetByID(2)->Bought, 0);

    // Cleared again so that being handed out is the only thing left against the Cap.
    cap->Bought = 0;
    cap->Settings_AutoBought = 1;  // handed out to everybody meanwhile
    screen->PurchaseItems();
    EXPECT_EQ(Profile().SpentCoins, 0);
}

}  // namespace
