#pragma once
// An editor-placed area of water: in play it is invisible, collides with nothing and keeps a
// reflection pass at its own place and size, made on its first update (never on a server).
#include "world/entity.h"

#include <cstdint>
#include <memory>
#include <string>

class TReflectionShaderEntity;

class TReflectionZone : public TEntity {
public:
    TReflectionZone();

    void Load(TStream& stream) override;
    void Render() override;
    void Update() override;
    void Dispose() override;

    int32_t EditorEnabled = 1;
    std::string EditorName = "Reflection Zone";
    std::shared_ptr<TReflectionShaderEntity> _reflectionEntity;
};

// A new reflection pass at (x, y); the third argument is not used.
std::shared_ptr<TReflectionShaderEntity> CreateReflectionEffect(int x, int y, int unused);
