/*
 * Sets up the two editor markers: each class loads its picture once, takes its collision box from
 * it and, outside the map editor, is hidden and disabled so that the map's update and render
 * passes skip it.
 */
#include "world/map_markers.h"

#include "engine/graphics/image.h"
#include "world/world_services.h"

#include <memory>

namespace {
// One image per class, loaded on the first construction, for the editor's view.
const std::shared_ptr<TImage>& ClassImage(const char* path, std::shared_ptr<TImage>& image, bool& loaded)
{
    if (!loaded) {
        // Set before the load, so a picture that can't be loaded is not tried again for every new
        // marker.
        loaded = true;
        image = LoadINIImage(path);
    }
    return image;
}

void SetUpMarker(TEntity& marker, const std::shared_ptr<TImage>& image)
{
    marker.ZoneSeperator = 0;
    marker.Image = image;
    // Without a picture the marker keeps the box size it already had.
    if (image) {
        marker.CollisionBoxWidth = image->Width;
        marker.CollisionBoxHeight = image->Height;
    }
    if (WorldServices().MapEditorRunning != 1) {
        marker.Visible = 0;
        marker.Enabled = 0;
    }
}
}  // namespace

TInsideMapMarker::TInsideMapMarker()
{
    static std::shared_ptr<TImage> image;
    static bool loaded = false;
    SetUpMarker(*this, ClassImage("pak::Bin\\Graphics\\Objects\\Decal\\InsideMapMarker.ini", image, loaded));
}

TOutsideMapMarker::TOutsideMapMarker()
{
    static std::shared_ptr<TImage> image;
    static bool loaded = false;
    SetUpMarker(*this, ClassImage("pak::Bin\\Graphics\\Objects\\Decal\\OutsideMapMarker.ini", image, loaded));
}
