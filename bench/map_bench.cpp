// Saves and loads a 256 x 256 map of 5 layers with 5,000 entities and prints the times and
// the file size.
#include "platform/filesystem.h"
#include "platform/reflection.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/world_classes.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {
// Adds two fields to those of TEntity. Main registers the type and both fields by name before the
// first save, so reflection knows them in both directions.
class TBenchMarker : public TEntity {
public:
    int32_t EditorEnabled = 1;
    std::string EditorName = "Bench Marker";
};

constexpr int SIDE = 256, LAYERS = 5, ENTITIES = 5000, ROUNDS = 5;

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The content follows from the indices alone, so each run saves the same map. The entities are not
// handed to the map: they are reached through the global EntityList.
void BuildMap(TMap& map)
{
    for (int l = 0; l < LAYERS; ++l) {
        auto layer = std::make_shared<TMapLayer>();
        map.AddLayer(layer);
        layer->Resize(SIDE, SIDE);
        for (const auto& tile : layer->TileData.Tiles()) {
            // Gives frames 0 to 15 that change from tile to tile: tile (3, 2) on layer 1 gets (21
            // + 26 + 1) % 16 = 0.
            tile->Frame = (tile->X * 7 + tile->Y * 13 + l) % 16;
            // Marks diagonals nine tiles apart, about one tile in nine, for example (0, 0) and (4,
            // 5).
            if ((tile->X + tile->Y) % 9 == 0) {
                tile->CollisionFrame = 15;
                tile->CollisionMode = 0;
            }
        }
    }
    for (int i = 0; i < ENTITIES; ++i) {
        auto entity = NewEntity<TBenchMarker>();
        entity->Name = "marker" + std::to_string(i);
        // Places one entity per tile, row by row: number 300 goes to column 44 of row 1, at x =
        // 704, y = 16. The 5000 entities fill 19 rows and 136 tiles of the next.
        entity->X = static_cast<float>(i % SIDE) * 16;
        entity->Y = static_cast<float>(i / SIDE) * 16;
        entity->LayerIndex = i % LAYERS;
        entity->CollisionBoxWidth = entity->CollisionBoxHeight = 16;
        entity->BoundingBoxWidth = entity->BoundingBoxHeight = 16;
    }
}

void DisposeEntities()
{
    // Walks the result of ToVector rather than the list itself, so entities can leave the list
    // while they are disposed.
    for (const auto& entity : EntityList.ToVector()) entity->Dispose();
}
}  // namespace

int main()
{
    RegisterWorldClasses();
    RegisterType<TBenchMarker, TEntity>("TBenchMarker")
        .Field("EditorEnabled", &TBenchMarker::EditorEnabled)
        .Field("EditorName", &TBenchMarker::EditorName);
    std::string path = "map_bench.map";

    TMap map;
    BuildMap(map);
    double saveTotal = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        auto start = std::chrono::steady_clock::now();
        // Each round writes the same path, so one file is left for the load rounds.
        if (!map.Save(path)) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            return 1;
        }
        saveTotal += MillisecondsSince(start);
    }
    // The entities used for saving must be gone before loading starts, or the count check below
    // would see them on top of the loaded ones.
    map.Dispose();
    DisposeEntities();

    double loadTotal = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        TMap loaded;
        auto start = std::chrono::steady_clock::now();
        if (!loaded.Load(path)) {
            std::fprintf(stderr, "could not read %s\n", path.c_str());
            return 1;
        }
        loadTotal += MillisecondsSince(start);
        // Checked outside the timed span. It catches a load that dropped entities as well as
        // leftovers from the round before, either of which would make the times meaningless.
        if (EntityList.Count() != ENTITIES) {
            std::fprintf(stderr, "loaded %zu entities\n", EntityList.Count());
            return 1;
        }
        loaded.Dispose();
        DisposeEntities();
    }

    std::printf("map %d x %d, %d layers, %d entities\n", SIDE, SIDE, LAYERS, ENTITIES);
    // The size has to be read before the file is deleted below.
    std::printf("file size: %lld bytes\n", static_cast<long long>(FileSize(path)));
    std::printf("save: %.1f ms (mean of %d)\n", saveTotal / ROUNDS, ROUNDS);
    std::printf("load: %.1f ms (mean of %d)\n", loadTotal / ROUNDS, ROUNDS);
    DeleteFile(path);
    return 0;
}
