/*
 * Answers which owners' shapes a rectangle or image frame overlaps. Callers fill the shared layer
 * through the Collide functions with write set, then query it through the same functions or
 * CollideRectAnyOwner. Float positions are truncated to whole pixels on both paths, so writing and
 * testing agree. Queries walk the shapes in writing order and pass each to Overlap, which compares
 * bounds first and looks at mask pixels only inside the shared rectangle.
 */
#include "world/collision_layer.h"

#include "engine/graphics/image.h"
#include "engine/maths.h"
#include "platform/class_test.h"
#include "world/collision_mask.h"
#include "world/entity.h"
#include "world/map_tile.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A rectangle in map pixels for the length of one test. The mask is borrowed, so its owner must
// outlive the test; null means solid.
struct TArea {
    int X, Y, Width, Height;
    const TCollisionMask* Mask;
};

bool Opaque(const TArea& area, int x, int y)
{
    return area.Mask ? area.Mask->Opaque(x - area.X, y - area.Y) : true;
}

// Whether two shapes share an opaque pixel; rectangles that only touch do not.
// Far edges are summed in 64 bits: a shape may sit at the far end of int.
bool Overlap(const TArea& a, const TArea& b)
{
    const int x0 = std::max(a.X, b.X), y0 = std::max(a.Y, b.Y);
    const int64_t x1 = std::min(int64_t{a.X} + a.Width, int64_t{b.X} + b.Width);
    const int64_t y1 = std::min(int64_t{a.Y} + a.Height, int64_t{b.Y} + b.Height);
    // Far edges are exclusive: a shape at X 0 with width 10 and one at X 10 give x0 = x1 = 10, so
    // they do not overlap.
    if (x0 >= x1 || y0 >= y1) return false;
    const int width = static_cast<int>(x1 - x0), height = static_cast<int>(y1 - y0);
    if (!a.Mask && !b.Mask) return true;
    // One solid side leaves a single mask to search, which AnyInRect does a word at a time.
    // Subtracting the shape's position turns map pixels into mask pixels.
    if (!a.Mask) return b.Mask->AnyInRect(x0 - b.X, y0 - b.Y, width, height);
    if (!b.Mask) return a.Mask->AnyInRect(x0 - a.X, y0 - a.Y, width, height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (Opaque(a, x, y) && Opaque(b, x, y)) return true;
    return false;
}

// Positions may come from peers or files: far-off ones saturate.
int Trunc(float value) { return TruncateToInt(value); }

}  // namespace

// Empty shapes are dropped. The layer shares ownership of mask and owner, so both stay alive until
// Clear.
void TCollisionLayer::Write(int x, int y, int width, int height, std::shared_ptr<const TCollisionMask> mask,
                            std::shared_ptr<TObject> owner)
{
    if (width <= 0 || height <= 0) return;
    shapes_.push_back(Shape{x, y, width, height, std::move(mask), std::move(owner)});
}

TCollisionOwners TCollisionLayer::Test(int x, int y, int width, int height, const TCollisionMask* mask) const
{
    TCollisionOwners owners;
    if (width <= 0 || height <= 0) return owners;
    TArea probe{x, y, width, height, mask};
    for (const Shape& shape : shapes_) {
        if (!Overlap(probe, TArea{shape.X, shape.Y, shape.Width, shape.Height, shape.Mask.get()})) continue;
        // An owner may have written several shapes; the search keeps it from being listed twice.
        if (std::find(owners.begin(), owners.end(), shape.Owner) == owners.end()) owners.push_back(shape.Owner);
    }
    return owners;
}

// Builds no list of owners, so the test can be called more than once for an owner with several
// shapes.
bool TCollisionLayer::AnyOwner(int x, int y, int width, int height,
                               const std::function<bool(const TObject* owner)>& test) const
{
    if (width <= 0 || height <= 0) return false;
    const TArea probe{x, y, width, height, nullptr};
    for (const Shape& shape : shapes_)
        if (Overlap(probe, TArea{shape.X, shape.Y, shape.Width, shape.Height, shape.Mask.get()}) &&
            test(shape.Owner.get()))
            return true;
    return false;
}

TCollisionLayer& MapCollisionLayer()
{
    static TCollisionLayer layer;
    return layer;
}

TCollisionOwners CollideRect(float x, float y, float width, float height, int write, int32_t,
                             const std::shared_ptr<TObject>& owner)
{
    if (write) {
        // The size is truncated as well: a width of 0.9 becomes 0, and nothing is written.
        MapCollisionLayer().Write(Trunc(x), Trunc(y), Trunc(width), Trunc(height), nullptr, owner);
        return {};
    }
    return MapCollisionLayer().Test(Trunc(x), Trunc(y), Trunc(width), Trunc(height), nullptr);
}

bool CollideRectAnyOwner(float x, float y, float width, float height,
                         const std::function<bool(const TObject* owner)>& test)
{
    return MapCollisionLayer().AnyOwner(Trunc(x), Trunc(y), Trunc(width), Trunc(height), test);
}

TCollisionOwners CollideImage(const TImage& image, float x, float y, int frame, int write, int32_t,
                              const std::shared_ptr<TObject>& owner)
{
    if (!image._image || frame < 0 || frame >= image.FrameCount) return {};
    auto mask = CollisionMaskOf(image._image->Frame(frame));
    if (!mask) return {};
    // The handle is subtracted before truncating: x 10.5 with a handle of 4 gives 6.5, then 6.
    int left = Trunc(x - image._image->HandleX);
    int top = Trunc(y - image._image->HandleY);
    if (write) {
        // Read before the call, because the mask might otherwise be moved from before its size is
        // taken.
        const int width = mask->Width(), height = mask->Height();
        MapCollisionLayer().Write(left, top, width, height, std::move(mask), owner);
        return {};
    }
    return MapCollisionLayer().Test(left, top, mask->Width(), mask->Height(), mask.get());
}

bool ImageMeetsRect(const TImage& image, float x, float y, int frame, float rx, float ry, float width, float height)
{
    if (!image._image || frame < 0 || frame >= image.FrameCount) return false;
    const auto pixmap = image._image->Frame(frame);
    if (!pixmap) return false;
    // Truncated the same way as in CollideRect and CollideImage; a different rounding here would
    // give answers that disagree with the layer.
    const TArea probe{Trunc(rx), Trunc(ry), Trunc(width), Trunc(height), nullptr};
    if (probe.Width <= 0 || probe.Height <= 0) return false;
    // The frame's bounds first: most frames near a rectangle lie beside it, and their mask is
    // not looked up.
    TArea shape{Trunc(x - image._image->HandleX), Trunc(y - image._image->HandleY), pixmap->Width(), pixmap->Height(),
                nullptr};
    if (shape.Width <= 0 || shape.Height <= 0 || !Overlap(probe, shape)) return false;
    const auto mask = CollisionMaskOf(pixmap);
    if (!mask) return false;
    // The local shared pointer keeps the mask alive during this second, pixel-exact test.
    shape.Mask = mask.get();
    return Overlap(probe, shape);
}

int32_t CollisionTypeOf(const TObject& owner)
{
    if (auto tile = KindCast<TMapTile>(&owner)) return tile->CollisionMode;
    if (auto entity = KindCast<TEntity>(&owner)) return entity->Collision;
    return -1;
}
