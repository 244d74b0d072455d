/*
 * Moves an equipped item's twelve tint values between its saved record, the defaults of an item
 * and the colour lookup. Save, Load and Tint all go through one table of member pointers, so its
 * order is also the byte order of the record, and changing it would mix up the colours of records
 * already saved. Save and Load must mirror each other: the id first, then the tints.
 */
#include "world/items/equipped_item.h"

#include "platform/reflection.h"
#include "platform/stream.h"
#include "world/items/item.h"
#include "world/items/item_tint.h"

namespace {

// The twelve tint fields in record order.
int32_t TEquippedItem::*const TINT_FIELDS[12] = {
    &TEquippedItem::Tint_Red,   &TEquippedItem::Tint_Green,   &TEquippedItem::Tint_Blue,
    &TEquippedItem::Tint_Red_2, &TEquippedItem::Tint_Green_2, &TEquippedItem::Tint_Blue_2,
    &TEquippedItem::Tint_Red_3, &TEquippedItem::Tint_Green_3, &TEquippedItem::Tint_Blue_3,
    &TEquippedItem::Tint_Red_4, &TEquippedItem::Tint_Green_4, &TEquippedItem::Tint_Blue_4};

}  // namespace

void TEquippedItem::GetTintForIndex(int index, int& red, int& green, int& blue) const
{
    const TItemTints tints{{{Tint_Red, Tint_Green, Tint_Blue},
                            {Tint_Red_2, Tint_Green_2, Tint_Blue_2},
                            {Tint_Red_3, Tint_Green_3, Tint_Blue_3},
                            {Tint_Red_4, Tint_Green_4, Tint_Blue_4}}};
    // TItem uses the same function for its defaults, so chosen and default colours follow one
    // index rule.
    const TItemTint tint = TintForIndex(tints, index);
    red = tint.Red, green = tint.Green, blue = tint.Blue;
}

void TEquippedItem::Save(TStream& stream) const
{
    // The cast turns -1 into 65535, the mark for no item. TItem::Load refuses 65535 as an id, so
    // no loaded item can be taken for that mark.
    stream.WriteShort(static_cast<uint16_t>(Item ? Item->UniqueID : -1));
    // Only the low eight bits are kept: 255 is written whole, but 256 would be written as 0.
    for (auto field : TINT_FIELDS) stream.WriteByte(static_cast<uint8_t>(this->*field));
}

void TEquippedItem::Load(TStream& stream)
{
    // ItemList has to be filled before records are read, or the lookup finds nothing and the item
    // is lost from the record.
    Item = TItem::GetByID(stream.ReadShort());
    for (auto field : TINT_FIELDS) this->*field = stream.ReadByte();
}

int TEquippedItem::Tint(const TItem& item)
{
    const float defaults[12] = {item.Settings_Tint_Red,   item.Settings_Tint_Green,   item.Settings_Tint_Blue,
                                item.Settings_Tint_Red_2, item.Settings_Tint_Green_2, item.Settings_Tint_Blue_2,
                                item.Settings_Tint_Red_3, item.Settings_Tint_Green_3, item.Settings_Tint_Blue_3,
                                item.Settings_Tint_Red_4, item.Settings_Tint_Green_4, item.Settings_Tint_Blue_4};
    // Values are paired by position, so the defaults above must keep the order of TINT_FIELDS. A
    // default of 127.9 becomes 127.
    for (int i = 0; i < 12; ++i) this->*TINT_FIELDS[i] = static_cast<int32_t>(defaults[i]);
    return 0;
}

void RegisterEquippedItemClass()
{
    RegisterType<TEquippedItem>("TEquippedItem")
        .Field("Item", &TEquippedItem::Item)
        .Field("Tint_Red", &TEquippedItem::Tint_Red)
        .Field("Tint_Green", &TEquippedItem::Tint_Green)
        .Field("Tint_Blue", &TEquippedItem::Tint_Blue)
        .Field("Tint_Red_2", &TEquippedItem::Tint_Red_2)
        .Field("Tint_Green_2", &TEquippedItem::Tint_Green_2)
        .Field("Tint_Blue_2", &TEquippedItem::Tint_Blue_2)
        .Field("Tint_Red_3", &TEquippedItem::Tint_Red_3)
        .Field("Tint_Green_3", &TEquippedItem::Tint_Green_3)
        .Field("Tint_Blue_3", &TEquippedItem::Tint_Blue_3)
        .Field("Tint_Red_4", &TEquippedItem::Tint_Red_4)
        .Field("Tint_Green_4", &TEquippedItem::Tint_Green_4)
        .Field("Tint_Blue_4", &TEquippedItem::Tint_Blue_4);
}
