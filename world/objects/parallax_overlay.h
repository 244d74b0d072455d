#pragma once
// An image layer inside a rectangle of the map that scrolls by its own fraction of the
// camera's movement, optionally animated and removed when its animation ends.
#include "world/entity.h"

#include <cstdint>
#include <memory>
#include <string>

class TAnimation;

class TParallaxOverlay : public TEntity {
public:
    TParallaxOverlay();

    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void Update() override;
    // Tiles the image over the overlay's rectangle on screen, offset by the camera position
    // times the overlay scales.
    void Render() override;

    int32_t EditorEnabled = 1;
    std::string EditorName = "Parallax Overlay";
    std::shared_ptr<TAnimation> _defaultAnimation;
    int32_t _destroyOnAnimationEnd = 0;
    float _overlayScaleX = 0.8f;
    float _overlayScaleY = 0.8f;
};
