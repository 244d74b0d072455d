/*
 * Sets up two kinds of map marker through one shared helper, so they differ only in the image they
 * pass in. The work is done at construction.
 */
#include "game/zombies/zombie_markers.h"

#include "engine/graphics/image.h"
#include "world/objects/class_image.h"
#include "world/world_services.h"

namespace {

// Hidden and disabled outside the editor; the image's size is the collision box.
void MakeSpawnMarker(TEntity& marker, const std::string& imagePath)
{
    marker.Image = ClassImage(imagePath);
    // Without an image the collision box keeps the size it had before.
    if (marker.Image) {
        marker.CollisionBoxWidth = marker.Image->Width;
        marker.CollisionBoxHeight = marker.Image->Height;
    }
    marker.ZoneSeperator = 0;
    marker.BlockZombieSpawns = 0;
    // Set for both markers, so a ground spawn point carries the fodder block too.
    marker.BlockFodderSpawns = 1;
    marker.Enabled = 0;
    if (WorldServices().MapEditorRunning != 1) marker.Visible = 0;
}

}  // namespace

TGroundZombieSpawnPoint::TGroundZombieSpawnPoint()
{
    MakeSpawnMarker(*this, "pak::Bin\\Graphics\\Objects\\Zombie Zone\\default.ini");
}

TNoFodderZombieZone::TNoFodderZombieZone()
{
    MakeSpawnMarker(*this, "pak::Bin\\Graphics\\Objects\\Zombie Zone\\NoFodderZombieZone.ini");
}
