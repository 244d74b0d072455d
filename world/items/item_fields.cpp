/*
 * Binds string names to the members of TItem, so that code working through the reflection layer
 * can reach item fields by name. RegisterItemClass opens one type builder and hands it by
 * reference to three helpers, which add constants, settings and status values in turn. An entry
 * pairs a registered name with a member pointer and, for nearly all fields, a "name" attribute
 * holding a second spelling. The helpers hold no state of their own, so the work is done once
 * RegisterItemClass returns.
 */
#include "world/items/item.h"

#include "engine/graphics/image.h"
#include "platform/reflection.h"

namespace {

// Adds the slot and action constants, with "isconst" set to "1" on each entry to tell them apart
// from the editable fields registered below. The registered name, the "name" attribute and the
// member pointer are three separate spellings: renaming the C++ member changes neither string, so
// whatever looks a constant up by text keeps working only while the strings stay as they are.
void RegisterConstants(TTypeBuilder<TItem>& type)
{
    type.Field("CONST_ITEM_SLOT_RED", &TItem::CONST_ITEM_SLOT_RED, {{"name", "ITEM_SLOT_RED"}, {"isconst", "1"}})
        .Field("CONST_ITEM_SLOT_GREEN", &TItem::CONST_ITEM_SLOT_GREEN, {{"name", "ITEM_SLOT_GREEN"}, {"isconst", "1"}})
        .Field("CONST_ITEM_SLOT_BLUE", &TItem::CONST_ITEM_SLOT_BLUE, {{"name", "ITEM_SLOT_BLUE"}, {"isconst", "1"}})
        .Field("CONST_ITEM_SLOT_ALL", &TItem::CONST_ITEM_SLOT_ALL, {{"name", "ITEM_SLOT_ALL"}, {"isconst", "1"}})
        .Field("CONST_ITEM_ACTION_REPLACE", &TItem::CONST_ITEM_ACTION_REPLACE, {{"name", "ITEM_ACTION_REPLACE"}, {"isconst", "1"}})
        .Field("CONST_ITEM_ACTION_TIN", &TItem::CONST_ITEM_ACTION_TIN, {{"name", "ITEM_ACTION_TINT"}, {"isconst", "1"}});
}

// Adds the values that describe an item. The "name" attribute has the form group:key, here with
// the group "Settings", while the registered name uses an underscore in place of the colon.
// UniqueID is the exception: it has no prefix in C++ but still belongs to the group, as
// "Settings:Unique_ID". A new setting needs its own entry here to be reachable by name.
void RegisterSettings(TTypeBuilder<TItem>& type)
{
    // The tint channels form four colours of red, green and blue: the first has no number, the
    // others end in _2, _3 and _4, in both strings.
    type.Field("UniqueID", &TItem::UniqueID, {{"name", "Settings:Unique_ID"}})
        .Field("Settings_Name", &TItem::Settings_Name, {{"name", "Settings:Name"}})
        .Field("Settings_Category", &TItem::Settings_Category, {{"name", "Settings:Category"}})
        .Field("Settings_Description", &TItem::Settings_Description, {{"name", "Settings:Description"}})
        .Field("Settings_Slot", &TItem::Settings_Slot, {{"name", "Settings:Slot"}})
        .Field("Settings_Action", &TItem::Settings_Action, {{"name", "Settings:Action"}})
        .Field("Settings_Tintable", &TItem::Settings_Tintable, {{"name", "Settings:Tintable"}})
        .Field("Settings_AutoBought", &TItem::Settings_AutoBought, {{"name", "Settings:AutoBought"}})
        .Field("Settings_Cost", &TItem::Settings_Cost, {{"name", "Settings:Cost"}})
        .Field("Settings_Usergroup", &TItem::Settings_Usergroup, {{"name", "Settings:Usergroup"}})
        .Field("Settings_Spawn_Weight", &TItem::Settings_Spawn_Weight, {{"name", "Settings:Spawn_Weight"}})
        .Field("Settings_Tint_Red", &TItem::Settings_Tint_Red, {{"name", "Settings:Tint_Red"}})
        .Field("Settings_Tint_Green", &TItem::Settings_Tint_Green, {{"name", "Settings:Tint_Green"}})
        .Field("Settings_Tint_Blue", &TItem::Settings_Tint_Blue, {{"name", "Settings:Tint_Blue"}})
        .Field("Settings_Tint_Red_2", &TItem::Settings_Tint_Red_2, {{"name", "Settings:Tint_Red_2"}})
        .Field("Settings_Tint_Green_2", &TItem::Settings_Tint_Green_2, {{"name", "Settings:Tint_Green_2"}})
        .Field("Settings_Tint_Blue_2", &TItem::Settings_Tint_Blue_2, {{"name", "Settings:Tint_Blue_2"}})
        .Field("Settings_Tint_Red_3", &TItem::Settings_Tint_Red_3, {{"name", "Settings:Tint_Red_3"}})
        .Field("Settings_Tint_Green_3", &TItem::Settings_Tint_Green_3, {{"name", "Settings:Tint_Green_3"}})
        .Field("Settings_Tint_Blue_3", &TItem::Settings_Tint_Blue_3, {{"name", "Settings:Tint_Blue_3"}})
        .Field("Settings_Tint_Red_4", &TItem::Settings_Tint_Red_4, {{"name", "Settings:Tint_Red_4"}})
        .Field("Settings_Tint_Green_4", &TItem::Settings_Tint_Green_4, {{"name", "Settings:Tint_Green_4"}})
        .Field("Settings_Tint_Blue_4", &TItem::Settings_Tint_Blue_4, {{"name", "Settings:Tint_Blue_4"}})
        .Field("Settings_Overlay_Image", &TItem::Settings_Overlay_Image, {{"name", "Settings:Overlay_Image"}})
        .Field("Settings_Item_Center_X", &TItem::Settings_Item_Center_X, {{"name", "Settings:Item_Center_X"}})
        .Field("Settings_Item_Center_Y", &TItem::Settings_Item_Center_Y, {{"name", "Settings:Item_Center_Y"}})
        .Field("Settings_Use_Direction", &TItem::Settings_Use_Direction, {{"name", "Settings:Use_Direction"}})
        .Field("Settings_Render_Overlay", &TItem::Settings_Render_Overlay, {{"name", "Settings:Render_Overlay"}})
        .Field("Settings_Default_Item_Player_Index", &TItem::Settings_Default_Item_Player_Index,
               {{"name", "Settings:Default_Item_Player_Index"}});
}

// Adds the "Status" group in the same group:key form, then two members that carry no attributes.
// Those two change while the game runs: AutoBuyItems sets Bought, and RenderListItem writes
// _lastMouseState whenever it draws the row. They are registered by plain name only and have no
// group:key spelling.
void RegisterStatus(TTypeBuilder<TItem>& type)
{
    type.Field("Status_Starting_Weapon", &TItem::Status_Starting_Weapon, {{"name", "Status:Starting_Weapon"}})
        .Field("Status_Starting_Weapon_Modifier", &TItem::Status_Starting_Weapon_Modifier,
               {{"name", "Status:Starting_Weapon_Modifier"}})
        .Field("Status_Starting_Armour", &TItem::Status_Starting_Armour, {{"name", "Status:Starting_Armour"}})
        .Field("Status_XP", &TItem::Status_XP, {{"name", "Status:XP"}})
        .Field("Status_Damage", &TItem::Status_Damage, {{"name", "Status:Damage"}})
        .Field("Status_Ammo_Capacity", &TItem::Status_Ammo_Capacity, {{"name", "Status:Ammo_Capacity"}})
        .Field("Status_Health", &TItem::Status_Health, {{"name", "Status:Health"}})
        .Field("Status_Speed", &TItem::Status_Speed, {{"name", "Status:Speed"}})
        .Field("Status_Rate_Of_Fire", &TItem::Status_Rate_Of_Fire, {{"name", "Status:Rate_Of_Fire"}})
        .Field("Status_Price", &TItem::Status_Price, {{"name", "Status:Price"}})
        .Field("Status_Reload_Speed", &TItem::Status_Reload_Speed, {{"name", "Status:Reload_Speed"}})
        .Field("Bought", &TItem::Bought)
        .Field("_lastMouseState", &TItem::_lastMouseState);
}

}  // namespace

// Must run before anything looks up "TItem" or its fields by name. TINIFile is given as the second
// type argument, beside TItem itself.
void RegisterItemClass()
{
    auto type = RegisterType<TItem, TINIFile>("TItem");
    RegisterConstants(type);
    RegisterSettings(type);
    RegisterStatus(type);
}
