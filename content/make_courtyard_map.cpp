// Writes the courtyard "Bin/Maps/courtyard.map", where the start map's travel trigger leads,
// with the game's own map writer: a walled yard of five layers over the yard tileset (drawn by
// Bin/Graphics/Tilesets/make_tileset.py), with one of each basic map object, and a kerb south
// of the start that players jump down; at the east end of the path across the yard, the way back
// to the start yard.
//   drovask-make-courtyard-map <content folder>
#include "content/gameplay_objects.h"
#include "content/map_building.h"
#include "content/shipped_map_pieces.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/objects/decal.h"
#include "world/objects/light.h"
#include "world/objects/marker.h"
#include "world/objects/move_zone.h"
#include "world/objects/no_weather_zone.h"
#include "world/objects/note.h"
#include "world/objects/parallax_overlay.h"
#include "world/objects/player_start.h"
#include "world/objects/sound_source.h"
#include "world/objects/weather.h"
#include "world/entity.h"
#include "world/shader_fx/reflection_zone.h"
#include "world/shader_fx/shader_fx_classes.h"
#include "world/world_services.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {
using namespace map_building;
constexpr int WIDTH = 24, HEIGHT = 18;

std::shared_ptr<TImage> NamedImage(const char* url)
{
    auto image = std::make_shared<TImage>();
    image->URL = url;
    return image;
}

// One of each basic map object: starts, markers, overlays, notes, decals, sound sources,
// zones, lights and weather.
void PlaceBasicObjects()
{
    PlaceStart(40, 100, 1, 0, 6);

    Place<TMarker>(300, 240, 1, 16, 16)->Name = "yard_gate";

    auto overlay = Place<TParallaxOverlay>(32, 200, 2, 64, 48);
    overlay->Image = NamedImage("pak::Bin\\Graphics\\Objects\\Decal\\Default.ini");
    overlay->_overlayScaleX = overlay->_overlayScaleY = 0.5f;

    Place<TNote>(40, 24, 1, 160, 40)->_text = "Courtyard: a start, a hut with a hum, rain outside and music by the gate.";

    auto decal = Place<TDecal>(120, 60, 1, 16, 16);
    decal->Image = NamedImage("pak::Bin\\Graphics\\Objects\\Decal\\Default.ini");
    decal->_fadeDistanceMin = 64;
    decal->_fadeDistanceMax = 160;

    auto hum = Place<TSoundSource>(280, 80, 1, 16, 16);
    hum->_soundPath = "pak::Bin\\Audio\\SFX\\Objects\\Ambient\\hum.wav";
    hum->_minimumDistance = 32;
    hum->_maximumDistance = 160;

    auto music = Place<TBGMSoundSource>(60, 250, 1, 16, 16);
    music->_soundPath = "pak::Bin\\Audio\\BGM\\bommirific.it";
    music->_minimumDistance = 64;
    music->_maximumDistance = 256;

    Place<TMoveZone>(192, 224, 1, 32, 32);
    Place<TNoWeatherZone>(224, 32, 2, 128, 112);
    Place<TLight>(200, 150, 1, 16, 16);
    Place<TWeather>(0, 0, 2, 256, 224);

    PlaceTravelTrigger("to_start", 336, 144, 1, "start", "Travel Back To The Start Yard");
}
}  // namespace

int main(int argc, char** argv)
{
    const std::string folder = PrepareContentFolder(argc, argv);
    if (folder.empty()) return 2;
    // Written as the editor writes maps: editor-only objects (notes) exist only there.
    WorldServices().MapEditorRunning = 1;
    RegisterShaderEffectClasses();
    TMap map;
    map.Name = "Courtyard";
    map.Author = "Drovask";
    map.Comments = "A walled yard with a hut and a pond, behind the start yard.";
    UseYardTileset(map);

    auto ground = NewLayer(map, WIDTH, HEIGHT);
    for (int x = 0; x < WIDTH; ++x) {
        for (int y = 0; y < HEIGHT; ++y) {
            TMapTile& tile = *ground->TileData.At(x, y);
            bool path = y == HEIGHT / 2 || x == WIDTH / 2;
            bool hutFloor = x >= 15 && x <= 20 && y >= 3 && y <= 7;
            tile.Frame = hutFloor ? FLOOR : path ? DIRT : ((x * 7 + y * 3) % 11 == 0 ? GRASS_TUFT : GRASS);
        }
    }

    auto walls = NewLayer(map, WIDTH, HEIGHT);
    WallAround(*walls, WIDTH, HEIGHT);
    for (int x = 14; x <= 21; ++x) {
        if (x != 17) Wall(*walls->TileData.At(x, 2), WALL);
        Wall(*walls->TileData.At(x, 8), WALL);
    }
    for (int y = 2; y <= 8; ++y) {
        Wall(*walls->TileData.At(14, y), WALL);
        Wall(*walls->TileData.At(21, y), WALL);
    }
    Wall(*walls->TileData.At(5, 4), CRATE);
    Wall(*walls->TileData.At(6, 4), CRATE);
    Wall(*walls->TileData.At(5, 13), CRATE);
    LedgeRow(*walls, 11, 1, 5);

    for (int i = 0; i < 3; ++i) NewLayer(map, WIDTH, HEIGHT);
    map.OnGet_Size();
    PlaceBasicObjects();

    // A pond of water in the yard's south-west that mirrors what stands above it.
    auto pond = NewEntity<TReflectionZone>();
    pond->Name = "Pond";
    pond->X = 7 * 16;
    pond->Y = 12 * 16;
    pond->BoundingBoxWidth = pond->CollisionBoxWidth = 4 * 16;
    pond->BoundingBoxHeight = pond->CollisionBoxHeight = 3 * 16;

    return SaveAndRelease(map, folder, "courtyard.map");
}
