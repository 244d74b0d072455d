/*
 * Stores a direction byte ahead of the base entity's record, reads it back in the same order, and
 * lets the base class draw only while the map editor runs.
 */
#include "world/objects/marker.h"

#include "platform/stream.h"
#include "world/objects/class_image.h"
#include "world/world_services.h"

TMarker::TMarker() { Image = ClassImage("pak::Bin\\Graphics\\Objects\\Marker\\Default.ini"); }

void TMarker::Save(TStream& stream) const
{
    stream.WriteByte(static_cast<uint8_t>(_direction));
    TEntity::Save(stream);
}

void TMarker::Load(TStream& stream)
{
    _direction = stream.ReadByte();
    TEntity::Load(stream);
}

void TMarker::Render()
{
    if (WorldServices().MapEditorRunning == 1) TEntity::Render();
}
