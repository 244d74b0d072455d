// Times the map editor's flood fill over a 1024 x 1024 layer, the snapshot a selection drag
// takes of five such layers, and the first steps of dragging a 64 x 64 selection and the
// whole map by one tile, in milliseconds: each runs inside one tick of the editor's 60 Hz
// timer, so a drag start must not stall it.
#include "engine/graphics/image.h"
#include "tools/editor/editor_session.h"
#include "world/map.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int SIDE = 1024, ROUNDS = 5;

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::shared_ptr<TMap> BigMap()
{
    auto map = std::make_shared<TMap>();
    auto tileset = std::make_shared<TImage>();
    tileset->Width = tileset->Height = 16;
    tileset->FullWidth = 64;
    tileset->FullHeight = 32;
    tileset->FrameCount = 8;
    map->Tileset = tileset;
    for (int i = 0; i < EDITOR_LAYER_COUNT; ++i) {
        auto layer = std::make_shared<TMapLayer>();
        layer->Resize(SIDE, SIDE);
        map->AddLayer(layer);
    }
    return map;
}

}  // namespace

int main()
{
    std::shared_ptr<TMap> map = BigMap();
    TEditorSession session(map, "");
    double fillBest = 1e9, snapshotBest = 1e9, smallDragBest = 1e9, wholeDragBest = 1e9;
    for (int round = 0; round < ROUNDS; ++round) {
        // Every round fills the whole layer: it starts blank again.
        for (const auto& tile : map->Layer(0)->TileData.Tiles()) tile->Frame = -1;
        auto start = std::chrono::steady_clock::now();
        session.FillRect(0, SIDE / 2, SIDE / 2, 0, 0, 1, 1);
        fillBest = std::min(fillBest, MillisecondsSince(start));

        start = std::chrono::steady_clock::now();
        session.TakeShiftSnapshot(10, 10, 64, 64);
        snapshotBest = std::min(snapshotBest, MillisecondsSince(start));
        start = std::chrono::steady_clock::now();
        session.ShiftMapRect(0, 10, 10, 64, 64, 1, 0);
        smallDragBest = std::min(smallDragBest, MillisecondsSince(start));

        session.TakeShiftSnapshot(0, 0, SIDE, SIDE - 1);
        start = std::chrono::steady_clock::now();
        session.ShiftMapRect(0, 0, 0, SIDE, SIDE - 1, 0, 1);
        wholeDragBest = std::min(wholeDragBest, MillisecondsSince(start));
    }
    std::printf("FillRect over a %d x %d layer: %.1f ms (best of %d)\n", SIDE, SIDE, fillBest, ROUNDS);
    std::printf("TakeShiftSnapshot of %d layers of %d x %d: %.1f ms (best of %d)\n", EDITOR_LAYER_COUNT, SIDE, SIDE,
                snapshotBest, ROUNDS);
    std::printf("ShiftMapRect of a 64 x 64 selection by one tile: %.2f ms (best of %d)\n", smallDragBest, ROUNDS);
    std::printf("ShiftMapRect of the whole %d x %d map by one tile, first step: %.1f ms (best of %d)\n", SIDE, SIDE,
                wholeDragBest, ROUNDS);
    std::printf("one tick at 60 Hz: %.1f ms\n", 1000.0 / 60.0);
    return 0;
}
