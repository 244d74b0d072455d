#pragma once
// Where the property sheet's rows go: from y 5 of the panel that holds them, one every
// PROPERTY_ROW_HEIGHT pixels, an entity-type tree row PROPERTY_TREE_EXTRA more. That panel
// scrolls up inside the window's main panel by the value of the scroll bar beside it.
#include <algorithm>

constexpr int PROPERTY_ROW_HEIGHT = 25;
constexpr int PROPERTY_TREE_EXTRA = 60;

// The scroll bar's largest value for rows that end at rowsEnd (the y after the last row) in
// a main panel whose client area is viewHeight high: the last row then shows whole.
inline int PropertyScrollRange(int rowsEnd, int viewHeight) { return std::max(0, rowsEnd + 20 - viewHeight); }
