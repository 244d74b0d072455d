/*
 * Shifts the entities that overlap the zone by its velocity, once per update. Update walks the
 * shared entity list, filters out the zone itself, zombies and other machines' players, and tests
 * the rest with Overlap. The velocities are stored ahead of the base entity's record.
 */
#include "world/objects/move_zone.h"

#include "engine/geometry.h"
#include "engine/graphics/image.h"
#include "engine/maths.h"
#include "platform/stream.h"
#include "world/entity_lists.h"
#include "world/objects/class_image.h"
#include "world/objects/object_services.h"
#include "world/world_services.h"

namespace {
// Compares collision boxes, not bounding boxes, at whole positions: an edge at 10.9 counts as 10.
bool Overlap(const TEntity& a, const TEntity& b)
{
    return RectsOverlap(TruncateToInt(a.X + a.CollisionBoxX), TruncateToInt(a.Y + a.CollisionBoxY), a.CollisionBoxWidth,
                        a.CollisionBoxHeight, TruncateToInt(b.X + b.CollisionBoxX), TruncateToInt(b.Y + b.CollisionBoxY),
                        b.CollisionBoxWidth, b.CollisionBoxHeight) == 1;
}
}  // namespace

TMoveZone::TMoveZone()
{
    Image = ClassImage("pak::Bin\\Graphics\\Objects\\Move Zone\\Default.ini");
    if (Image) {
        CollisionBoxWidth = Image->Width;
        CollisionBoxHeight = Image->Height;
    }
    ZoneSeperator = 0;
}

void TMoveZone::Save(TStream& stream) const
{
    stream.WriteFloat(_xVelocity);
    stream.WriteFloat(_yVelocity);
    TEntity::Save(stream);
}

void TMoveZone::Load(TStream& stream)
{
    _xVelocity = stream.ReadFloat();
    _yVelocity = stream.ReadFloat();
    TEntity::Load(stream);
}

void TMoveZone::Render()
{
    if (WorldServices().MapEditorRunning == 1) TEntity::Render();
}

void TMoveZone::Update()
{
    const auto& services = WorldServices();
    const auto local = LocalParticipant();
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        if (entity.get() == this) return;
        if (services.IsZombie && services.IsZombie(*entity)) return;
        // With a local participant, any player other than its avatar is skipped, so a participant
        // whose avatar is still null has no player moved at all. Without a participant, every
        // overlapping player is moved.
        if (local && services.IsPlayer && services.IsPlayer(*entity) && entity != local->Avatar) return;
        if (!Overlap(*entity, *this)) return;
        // The position is changed directly, with no collision test here. At the default velocity
        // of -0.5, 60 updates inside the zone lower Y by 30.
        entity->X += _xVelocity;
        entity->Y += _yVelocity;
    });
}
