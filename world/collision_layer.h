#pragma once
// The map's collision layer: shapes written with an owner, then tested against a rectangle
// or an image frame, giving the owners of everything overlapped. Shapes are rectangles or
// the opaque pixels of an image frame (CPU bitmasks), so a server that never draws collides
// exactly like a client.
#include "platform/object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCollisionMask;
class TImage;

// The one layer the map uses: bit 30 of the layer mask.
constexpr int32_t MAP_COLLISION_LAYER = 1073741824;

using TCollisionOwners = std::vector<std::shared_ptr<TObject>>;

class TCollisionLayer {
public:
    void Clear() { shapes_.clear(); }
    // A mask of null is a solid rectangle.
    void Write(int x, int y, int width, int height, std::shared_ptr<const TCollisionMask> mask,
               std::shared_ptr<TObject> owner);
    // The owners of the shapes that share a pixel with the shape, each once, in writing order.
    TCollisionOwners Test(int x, int y, int width, int height, const TCollisionMask* mask) const;
    // Whether the owner (null for none) of a shape that shares a pixel with the rectangle
    // passes the test; stops at the first that does.
    bool AnyOwner(int x, int y, int width, int height, const std::function<bool(const TObject* owner)>& test) const;
    std::size_t ShapeCount() const { return shapes_.size(); }

private:
    struct Shape {
        int X, Y, Width, Height;
        std::shared_ptr<const TCollisionMask> Mask;
        std::shared_ptr<TObject> Owner;
    };
    std::vector<Shape> shapes_;
};

TCollisionLayer& MapCollisionLayer();

// Writes (write 1) or tests (write 0) a rectangle in the map collision layer; positions are
// truncated. The mask argument is kept for callers: the layer is always the map's.
TCollisionOwners CollideRect(float x, float y, float width, float height, int write, int32_t mask,
                             const std::shared_ptr<TObject>& owner);
// Whether the owner of a shape CollideRect would find (tested, not written) passes the test.
bool CollideRectAnyOwner(float x, float y, float width, float height,
                         const std::function<bool(const TObject* owner)>& test);
// The same with the opaque pixels of an image frame drawn at (x, y) (its handle applied).
TCollisionOwners CollideImage(const TImage& image, float x, float y, int frame, int write, int32_t mask,
                              const std::shared_ptr<TObject>& owner);

// Whether a shape written with CollideImage(image, x, y, frame) would share a pixel with the
// rectangle tested with CollideRect(rx, ry, width, height), without writing it.
bool ImageMeetsRect(const TImage& image, float x, float y, int frame, float rx, float ry, float width, float height);

// The collision type of an owner: a tile's CollisionMode, an entity's Collision, else -1.
int32_t CollisionTypeOf(const TObject& owner);
