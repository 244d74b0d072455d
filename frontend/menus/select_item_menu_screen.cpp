/*
 * Lets the player fill, recolour or empty one equipment slot of the profile. RefreshItems filters
 * the global item list through IsOffered, derives the tabs from the result and fills the list with
 * the current tab's items. Update reacts to the queued action events: a tab press refills the
 * list, while choosing, removing and going back all end in ReturnToLoadout. ItemSlot steers both
 * the filter and the slot that is changed, so the rows are right only if RefreshItems has run
 * since it was set.
 */
#include "frontend/menus/select_item_menu_screen.h"

#include "engine/graphics/graphics_setup.h"
#include "frontend/menus/item_screens.h"
#include "frontend/menus/loadout_menu_screen.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_media.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/screen_layout.h"
#include "frontend/profile/engine_profile.h"
#include "frontend/profile/profile.h"
#include "platform/text.h"
#include "world/items/equipped_item.h"
#include "world/items/item.h"
#include "world/items/item_lists.h"

TSelectItemMenuScreen::TSelectItemMenuScreen()
{
    UseMenuResolution();
    const auto w = static_cast<float>(GraphicsWidth());
    AddScreenTitle(".Select Item", this);
    _tabber = TTabberMenuElement::Create({}, 64, 40, w - 112, 16, this);
    _listbox = TListMenuElement::Create(56, 56, w - 112, 137, this);
    _listbox->itemSpacing = 3;
    _listbox->itemHeight = 41;
    // The callback holds a plain pointer to this screen, so the list must not be drawn after the
    // screen is gone.
    _listbox->OnRenderItem = [this](TListMenuElement&, const Ref<TObject>& entry, int selected, float x, float y,
                                    float rw, float rh) { RenderItem(entry, selected, x, y, rw, rh); };
    _removeButton = TButtonMenuElement::Create("Remove Item", 20, 217, 99, 16, this);
    _backButton = AddBackButton(this);
    RefreshItems(0);
    UseWindowResolution();
}

void TSelectItemMenuScreen::ReturnToLoadout() const
{
    auto loadout = std::make_shared<TLoadoutMenuScreen>();
    // Set before Activate and only when the opener supplied a name; otherwise the loadout keeps
    // the one it was built with.
    if (LoadoutOriginalUsername) loadout->_originalUsername = *LoadoutOriginalUsername;
    loadout->Activate(0);
}

Ref<TEquippedItem> TSelectItemMenuScreen::Slot() const
{
    const Ref<TProfile>& profile = EngineProfile();
    // Covers a missing profile and an index outside its slots, so callers only need to test for
    // null.
    if (!profile || ItemSlot < 0 || ItemSlot >= static_cast<int32_t>(profile->Items.size())) return nullptr;
    return profile->Items[static_cast<std::size_t>(ItemSlot)];
}

bool TSelectItemMenuScreen::IsOffered(const TItem& item) const
{
    if (item.Bought != 1) return false;
    if (item.Settings_Slot == ItemSlot) return true;
    if (item.Settings_Slot != ITEM_SLOT_ALL) return false;
    // Reached only by items for every slot: with ItemSlot 1, an item for slot 1 has already been
    // accepted and one for slot 2 refused.
    const auto slot = Slot();
    return slot && slot->Item && slot->Item->Settings_Tintable == 1;
}

void TSelectItemMenuScreen::RefreshItems(int rebuildTabs)
{
    std::vector<Ref<TItem>> offered;
    for (const auto& item : ItemList.ToVector())
        if (IsOffered(*item)) offered.push_back(item);
    if (_tabber->Tabs.empty() || rebuildTabs == 1) {
        _tabber->Tabs = ItemCategories(offered);
        // A rebuild can leave fewer tabs than before: index 4 with 3 tabs left falls back to 0,
        // which keeps the lookup below in range.
        if (_tabber->Tabs.empty() || _tabber->SelectedIndex >= static_cast<int>(_tabber->Tabs.size()))
            _tabber->SelectedIndex = 0;
    }
    // The screen is built for slot 0 before its opener names the slot, so the button comes
    // back when the slot named afterwards holds an item.
    const auto slot = Slot();
    ShowButtonBeforeLast(*this, _removeButton, slot && slot->Item);
    _listbox->SelectedIndex = 0;
    _listbox->ItemOffset = 0;
    _listbox->Clear();
    if (_tabber->Tabs.empty()) return;
    const std::string& category = _tabber->Tabs[static_cast<std::size_t>(_tabber->SelectedIndex)];
    // The user group is tested here and not in IsOffered, so an item can pass that filter and
    // still get no row.
    for (const auto& item : offered)
        if (EqualsIgnoreCase(item->Settings_Category, category) && UsergroupAllows(*item)) _listbox->AddItem(item);
}

void TSelectItemMenuScreen::Update(float amount)
{
    for (const auto& event : DrainMenuEvents()) {
        if (event.Id != MENU_EVENT_ACTION) continue;
        const TObject* source = event.Source.get();
        if (source == _backButton.get()) {
            ReturnToLoadout();
        } else if (source == _removeButton.get()) {
            if (const auto slot = Slot()) slot->Item = nullptr;
            ReturnToLoadout();
        } else if (source == _tabber.get()) {
            // The tabs are kept, so the index the player just picked still means the same
            // category.
            RefreshItems(0);
        } else if (source == _listbox.get()) {
            const auto& items = _listbox->Items;
            const int index = _listbox->SelectedIndex;
            // An empty list is caught here too, since index 0 is not below a size of 0.
            if (index < 0 || index >= static_cast<int>(items.size())) continue;
            ApplyItem(std::static_pointer_cast<TItem>(items[static_cast<std::size_t>(index)]));
            PlayMenuSound(MenuMedia().Select);
            ReturnToLoadout();
        }
    }
    TMenuScreen::Update(amount);
}

void TSelectItemMenuScreen::ApplyItem(const Ref<TItem>& item)
{
    const auto slot = Slot();
    if (!item || !slot) return;
    if (item->Settings_Action == ITEM_ACTION_REPLACE) {
        // The new item brings its own tints; the tint action below leaves the item in place and
        // changes the colours alone.
        slot->Item = item;
        slot->Tint(*item);
    } else if (item->Settings_Action == ITEM_ACTION_TINT) {
        slot->Tint(*item);
        PlayMenuSound(MenuMedia().Paint);
    }
    // The profile is known to exist here, because Slot returned an entry from it.
    EngineProfile()->AutoSave();
}

void TSelectItemMenuScreen::RenderItem(const Ref<TObject>& entry, int selected, float x, float y, float w, float h)
{
    if (const auto item = std::dynamic_pointer_cast<TItem>(entry)) RenderItemRow(*item, x, y, w, h, selected, 0, 1);
}
