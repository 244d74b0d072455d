#pragma once
// The tiles of the map's spawn layer (2) where zombies may appear: inside an active area, with
// no static entity on top (and, for fodder, not marked NoFodder), visited column by column.
#include <functional>

class TMap;

struct TSpawnTile {
    int Column = 0, Row = 0;
    float Left = 0, Top = 0;         // column x tile width, row x tile height
    float CentreX = 0, CentreY = 0;  // the tile's centre
};

constexpr int ZOMBIE_SPAWN_LAYER = 2;

void ForEachSpawnTile(const TMap& map, bool forFodder, const std::function<void(const TSpawnTile&)>& visit);
