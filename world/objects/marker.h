#pragma once
// A named position with a facing, for scripts and game modes; shown only in the map editor.
#include "world/entity.h"

#include <cstdint>
#include <string>

class TMarker : public TEntity {
public:
    TMarker();

    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void Render() override;
    void Update() override {}

    int32_t EditorEnabled = 1;
    std::string EditorName = "Marker";
    int32_t _direction = 3;
};
