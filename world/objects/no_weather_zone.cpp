/*
 * Sets up a non-solid entity of 256 by 224 on layer 2; its image is loaded only if the map editor
 * is already running at construction, because Render draws nothing otherwise.
 */
#include "world/objects/no_weather_zone.h"

#include "world/objects/class_image.h"
#include "world/world_services.h"

TNoWeatherZone::TNoWeatherZone()
{
    LayerIndex = 2;
    IsSolid = 0;
    CollisionBoxWidth = BoundingBoxWidth = 256;
    CollisionBoxHeight = BoundingBoxHeight = 224;
    ZoneSeperator = 0;
    if (WorldServices().MapEditorRunning == 1) Image = ClassImage("pak::Bin\\Graphics\\Objects\\Weather\\nozone.ini");
}

void TNoWeatherZone::Render()
{
    if (WorldServices().MapEditorRunning == 1) TEntity::Render();
}
