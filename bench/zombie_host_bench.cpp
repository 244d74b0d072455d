// Host cost of zombies per tick: a generated 128 x 128 map whose rows of walls (each with one
// gap) make zombies search paths to the players behind them, four avatars walking fixed loops,
// spawning off, and 50, 100, 200 and 400 zombies. Prints per count the mean and p99 ms per
// tick over 1000 ticks, the microseconds per zombie, the share of the time spent in path
// searches (as the world counts it, in whole milliseconds per search) and the searches per
// tick, the same in CPU time of the thread, and after each count the phases of 200 more ticks;
// the last line is the figure at 200 zombies. Counts given as arguments replace the four.
#include "bench_phases.h"
#include "engine/core/game_engine.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/graphics/image.h"
#include "engine/app_args.h"
#include "engine/ini_classes.h"
#include "engine/pak_stream_factory.h"
#include "game/game_classes.h"
#include "game/game_state.h"
#include "game/gameplay_wiring.h"
#include "game/player.h"
#include "game/zombies/zombie.h"
#include "game/zombies/zombie_lists.h"
#include "net/network.h"
#include "net/network_entity_snapshot.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/map_functions.h"
#include "world/map_layer.h"
#include "world/map_markers.h"
#include "world/map_tile.h"
#include "world/objects/world_object_classes.h"
#include "world/path_statistics.h"
#include "world/world_classes.h"
#include "world/world_services.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

constexpr int SIZE = 128, TILE = 16, LAYER = 2, AVATARS = 4, TICKS = 1000, PHASE_TICKS = 200;
// Frames of the shipped yard tileset: a wall, and the frame whose pixels are all solid.
constexpr int WALL_FRAME = 8, SOLID_FRAME = 15;
constexpr int COUNTS[] = {50, 100, 200, 400};

// The game clock: a fixed step per tick, plus the real time spent inside the tick, so that
// path searches see their time limit and their time is counted.
int64_t benchClock = 1000000;
std::chrono::steady_clock::time_point tickStart = std::chrono::steady_clock::now();

int64_t GameClock()
{
    const auto inTick = std::chrono::steady_clock::now() - tickStart;
    return benchClock + std::chrono::duration_cast<std::chrono::milliseconds>(inTick).count();
}

// Every eighth row is a wall with one gap, at a different column each time.
std::shared_ptr<TMap> WalledMap()
{
    auto map = std::make_shared<TMap>();
    map->Tileset = LoadINIImage("pak::Bin\\Config\\Tilesets\\yard.ini");
    if (!map->Tileset) return nullptr;
    for (int i = 0; i <= LAYER; ++i) {
        auto layer = std::make_shared<TMapLayer>();
        map->AddLayer(layer);
        layer->Resize(SIZE, SIZE);
    }
    TMapLayer& walls = *map->Layers[LAYER];
    for (int row = 8; row < SIZE; row += 8) {
        const int gap = (row * 37) % (SIZE - 4) + 2;
        for (int column = 0; column < SIZE; ++column) {
            if (std::abs(column - gap) <= 1) continue;
            TMapTile& tile = *walls.Tile(column, row);
            tile.Frame = WALL_FRAME;
            tile.CollisionFrame = SOLID_FRAME;
            tile.CollisionMode = 0;
        }
    }
    map->OnGet_Size();
    // Paths are searched inside areas only: the whole map is one.
    auto marker = NewEntity<TInsideMapMarker>();
    marker->LayerIndex = LAYER;
    marker->X = marker->Y = 4 * TILE;
    map->CalculateAreas();
    map->SpawnZombies = map->SpawnFodderZombies = map->SpawnGroundZombies = 0;
    return map;
}

bool SetUp()
{
    std::filesystem::current_path(DROVASK_CONTENT_DIR);
    ProgramFolder() = DROVASK_CONTENT_DIR;
    InstallPakStreamFactory();
    RegisterIniClasses();
    RegisterGraphicsClasses();
    RegisterWorldClasses();
    RegisterWorldObjectClasses();
    RegisterNetworkClasses();
    RegisterGameClasses();
    WireGameplayServices();
    SetClockSource(GameClock);
    CurrentNetwork().SetIsServer(1);
    WorldServices().ServerFlag = 1;  // the host searches paths and moves entities
    GameEngine = std::make_shared<TGameEngine>();
    auto state = std::make_shared<TGameState>();
    state->Activate();
    state->_map = WalledMap();
    SetCurrentMap(state->_map);
    return state->_map != nullptr;
}

std::vector<Ref<TPlayer>> Avatars()
{
    std::vector<Ref<TPlayer>> avatars;
    for (int id = 0; id < AVATARS; ++id) {
        auto player = NewEntity<TPlayer>();
        player->_clientID = id;
        player->LayerIndex = LAYER;
        player->CollisionBoxWidth = player->CollisionBoxHeight = 12;
        PlayerList.AddLast(player);
        avatars.push_back(player);
    }
    return avatars;
}

// Each avatar walks its own square loop in a quarter of the map.
void Walk(const std::vector<Ref<TPlayer>>& avatars, int tick)
{
    for (int id = 0; id < AVATARS; ++id) {
        const float cx = static_cast<float>((id % 2) * SIZE * TILE / 2 + SIZE * TILE / 4);
        const float cy = static_cast<float>((id / 2) * SIZE * TILE / 2 + SIZE * TILE / 4);
        const float a = static_cast<float>(tick + id * 250) * 0.004f;
        avatars[static_cast<std::size_t>(id)]->X = cx + std::cos(a) * 300.0f;
        avatars[static_cast<std::size_t>(id)]->Y = cy + std::sin(a) * 300.0f;
    }
}

void SeedZombies(int count)
{
    SeedRnd(count);
    for (int i = 0; i < count; ++i) {
        auto zombie = NewZombie<TZombie>();
        zombie->LayerIndex = LAYER;
        // No barricades on the map: no zombie leaves for being off screen.
        zombie->_hasBrokenBarricade = 0;
        // Rows between the walls, spread over the whole map.
        zombie->X = static_cast<float>(Rand(2, SIZE - 3) * TILE);
        zombie->Y = static_cast<float>((Rand(0, SIZE / 8 - 1) * 8 + 4) * TILE);
    }
}

struct TTickFigures {
    std::vector<double> Wall, Cpu;
    int64_t Searches = 0;
};

void RunTicks(TGameState& state, const std::vector<Ref<TPlayer>>& avatars, int ticks, TTickFigures& figures)
{
    static int tick = 0;
    for (int i = 0; i < ticks; ++i, ++tick) {
        benchClock += 16;
        Walk(avatars, tick);
        const double cpuStart = ThreadCpuMillis();
        tickStart = std::chrono::steady_clock::now();
        state.Update();
        figures.Wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tickStart).count());
        figures.Cpu.push_back(ThreadCpuMillis() - cpuStart);
        benchClock = GameClock();
        figures.Searches += PathSearchCount + PathSearchFailures;
        ClearFramePathStatistics();
    }
}

// Mean and 99th percentile.
std::pair<double, double> MeanAndP99(std::vector<double> millis)
{
    double sum = 0;
    for (double m : millis) sum += m;
    std::sort(millis.begin(), millis.end());
    return {sum / static_cast<double>(millis.size()),
            millis[static_cast<std::size_t>(static_cast<double>(millis.size() - 1) * 0.99)]};
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts(std::begin(COUNTS), std::end(COUNTS));
    if (argc > 1) counts.clear();
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (!SetUp()) {
        std::fprintf(stderr, "the yard tileset did not load\n");
        return 1;
    }
    TGameState& state = *CurrentGameState();
    const auto avatars = Avatars();
    double at200 = 0;
    std::printf("%6s %10s %10s %10s %10s %12s %12s %14s\n", "zombies", "mean ms", "p99 ms", "cpu ms", "cpu p99",
                "us/zombie", "path share", "searches/tick");
    for (const int count : counts) {
        for (const auto& zombie : ZombieList.ToVector()) DisposeQuietly(zombie);
        ForgetZombies();
        SeedZombies(count);
        const int64_t pathBefore = TotalPathSearchTime;
        TTickFigures figures;
        RunTicks(state, avatars, TICKS, figures);
        const auto [mean, p99] = MeanAndP99(figures.Wall);
        const auto [cpuMean, cpuP99] = MeanAndP99(figures.Cpu);
        const double share = mean > 0 ? static_cast<double>(TotalPathSearchTime - pathBefore) / (mean * TICKS) : 0;
        std::printf("%6d %10.3f %10.3f %10.3f %10.3f %12.2f %11.1f%% %14.2f\n", count, mean, p99, cpuMean, cpuP99,
                    mean * 1000.0 / count, share * 100.0, static_cast<double>(figures.Searches) / TICKS);
        const std::string label = "  phases at " + std::to_string(count);
        PrintPhases(label.c_str(), [&] {
            TTickFigures more;
            RunTicks(state, avatars, PHASE_TICKS, more);
        });
        if (count == 200) at200 = mean;
    }
    std::printf("zombie host tick ms at 200: %.3f\n", at200);
    GameEngine->_state->Deactivate();
    GameEngine.reset();
    return 0;
}
