// Rectangle and line-of-sight queries per second on a 256 x 256 map with 2,000 solid
// entities, and the time of one map update of those entities; prints the figures.
#include "engine/graphics/image.h"
#include "platform/graphics/pixmap.h"
#include "platform/random.h"
#include "world/collision_layer.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/map_functions.h"

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// SIDE counts tiles: at 16 pixels each the map is 256 * 16 = 4096 pixels wide and high. QUERIES
// applies to each kind of query separately.
constexpr int SIDE = 256, ENTITIES = 2000, QUERIES = 20000, UPDATES = 50;

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A 16-pixel tileset of two frames: solid, and a round rock that needs its pixel mask.
std::shared_ptr<TImage> Tileset()
{
    auto picture = TPlatformImage::Create(16, 16, 2, 0);
    auto solid = TPixmap::Create(16, 16), rock = TPixmap::Create(16, 16);
    solid->Clear(0xFFFFFFFFu);
    rock->Clear(0);
    // The strict test keeps offsets up to 6 from the centre (8, 8): row 8 is filled from x = 2 to
    // 14, while x = 1 gives 49 and stays 0 like the corners.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x - 8) * (x - 8) + (y - 8) * (y - 8) < 49) rock->WritePixel(x, y, 0xFF808080u);
    picture->SetFrame(0, solid);
    picture->SetFrame(1, rock);
    auto image = std::make_shared<TImage>();
    image->_image = picture;
    image->Width = image->Height = 16;
    image->FrameCount = 2;
    return image;
}

}  // namespace

int main()
{
    auto map = std::make_shared<TMap>();
    map->Tileset = Tileset();
    auto layer = std::make_shared<TMapLayer>();
    map->AddLayer(layer);
    layer->Resize(SIDE, SIDE);
    // Marks every eleventh tile of a row: X = 0, 11, 22 in row 0 and X = 9, 20, 31 in row 1. The
    // step is odd, so X % 2 alternates solid and rock along the row.
    for (const auto& tile : layer->TileData.Tiles())
        if ((tile->X * 7 + tile->Y * 3) % 11 == 0) {
            tile->CollisionFrame = tile->X % 2;
            tile->CollisionMode = 0;
        }
    for (int i = 0; i < ENTITIES; ++i) {
        auto entity = NewEntity<TEntity>();
        // The largest position is 4080, so a 12-pixel span from there ends at 4092, still inside
        // the 4096-pixel map.
        entity->X = static_cast<float>(Rand(0, SIDE * 16 - 16));
        entity->Y = static_cast<float>(Rand(0, SIDE * 16 - 16));
        entity->CollisionBoxWidth = entity->CollisionBoxHeight = 12;
        entity->Collision = 1;
        entity->IsSolid = 1;
        entity->PathBlocker = 1;
    }
    CurrentMap = map;

    auto start = std::chrono::steady_clock::now();
    std::size_t hits = 0;
    // The measured time includes the two Rand calls of each query. Printing the summed hits keeps
    // the results in use.
    for (int i = 0; i < QUERIES; ++i)
        hits += map->RectCollide(static_cast<float>(Rand(0, SIDE * 16)), static_cast<float>(Rand(0, SIDE * 16)), 12,
                                 12, 0, 0, 0)
                    .size();
    const double rectSeconds = SecondsSince(start);

    auto viewer = EntityList.First();
    start = std::chrono::steady_clock::now();
    int clear = 0;
    // Lines start on the map but may end off it: x = 100 with an offset of -320 ends at -220.
    for (int i = 0; i < QUERIES; ++i) {
        const float x = static_cast<float>(Rand(0, SIDE * 16)), y = static_cast<float>(Rand(0, SIDE * 16));
        clear += viewer->InLineOfSight(x, y, x + static_cast<float>(Rand(-320, 320)),
                                       y + static_cast<float>(Rand(-240, 240)), {0}, 0);
    }
    const double sightSeconds = SecondsSince(start);

    start = std::chrono::steady_clock::now();
    for (int i = 0; i < UPDATES; ++i) map->Update();
    const double updateSeconds = SecondsSince(start) / UPDATES;

    std::printf("rectangle queries: %.0f per second (%zu owners hit)\n", QUERIES / rectSeconds, hits);
    std::printf("line-of-sight queries: %.0f per second (%d clear)\n", QUERIES / sightSeconds, clear);
    std::printf("map update of %d entities: %.3f ms\n", ENTITIES, updateSeconds * 1000.0);
    // Walks a vector rather than the list itself, so a Dispose that unlinks its entity cannot
    // upset the loop.
    for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    layer->Dispose();
    return 0;
}
