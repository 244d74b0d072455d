#pragma once
// The statistics overlay's two-column tables, drawn at the bottom of the screen.
#include <string>
#include <utility>
#include <vector>

class TBitmapFont;

using TStatsRow = std::pair<std::string, std::string>;

// Labels in light blue, values in white right-aligned; alignRight 1 puts the table at the
// bottom right, else bottom left. A width of 0 fits the widest row. Nothing without a font.
void DrawStatsTable(const std::vector<TStatsRow>& rows, TBitmapFont* font, int alignRight, int width);

// The eleven rows of the system table, and one row per frame-timing section by name.
std::vector<TStatsRow> SystemStatsRows();
std::vector<TStatsRow> FrameTimingRows();
