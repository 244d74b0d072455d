/*
 * Loads items from their INI files, checks the id and spawn weight, and looks items up in the
 * shared ItemList. Load fills the fields through the base class first, since both the checks and
 * LoadAnims work on what it read; Copy likewise copies the fields before it calls LoadAnims. The
 * lookups go through FirstItem, so list order decides between several matches, and no match gives
 * null.
 */
#include "world/items/item.h"

#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "platform/text.h"
#include "world/items/item_lists.h"
#include "world/items/item_tint.h"
#include "world/weapons/field_copy.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Animation name suffixes in direction index order.
constexpr const char* DIRECTION_SUFFIXES[8] = {"n", "ne", "nw", "s", "se", "sw", "e", "w"};

// The highest id the 14-byte equipped-item record can hold; 0xFFFF there means "no item".
constexpr int32_t HIGHEST_RECORD_ID = 0xFFFE;
// The spawn table holds an item once per unit of weight: a weight from a file beyond this
// would fill memory, not make the item come up more often in any way a player could tell.
constexpr int32_t MAX_SPAWN_WEIGHT = 10000;

std::shared_ptr<TItem> FirstItem(const auto& matches)
{
    for (const auto& item : ItemList.ToVector())
        if (matches(*item)) return item;
    return nullptr;
}

}  // namespace

TItem::TItem()
{
    static bool slotsLoaded = false;
    if (slotsLoaded) return;
    // Set before the load, so the slot image is requested once even if that load yields nothing.
    slotsLoaded = true;
    ItemSlotsImage = LoadINIImage("pak::Bin\\Graphics\\Items\\slots.ini");
}

int TItem::Load(const std::string& url)
{
    TINIFile::Load(url);
    // An id of -1, the default, is let through as not set. Without the upper limit, 65535 would be
    // saved as no item and 65536 would be cut to 0, another item's id. A throw here leaves the
    // animations not yet looked up.
    if (UniqueID < -1 || UniqueID > HIGHEST_RECORD_ID)
        throw std::runtime_error("Item id " + std::to_string(UniqueID) + " in '" + url + "' is outside 0 to " +
                                 std::to_string(HIGHEST_RECORD_ID) + ".");
    // Only the upper end is checked, as negative weights such as the default of -1 are accepted.
    if (Settings_Spawn_Weight > MAX_SPAWN_WEIGHT)
        throw std::runtime_error("Spawn weight " + std::to_string(Settings_Spawn_Weight) + " in '" + url +
                                 "' is above the highest weight, " + std::to_string(MAX_SPAWN_WEIGHT) + ".");
    LoadAnims();
    return 0;
}

void TItem::LoadAnims()
{
    if (!Settings_Overlay_Image) return;
    if (Settings_Use_Direction == 1) {
        // Index 1, for example, takes "ne" for the background and "tint_ne" for the tint. The
        // order of the suffixes must match the direction numbers that the drawing code uses as
        // indices.
        for (int i = 0; i < 8; ++i) {
            Background_Animations_By_Direction[i] = Settings_Overlay_Image->FindAnimation(DIRECTION_SUFFIXES[i]);
            Overlay_Animations_By_Direction[i] =
                Settings_Overlay_Image->FindAnimation(std::string("tint_") + DIRECTION_SUFFIXES[i]);
        }
    } else {
        Background_Animation = Settings_Overlay_Image->FindAnimation("normal");
        Overlay_Animation = Settings_Overlay_Image->FindAnimation("tint");
    }
}

std::shared_ptr<TItem> TItem::Copy() const
{
    auto copy = std::make_shared<TItem>();
    CopyNamedFields(*this, *copy);
    // Sets the copy's animations from the overlay image the copy now holds, so the fields must be
    // copied first.
    copy->LoadAnims();
    return copy;
}

void TItem::GetTintForIndex(int index, int& red, int& green, int& blue) const
{
    // Truncates as TEquippedItem::Tint does, so an equipped item still on its defaults shows the
    // same colours as the item itself.
    const TItemTints tints{{{static_cast<int>(Settings_Tint_Red), static_cast<int>(Settings_Tint_Green),
                            static_cast<int>(Settings_Tint_Blue)},
                           {static_cast<int>(Settings_Tint_Red_2), static_cast<int>(Settings_Tint_Green_2),
                            static_cast<int>(Settings_Tint_Blue_2)},
                           {static_cast<int>(Settings_Tint_Red_3), static_cast<int>(Settings_Tint_Green_3),
                            static_cast<int>(Settings_Tint_Blue_3)},
                           {static_cast<int>(Settings_Tint_Red_4), static_cast<int>(Settings_Tint_Green_4),
                            static_cast<int>(Settings_Tint_Blue_4)}}};
    const TItemTint tint = TintForIndex(tints, index);
    red = tint.Red, green = tint.Green, blue = tint.Blue;
}

bool TItem::IsForUsergroups(const std::vector<std::string>& usergroups) const
{
    // An item without a usergroup passes even when the list is empty; an item with one then fails.
    return Settings_Usergroup.empty() || std::any_of(usergroups.begin(), usergroups.end(), [&](const std::string& group) {
               return EqualsIgnoreCase(group, Settings_Usergroup);
           });
}

std::shared_ptr<TItem> TItem::GetByName(const std::string& name)
{
    return FirstItem([&](const TItem& item) { return EqualsIgnoreCase(item.Settings_Name, name); });
}

std::shared_ptr<TItem> TItem::GetByID(int32_t id)
{
    // An id of -1 would match the first item whose id was not set, so it does not work as a
    // request for nothing.
    return FirstItem([&](const TItem& item) { return item.UniqueID == id; });
}

std::shared_ptr<TItem> TItem::GetDefaultItem(int32_t slot, int32_t playerIndex)
{
    return FirstItem([&](const TItem& item) {
        // Items keep a player index of -1 unless it is set, so they do not match a real player
        // index.
        return item.Settings_Slot == slot && item.Settings_Default_Item_Player_Index == playerIndex;
    });
}

void TItem::Dispose() { ItemList.Remove(this); }
