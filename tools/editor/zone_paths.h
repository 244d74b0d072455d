#pragma once
// The zone overlay's paths: from every inside-area marker to the pointer on the inside-area
// layer. Path searches are slow, so the tiles are kept until the pointer moves to another
// tile or the map changes.
#include <cstdint>
#include <utility>
#include <vector>

class TMap;

class TZonePaths {
public:
    // The path tiles (column, row) for the pointer at map pixel (x, y); mapRevision counts
    // the map's edits.
    const std::vector<std::pair<int, int>>& Tiles(TMap& map, int mapRevision, int pointerX, int pointerY);
    int Searches() const { return searches_; }

private:
    const TMap* map_ = nullptr;
    int revision_ = -1, tileX_ = 0, tileY_ = 0;
    std::vector<std::pair<int, int>> tiles_;
    int searches_ = 0;
};

constexpr int ZONE_LAYER = 2;
