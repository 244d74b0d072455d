#pragma once
// A rectangle of the map where no weather falls: while the view overlaps one, weather objects
// stay quiet. Seen only in the map editor.
#include "world/entity.h"

#include <cstdint>
#include <string>

class TNoWeatherZone : public TEntity {
public:
    TNoWeatherZone();

    void Render() override;

    int32_t EditorEnabled = 1;
    std::string EditorName = "No Weather Zone";
};
