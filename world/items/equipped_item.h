#pragma once
// An item a player wears, with the four colours the player chose for it. Stored in the
// profile as a 14-byte record: the item's id as 16 bits (0xFFFF for none), then the twelve
// tint values one byte each.
#include "platform/object.h"

#include <cstdint>
#include <memory>

class TItem;
class TStream;

class TEquippedItem : public TObject {
public:
    std::shared_ptr<TItem> Item;
    int32_t Tint_Red = 0, Tint_Green = 0, Tint_Blue = 0;
    int32_t Tint_Red_2 = 0, Tint_Green_2 = 0, Tint_Blue_2 = 0;
    int32_t Tint_Red_3 = 0, Tint_Green_3 = 0, Tint_Blue_3 = 0;
    int32_t Tint_Red_4 = 0, Tint_Green_4 = 0, Tint_Blue_4 = 0;

    // The item rule of tint indices on the chosen colours.
    void GetTintForIndex(int index, int& red, int& green, int& blue) const;
    void Save(TStream& stream) const;
    // Reads a record; an id that names no loaded item leaves Item empty.
    void Load(TStream& stream);
    // Takes the item's default colours, truncated. Returns 0.
    int Tint(const TItem& item);
};

void RegisterEquippedItemClass();
