/*
 * Sells items for the profile's coins in two steps: choosing a row marks or unmarks it, and the
 * buy button pays for all marked items at once. The marks live in _selectedItems, apart from the
 * list, so they survive a change of tab and the cost covers every category. CalculateCost and
 * Remainder derive the amounts from the marks and the wallet, and RefreshStats writes them to the
 * labels and decides whether the buy button shows. PurchaseItems checks everything again before it
 * changes the profile or an item.
 */
#include "frontend/menus/shop_menu_screen.h"

#include "engine/graphics/graphics_setup.h"
#include "engine/log.h"
#include "engine/text_format.h"
#include "frontend/menus/item_screens.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_media.h"
#include "frontend/menus/menu_navigation.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/screen_layout.h"
#include "frontend/profile/engine_profile.h"
#include "frontend/profile/profile.h"
#include "platform/graphics/graphics_device.h"
#include "platform/text.h"
#include "world/items/item.h"
#include "world/items/item_lists.h"

#include <algorithm>

namespace {

constexpr int SHOP_GREY = 180;
// The amounts end here, left of the "$" at W - 57.
constexpr float SHOP_AMOUNT_RIGHT = 61;

// Made empty at x 0; SetAmount gives the label its text and its real position.
Ref<TTextMenuElement> ShopAmountLabel(float y, TMenuScreen* screen, int red, int green, int blue)
{
    return TTextMenuElement::Create("", 0, y, screen, red, green, blue);
}

}  // namespace

TShopMenuScreen::TShopMenuScreen()
{
    UseMenuResolution();
    // Kept for SetAmount and Render, so that both go by the width the screen was laid out with.
    width_ = static_cast<float>(GraphicsWidth());
    const float w = width_;
    AddScreenTitle(".Shop", this);
    _tabber = TTabberMenuElement::Create(ItemCategories(ItemList.ToVector()), 64, 20, w - 112, 16, this);
    _listbox = TListMenuElement::Create(56, 36, w - 112, 137, this);
    _listbox->itemSpacing = 3;
    _listbox->itemHeight = 41;
    _listbox->OnRenderItem = [this](TListMenuElement&, const Ref<TObject>& entry, int selected, float x, float y,
                                    float rw, float rh) { RenderItem(entry, selected, x, y, rw, rh); };
    _buyButton = TButtonMenuElement::Create("Buy Selected", 57, 182, 99, 16, this);
    TTextMenuElement::Create("$", w - 57, 179, this, 255, 255, 255);
    _walletLabel = ShopAmountLabel(179, this, 255, 242, 0);
    _costLabel = ShopAmountLabel(188, this, SHOP_GREY, SHOP_GREY, SHOP_GREY);
    _totalLabel = ShopAmountLabel(200, this, SHOP_GREY, SHOP_GREY, SHOP_GREY);
    _backButton = AddBackButton(this);
    // Both refreshes need the elements made above, and RefreshStats measures its text, so they run
    // before the window resolution returns.
    RefreshItems();
    RefreshStats();
    UseWindowResolution();
}

bool TShopMenuScreen::IsForSale(const TItem& item)
{
    return item.Bought == 0 && item.Settings_AutoBought == 0 && UsergroupAllows(item);
}

bool TShopMenuScreen::IsMarked(const TItem& item) const
{
    // Compared by address, so a mark belongs to this very item object and not to another with
    // equal settings.
    return std::any_of(_selectedItems.begin(), _selectedItems.end(),
                       [&](const Ref<TItem>& marked) { return marked.get() == &item; });
}

void TShopMenuScreen::Update(float amount)
{
    for (const auto& event : DrainMenuEvents()) {
        if (event.Id != MENU_EVENT_ACTION) continue;
        const TObject* source = event.Source.get();
        if (source == _backButton.get()) {
            ReturnToGameHub();
        } else if (source == _buyButton.get()) {
            PurchaseItems();
        } else if (source == _tabber.get()) {
            RefreshItems();
        } else if (source == _listbox.get()) {
            const int index = _listbox->SelectedIndex;
            if (index < 0 || index >= static_cast<int>(_listbox->Items.size())) continue;
            ToggleMark(std::static_pointer_cast<TItem>(_listbox->Items[static_cast<std::size_t>(index)]));
            PlayMenuSound(MenuMedia().Select);
            RefreshStats();
        }
    }
    // Repeated on each update, so the amounts and the buy button follow a wallet that changed
    // outside this screen.
    RefreshStats();
    TMenuScreen::Update(amount);
}

void TShopMenuScreen::ToggleMark(const Ref<TItem>& item)
{
    const auto marked = std::find(_selectedItems.begin(), _selectedItems.end(), item);
    if (marked != _selectedItems.end())
        _selectedItems.erase(marked);
    else
        _selectedItems.push_back(item);
}

void TShopMenuScreen::RefreshItems()
{
    _listbox->SelectedIndex = 0;
    _listbox->ItemOffset = 0;
    _listbox->Clear();
    const auto& tabs = _tabber->Tabs;
    // With no categories there is no tab to look up, and the list stays empty.
    if (_tabber->SelectedIndex < 0 || _tabber->SelectedIndex >= static_cast<int>(tabs.size())) return;
    const std::string& category = tabs[static_cast<std::size_t>(_tabber->SelectedIndex)];
    for (const auto& item : ItemList.ToVector())
        if (IsForSale(*item) && EqualsIgnoreCase(item->Settings_Category, category)) _listbox->AddItem(item);
}

int64_t TShopMenuScreen::CalculateCost() const
{
    int64_t cost = 0;
    // Summed in 64 bits, so many large costs do not overflow a 32-bit total.
    for (const auto& item : _selectedItems) cost += item->Settings_Cost;
    return cost;
}

int64_t TShopMenuScreen::Remainder() const
{
    const Ref<TProfile>& profile = EngineProfile();
    // No profile counts as an empty wallet, so a marked item costing 50 leaves -50 and hides the
    // buy button.
    return (profile ? profile->Coins() : 0) - CalculateCost();
}

void TShopMenuScreen::SetAmount(TTextMenuElement& label, const std::string& text) const
{
    label.Text = text;
    // Aligns the text by its right end: at width 400 a text 30 wide starts at 309 and ends at 339,
    // four pixels before the dollar sign at 343.
    label.X = width_ - SHOP_AMOUNT_RIGHT - static_cast<float>(MenuTextWidth(text));
}

void TShopMenuScreen::RefreshStats()
{
    const Ref<TProfile>& profile = EngineProfile();
    SetAmount(*_walletLabel, FormatNumber(profile ? profile->Coins() : 0));
    SetAmount(*_costLabel, FormatNumber(CalculateCost()));
    const int64_t remainder = Remainder();
    // A shortfall is written without its sign, in red: -250 shows as 250, and Render draws the
    // minus as a bar.
    SetAmount(*_totalLabel, remainder < 0 ? "[c=255,0,0]" + FormatNumber(-remainder) + "[/c]" : FormatNumber(remainder));
    // A remainder of exactly 0 still allows the purchase; having nothing marked does not.
    ShowButtonBeforeLast(*this, _buyButton, remainder >= 0 && !_selectedItems.empty());
}

void TShopMenuScreen::PurchaseItems()
{
    const Ref<TProfile>& profile = EngineProfile();
    if (!profile || _selectedItems.empty()) return;
    const int64_t cost = CalculateCost();
    // An item bought since it was marked fails this test, and one such item refuses the whole
    // purchase.
    const bool allForSale = std::all_of(_selectedItems.begin(), _selectedItems.end(),
                                        [](const Ref<TItem>& item) { return IsForSale(*item); });
    // The screen's view may be stale: the wallet and the items are checked again here.
    if (!allForSale || cost < 0 || cost > profile->Coins()) {
        Log("The purchase was refused: the marked items are no longer for sale or cost more than the " +
                FormatNumber(profile->Coins()) + " coins available.",
            2);
        RefreshStats();
        return;
    }
    // The sum is widened to 64 bits before adding, so it cannot wrap before SaturatedInt brings it
    // back to the field's range.
    profile->SpentCoins = SaturatedInt(int64_t{profile->SpentCoins} + cost);
    for (const auto& item : _selectedItems) item->Bought = 1;
    // The marks go before the refreshes, so the cost falls to 0, the buy button hides and the
    // bought items leave the list; the save comes last and finds the purchase complete.
    _selectedItems.clear();
    RefreshStats();
    RefreshItems();
    profile->AutoSave();
}

void TShopMenuScreen::Render(float amount)
{
    auto& device = CurrentGraphics();
    const float w = width_;
    device.SetColor(SHOP_GREY, SHOP_GREY, SHOP_GREY);
    device.SetAlpha(amount);
    // The minus sign before the cost, followed by the rule between the cost and the total.
    device.DrawRect(w - 103, 192, 5, 1);
    device.DrawRect(w - 97, 197, 36, 1);
    // The total gets its own minus only when the marked items cost more than the wallet holds.
    if (Remainder() < 0) {
        device.SetColor(255, 0, 0);
        device.DrawRect(w - 103, 203, 5, 1);
    }
    // Colour and alpha belong to the device and would carry over into the elements drawn next, so
    // they are put back first.
    device.SetAlpha(1);
    device.SetColor(255, 255, 255);
    TMenuScreen::Render(amount);
}

void TShopMenuScreen::RenderItem(const Ref<TObject>& entry, int selected, float x, float y, float w, float h)
{
    const auto item = std::dynamic_pointer_cast<TItem>(entry);
    if (!item) return;
    const int marked = IsMarked(*item) ? 1 : 0;
    // A marked row is drawn as selected as well, so it stands out even when the list's selection
    // is elsewhere.
    RenderItemRow(*item, x, y, w, h, marked == 1 || selected == 1 ? 1 : 0, marked, 0);
}
