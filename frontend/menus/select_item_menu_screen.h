#pragma once
// The item selection for one equipment slot: the bought items that fit the slot, in tabs by
// category. A tint item (slot 3) is offered only while the slot holds a tintable item, and
// only recolours it. "Remove Item" empties the slot; it is shown only while the slot holds
// an item.
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_list.h"
#include "frontend/menus/menu_screen.h"
#include "frontend/menus/menu_tabber.h"

#include <cstdint>
#include <optional>
#include <string>

class TEquippedItem;
class TItem;

class TSelectItemMenuScreen : public TMenuScreen {
public:
    static constexpr int32_t ITEM_SLOT_ALL = 3;
    static constexpr int32_t ITEM_ACTION_REPLACE = 0;
    static constexpr int32_t ITEM_ACTION_TINT = 1;

    // Builds the screen for slot 0; the opener sets ItemSlot and calls RefreshItems(1).
    TSelectItemMenuScreen();

    int32_t ItemSlot = 0;
    // The user name the opening loadout started with, handed to the loadout this screen goes
    // back to, so that a rename made before choosing an item still reaches the chat on "Back".
    std::optional<std::string> LoadoutOriginalUsername;
    Ref<TTabberMenuElement> _tabber;
    Ref<TListMenuElement> _listbox;
    Ref<TButtonMenuElement> _backButton;
    Ref<TButtonMenuElement> _removeButton;

    void Update(float amount) override;
    // Replaces the slot's item (action 0) or only its tints (action 1), then autosaves.
    void ApplyItem(const Ref<TItem>& item);
    void RenderItem(const Ref<TObject>& entry, int selected, float x, float y, float w, float h);
    // rebuildTabs 1 (or no tabs yet): the tabs become the categories of the offered items.
    void RefreshItems(int rebuildTabs);

    // Bought, fitting the slot, and for a tint item, the slot holds a tintable item.
    bool IsOffered(const TItem& item) const;

private:
    void ReturnToLoadout() const;
    // The profile's slot being chosen for; null without a profile.
    Ref<TEquippedItem> Slot() const;
};
