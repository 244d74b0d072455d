#pragma once
// Choosing a text size by measuring: the fonts a desktop has differ, and a line cut off on the
// right loses what it says.
#include <string>
#include <vector>

struct TTextInWidth {
    std::string Text;
    int Width = 0;
};

// The largest size from largest down to smallest at which every text, in the toolkit's
// sans-serif font, is no wider than its width; smallest when none is. Opens the display to
// measure.
int LargestFittingTextSize(const std::vector<TTextInWidth>& texts, int largest, int smallest);
