#pragma once
// What a row of the property window shows of a field and how its text or choice is stored
// back, by the field's "mode" metadata; nothing here needs a display.
#include <memory>
#include <string>

class TField;
class TObject;

// The row's metadata read from a field.
struct TPropertyRowMeta {
    std::string Name;    // "name", "+" for a blank
    std::string Mode;    // "mode" in lower case
    std::string Filter;  // "filter", "+" for a blank
    std::string OnGet, OnSet;
    std::string Url;     // "url": the string field a sound row shows and writes
    std::string Items;   // "items"
    std::string Base;    // "base"
};
TPropertyRowMeta ReadPropertyRowMeta(const TField& field);
// Whether the field gets a row: a non-empty name, and not the position fields X, Y and Z.
bool HasPropertyRow(const TField& field);
// "Dynamic+Group" -> "Dynamic Group:".
std::string PropertyCaption(const std::string& name);

// Text modes (image, sound, file, string, float, int): the text the field shows.
std::string PropertyText(const TObject& object, const TField& field, const TPropertyRowMeta& meta);
// Choice modes: the combo item (the field's integer), or the animation's position + 1 in the
// entity's image (0 for none).
int PropertyChoice(const TObject& object, const TField& field, const TPropertyRowMeta& meta);

void StorePropertyText(TObject& object, const TField& field, const TPropertyRowMeta& meta, const std::string& text);
void StorePropertyChoice(TObject& object, const TField& field, const TPropertyRowMeta& meta, int item);

// Runs the object's method of that name, when its class has one.
void RunPropertyMethod(TObject& object, const std::string& name);

// A file chosen for a row, as the row stores it: "pak::Bin\" + its path inside the program's
// "Bin" folder (resolved: ".." and links; letters compared without case; "\" separators);
// empty when the file lies outside.
std::string BinRelativeUrl(const std::string& chosen, const std::string& programFolder);
