#pragma once
// The editor-placed markers that seed the inside-area computation: every inside marker's
// region is flood-filled from it; every outside marker must end up outside all regions.
// Both are invisible and disabled in play, and split no areas themselves.
#include "world/entity.h"

#include <cstdint>
#include <string>

class TInsideMapMarker : public TEntity {
public:
    TInsideMapMarker();

    int32_t EditorEnabled = 1;
    std::string EditorName = "Inside Map Marker";
    // State given by the area computation and the player's update, not settings.
    int32_t AreaColorRed = 0, AreaColorGreen = 0, AreaColorBlue = 0;
    int32_t ZoneActive = 0;
};

class TOutsideMapMarker : public TEntity {
public:
    TOutsideMapMarker();

    int32_t EditorEnabled = 1;
    std::string EditorName = "Outside Map Marker";
};
