/*
 * Writes and reads the base record of an entity, followed by its children, each as a class name
 * and a record of its own. Save and Load must keep the same fields in the same order and widths,
 * as the stream carries no field names. Save finds children through ChildrenOf, which uses the
 * index of an open TChildIndexScope or else walks EntityList. Load limits the nesting and disposes
 * of the children it made if one fails.
 */
#include "engine/graphics/image.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "world/entity.h"
#include "world/entity_lists.h"
#include "world/map_format.h"
#include "world/world_services.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace {
using TChildIndex = std::unordered_map<const TEntity*, std::vector<std::shared_ptr<TEntity>>>;
// Null unless a TChildIndexScope is open. The index is a snapshot, so entities added or given
// another parent during the scope are not reflected in it.
std::unique_ptr<TChildIndex> childIndex;

std::vector<std::shared_ptr<TEntity>> ChildrenOf(const TEntity& parent)
{
    if (childIndex) {
        auto found = childIndex->find(&parent);
        return found == childIndex->end() ? std::vector<std::shared_ptr<TEntity>>() : found->second;
    }
    std::vector<std::shared_ptr<TEntity>> children;
    // One full walk per parent, which adds up when many entities are saved without a scope.
    // Children come in list order, as they do from the index.
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& e) {
        if (e->Parent.lock().get() == &parent) children.push_back(e);
    });
    return children;
}

}  // namespace

TChildIndexScope::TChildIndexScope()
{
    // An inner scope uses the index already there and does not become its owner, so only the
    // outermost one drops it.
    if (childIndex) return;
    owner_ = true;
    childIndex = std::make_unique<TChildIndex>();
    EntityList.ForEach([](const std::shared_ptr<TEntity>& e) {
        if (auto parent = e->Parent.lock()) (*childIndex)[parent.get()].push_back(e);
    });
}

TChildIndexScope::~TChildIndexScope()
{
    if (owner_) childIndex.reset();
}

namespace {
// How deep the child records being read are nested; the world is read on one thread.
int childDepth = 0;

struct TChildDepthGuard {
    TChildDepthGuard()
    {
        // A constructor that throws gets no destructor call, so the count is taken back here;
        // otherwise each refusal would leave the depth one too high.
        if (++childDepth > MapLimits::MaxChildDepth) {
            --childDepth;
            throw TMapFormatError("child entities nested too deep");
        }
    }
    ~TChildDepthGuard() { --childDepth; }
};

// Fills in empty boxes after loading; offsets stay as read. The image size, or 16 by 16 without an
// image, is the last resort.
void ApplyBoxDefaults(TEntity& e)
{
    int imageWidth = e.Image ? e.Image->Width : 16;
    int imageHeight = e.Image ? e.Image->Height : 16;
    if (WorldServices().MapEditorRunning == 1) {
        // The editor fills only a bounding box with both sides zero and leaves the collision box
        // as read, so saving writes that one back unchanged.
        if (e.BoundingBoxWidth == 0 && e.BoundingBoxHeight == 0) {
            e.BoundingBoxWidth = imageWidth;
            e.BoundingBoxHeight = imageHeight;
        }
        return;
    }
    // One zero side replaces both: a 0 by 8 collision box with a 20 by 30 bounding box becomes 20
    // by 30. This runs before the bounding box gets its own default, so with both boxes empty the
    // collision box stays empty.
    if (e.CollisionBoxWidth == 0 || e.CollisionBoxHeight == 0) {
        e.CollisionBoxWidth = e.BoundingBoxWidth;
        e.CollisionBoxHeight = e.BoundingBoxHeight;
    }
    if (e.BoundingBoxWidth == 0 || e.BoundingBoxHeight == 0) {
        e.BoundingBoxWidth = imageWidth;
        e.BoundingBoxHeight = imageHeight;
    }
}
}  // namespace

void TEntity::Save(TStream& stream) const
{
    // Without string contents or children the record is 88 bytes: 16 for four string lengths, 32
    // for eight box values, 28 for seven floats, 6 for six bytes, 2 for Frame and 4 for the child
    // count. Load's count check relies on this figure, so a new field must change both.
    WriteMapString(stream, Name);
    WriteMapString(stream, Event);
    WriteMapString(stream, DynamicGroup);
    WriteMapString(stream, ExceptDynamicGroups);
    stream.WriteFloat(X);
    stream.WriteFloat(Y);
    stream.WriteFloat(Z);
    stream.WriteByte(static_cast<uint8_t>(LayerIndex));
    stream.WriteByte(static_cast<uint8_t>(IsSolid));
    for (int32_t value : {CollisionBoxX, CollisionBoxY, CollisionBoxWidth, CollisionBoxHeight, BoundingBoxX,
                          BoundingBoxY, BoundingBoxWidth, BoundingBoxHeight})
        stream.WriteInt(value);
    stream.WriteShort(static_cast<uint16_t>(Frame));
    stream.WriteFloat(ScaleX);
    stream.WriteFloat(ScaleY);
    stream.WriteFloat(Angle);
    stream.WriteByte(static_cast<uint8_t>(Red));
    stream.WriteByte(static_cast<uint8_t>(Green));
    stream.WriteByte(static_cast<uint8_t>(Blue));
    stream.WriteFloat(Alpha);
    stream.WriteByte(static_cast<uint8_t>(BlendMode));

    auto children = ChildrenOf(*this);
    stream.WriteInt(static_cast<int32_t>(children.size()));
    // The class name comes first because Load must create the child before reading it. Parent
    // links must not form a loop, or this recursion would not end.
    for (const auto& child : children) {
        WriteMapString(stream, TypeIdOf(*child)->Name());
        child->Save(stream);
    }
}

void TEntity::Load(TStream& stream)
{
    Name = ReadMapString(stream);
    Event = ReadMapString(stream);
    DynamicGroup = ReadMapString(stream);
    ExceptDynamicGroups = ReadMapString(stream);
    X = stream.ReadFloat();
    Y = stream.ReadFloat();
    Z = stream.ReadFloat();
    LayerIndex = stream.ReadByte();
    IsSolid = stream.ReadByte();
    if (IsSolid != 0) {
        // A solid object is a wall for collision, path finding and the area fill.
        Collision = 0;
        PathBlocker = 1;
    }
    for (int32_t* value : {&CollisionBoxX, &CollisionBoxY, &CollisionBoxWidth, &CollisionBoxHeight, &BoundingBoxX,
                           &BoundingBoxY, &BoundingBoxWidth, &BoundingBoxHeight})
        *value = stream.ReadInt();
    ApplyBoxDefaults(*this);
    Frame = stream.ReadShort();
    ScaleX = stream.ReadFloat();
    ScaleY = stream.ReadFloat();
    Angle = stream.ReadFloat();
    Red = stream.ReadByte();
    Green = stream.ReadByte();
    Blue = stream.ReadByte();
    Alpha = stream.ReadFloat();
    BlendMode = stream.ReadByte();

    // A child record is at least its class name's length and a base record without strings.
    int32_t count = ReadMapCount(stream, MapLimits::MaxChildren, 4 + 88, "child count");
    // Held while the children are read, so each nested Load counts one deeper. An entity without
    // children takes a level too.
    TChildDepthGuard depth;
    std::vector<std::shared_ptr<TEntity>> children;
    try {
        for (int32_t i = 0; i < count; ++i) {
            std::string className = ReadMapString(stream, MapLimits::MaxClassNameLength);
            const TTypeId* type = TTypeId::ForName(className);
            // Child records carry no size, so an unknown child spoils the record it sits in.
            if (!IsMapEntityClass(type)) throw TMapFormatError("child entity of unknown class '" + className + "'");
            auto child = CreateEntity(type);
            // Listed before its Load, so a child that fails halfway is also disposed of below.
            children.push_back(child);
            child->Load(stream);
            child->Parent = std::static_pointer_cast<TEntity>(shared_from_this());
        }
    } catch (...) {
        // Each level clears up its own children and rethrows, so the failure reaches the outermost
        // caller.
        for (const auto& child : children) DisposeWithChildren(child);
        throw;
    }
}
