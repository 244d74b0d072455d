#pragma once
// The shop: the items for sale in tabs by category. The player marks any number of them,
// sees the wallet, the cost of the marked items and what would remain, and buys them all at
// once with "Buy Selected", which shows only while something is marked and affordable.
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_labels.h"
#include "frontend/menus/menu_list.h"
#include "frontend/menus/menu_screen.h"
#include "frontend/menus/menu_tabber.h"

#include <cstdint>
#include <vector>

class TItem;

class TShopMenuScreen : public TMenuScreen {
public:
    TShopMenuScreen();

    Ref<TTabberMenuElement> _tabber;
    Ref<TListMenuElement> _listbox;
    Ref<TButtonMenuElement> _backButton;
    Ref<TTextMenuElement> _walletLabel, _costLabel, _totalLabel;
    Ref<TButtonMenuElement> _buyButton;
    std::vector<Ref<TItem>> _selectedItems;

    void Render(float amount) override;
    void Update(float amount) override;
    void RefreshStats();
    int64_t CalculateCost() const;
    // Buys the marked items when every one is still for sale and the profile's coins cover
    // them; otherwise nothing is spent or bought.
    void PurchaseItems();
    void RenderItem(const Ref<TObject>& entry, int selected, float x, float y, float w, float h);
    void RefreshItems();

    // Not owned yet, not given to everybody, and allowed for the player's usergroups.
    static bool IsForSale(const TItem& item);
    bool IsMarked(const TItem& item) const;

private:
    int64_t Remainder() const;
    void ToggleMark(const Ref<TItem>& item);
    // Sets a label's text with its right edge at the wallet column.
    void SetAmount(TTextMenuElement& label, const std::string& text) const;

    float width_ = 0;  // the game width the screen was built in
};
