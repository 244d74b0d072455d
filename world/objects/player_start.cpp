/*
 * Stores a player number, a facing and a map-start flag, and picks the image frame from the player
 * number. Load also points the camera at this start when it belongs to the local participant and
 * nothing else is being followed.
 */
#include "world/objects/player_start.h"

#include "engine/graphics/image.h"
#include "platform/stream.h"
#include "world/camera.h"
#include "world/objects/class_image.h"
#include "world/objects/object_services.h"
#include "world/world_services.h"

#include <algorithm>

TPlayerStart::TPlayerStart()
{
    Image = ClassImage("pak::Bin\\Graphics\\Objects\\Player Start\\Default.ini");
    CollisionBoxWidth = CollisionBoxHeight = 64;
    BoundingBoxWidth = BoundingBoxHeight = 64;
    ZoneSeperator = 0;
}

void TPlayerStart::OnSet_PlayerID()
{
    // With 4 frames, number 6 shows frame 3 and number -1 shows frame 0. An image without frames
    // is skipped, since the upper bound would be -1, below the lower one, which std::clamp does
    // not allow.
    if (Image && Image->FrameCount > 0) Frame = std::clamp(_playerID, 0, Image->FrameCount - 1);
}

void TPlayerStart::Save(TStream& stream) const
{
    stream.WriteInt(_playerID);
    stream.WriteByte(static_cast<uint8_t>(_direction));
    stream.WriteByte(static_cast<uint8_t>(_mapStart));
    TEntity::Save(stream);
}

void TPlayerStart::Load(TStream& stream)
{
    _playerID = stream.ReadInt();
    _direction = stream.ReadByte();
    _mapStart = stream.ReadByte();
    OnSet_PlayerID();
    TEntity::Load(stream);
    // Set after the base record is loaded, so these fixed boxes replace the constructor's 64 by 64
    // and whatever the base load left.
    CollisionBoxX = 26, CollisionBoxY = 43, CollisionBoxWidth = 10, CollisionBoxHeight = 14;
    BoundingBoxX = 19, BoundingBoxY = 19, BoundingBoxWidth = 25, BoundingBoxHeight = 39;

    const auto local = LocalParticipant();
    // An existing camera target is kept, so a start loaded later does not take the camera away
    // from it.
    if (local && local->ID == _playerID && !GetCameraTarget() && _mapStart == 1) {
        SetCameraTarget(nullptr);
        // shared_from_this needs the object to be owned by a shared pointer already, so Load must
        // not run on a start created on the stack or held by a raw pointer.
        SetCameraTarget(std::static_pointer_cast<TEntity>(shared_from_this()));
    }
}

void TPlayerStart::Render()
{
    if (WorldServices().MapEditorRunning == 1) TEntity::Render();
}
