#pragma once
// A path of map tiles, first step first. The tiles stay alive while a path holds them, even
// when their layer is resized.
#include "world/map_tile.h"

#include <memory>
#include <vector>

using TTilePath = std::vector<std::shared_ptr<TMapTile>>;
