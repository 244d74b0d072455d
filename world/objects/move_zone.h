#pragma once
// A rectangle that pushes whatever stands in it by a fixed velocity every update: never
// zombies, and on a machine with a player of its own only that player's avatar.
#include "world/entity.h"

#include <cstdint>
#include <string>

class TMoveZone : public TEntity {
public:
    TMoveZone();

    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void Render() override;
    // Fixed steps, not scaled by the update delta; no base update.
    void Update() override;

    int32_t EditorEnabled = 1;
    std::string EditorName = "Move Zone";
    float _xVelocity = 0;
    float _yVelocity = -0.5f;
};
