/*
 * Tells the reflection registry which fields of the area markers and the frame-time rows can be
 * reached by name.
 */
#include "world/area_classes.h"

#include "platform/reflection.h"
#include "world/entity_frame_time.h"
#include "world/map_markers.h"

void RegisterAreaClasses()
{
    // The string is the name under which map files refer to the class, so it has to stay as it is
    // even if the C++ type is renamed.
    RegisterType<TInsideMapMarker, TEntity>("TInsideMapMarker")
        .Field("EditorEnabled", &TInsideMapMarker::EditorEnabled)
        .Field("EditorName", &TInsideMapMarker::EditorName)
        .Field("AreaColorRed", &TInsideMapMarker::AreaColorRed)
        .Field("AreaColorGreen", &TInsideMapMarker::AreaColorGreen)
        .Field("AreaColorBlue", &TInsideMapMarker::AreaColorBlue)
        .Field("ZoneActive", &TInsideMapMarker::ZoneActive);
    RegisterType<TOutsideMapMarker, TEntity>("TOutsideMapMarker")
        .Field("EditorEnabled", &TOutsideMapMarker::EditorEnabled)
        .Field("EditorName", &TOutsideMapMarker::EditorName);
    // Registered without a base type, whereas the two markers name TEntity as theirs.
    RegisterType<TEntityFrameTime>("TEntityFrameTime")
        .Field("RenderTime", &TEntityFrameTime::RenderTime)
        .Field("UpdateTime", &TEntityFrameTime::UpdateTime)
        .Field("RenderInstances", &TEntityFrameTime::RenderInstances)
        .Field("UpdateInstances", &TEntityFrameTime::UpdateInstances);
}
