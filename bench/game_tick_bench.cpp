// Host cost per tick of the in-game state: the tick itself (world, scripts, game mode, rules),
// the short game-state block a snapshot carries for each of 4 participants, and the full block
// of packet 18, with the shipped start map and objective game mode, 4 avatars and 400
// networked objects. Prints mean and 99th percentile in microseconds, the block sizes and where
// the tick's time goes, and last the mean tick in milliseconds.
#include "bench_phases.h"
#include "engine/app_args.h"
#include "engine/core/game_engine.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/ini_classes.h"
#include "engine/pak_stream_factory.h"
#include "game/game_classes.h"
#include "game/game_mode.h"
#include "game/game_state.h"
#include "game/gameplay_wiring.h"
#include "game/interactive_entity.h"
#include "game/player.h"
#include "game/host_role.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/network_entity_snapshot.h"
#include "platform/clock.h"
#include "platform/stream.h"
#include "script/natives/native_game_state.h"
#include "script/natives/native_session_services.h"
#include "net/session_wiring.h"
#include "script/natives/script_natives.h"
#include "world/entity_lists.h"
#include "world/objects/world_object_classes.h"
#include "world/world_classes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

namespace {

constexpr int PARTICIPANTS = 4;
constexpr int OBJECTS = 400;
constexpr int TICKS = 3000, PHASE_TICKS = 500;

// Game time in milliseconds, moved on by hand 16 at a time. The simulation therefore sees the same
// time steps however fast the machine is, while the measurements use steady_clock.
int64_t benchClock = 1000000;

// Collects one sample per tick in microseconds. Print sorts the samples in place, so their order
// in time is gone afterwards; Mean does not depend on the order.
struct TFigures {
    std::vector<double> Micros;
    void Add(std::chrono::steady_clock::duration d)
    {
        Micros.push_back(std::chrono::duration<double, std::micro>(d).count());
    }
    double Mean() const
    {
        double sum = 0;
        for (double m : Micros) sum += m;
        return sum / static_cast<double>(Micros.size());
    }
    void Print(const char* what)
    {
        std::sort(Micros.begin(), Micros.end());
        // Takes the sample at the rounded-down rank: with 3000 samples, 2999 * 0.99 = 2969.01
        // picks index 2969, leaving 30 larger or equal ones behind it. At least one sample must
        // have been added, as size() - 1 is unsigned.
        const double p99 = Micros[static_cast<std::size_t>(static_cast<double>(Micros.size() - 1) * 0.99)];
        std::printf("%-34s mean %8.2f us   p99 %8.2f us\n", what, Mean(), p99);
    }
};

// Builds the host in dependency order: classes, pak streams and script natives first, then the
// service wiring, then the engine, the state and its map, and last the players and objects that
// populate the map.
void SetUpHost()
{
    RegisterIniClasses();
    RegisterGraphicsClasses();
    RegisterWorldClasses();
    RegisterWorldObjectClasses();
    RegisterNetworkClasses();
    RegisterGameClasses();
    InstallPakStreamFactory();
    RegisterScriptNatives();
    WireGameplayServices();
    NativeGameState().InGame = InGameState;
    // Installed before the engine and state are created, so times they take from this clock source
    // and those of later ticks lie on one time line.
    SetClockSource([] { return benchClock; });
    CurrentNetwork().SetIsServer(1);

    WireSessionServices();

    GameEngine = std::make_shared<TGameEngine>();
    auto state = std::make_shared<TGameState>();
    state->Activate();
    state->LoadMap("pak::Bin\\Maps\\start.map");
    for (int id = 0; id < PARTICIPANTS; ++id) {
        auto participant = TNetworkClient::Create();
        participant->_id = id;
        auto player = NewEntity<TPlayer>();
        player->_clientID = id;
        // Players stand at x = 48, 68, 88 and 108. With boxes 16 wide and a step of 20, neighbours
        // are 4 apart and do not overlap each other.
        player->X = 48.0f + 20.0f * static_cast<float>(id);
        player->Y = 96;
        player->CollisionBoxWidth = player->CollisionBoxHeight = 16;
        PlayerList.AddLast(player);
        participant->_player = player;
        participant->_hasSpawned = 1;
    }
    for (int i = 0; i < OBJECTS; ++i) {
        auto object = NewEntity<TInteractiveEntity>();
        // Lays the objects out 30 to a row on a 16-pixel grid, so their boxes touch without
        // overlapping. Object 399 lands in column 9 of row 13, at x = 144, y = 208. The row at y =
        // 96 is also where the players stand.
        object->X = static_cast<float>(16 * (i % 30));
        object->Y = static_cast<float>(16 * (i / 30));
        object->CollisionBoxWidth = object->CollisionBoxHeight = 16;
        object->GenerateDynamicID();
    }
}

// Serialises the state into a fresh memory stream just to learn its length. Called after the timed
// ticks, so the printed sizes describe the state at that point, not an average.
int64_t BlockSize(TGameState& state, int full)
{
    TBankStream stream(std::make_shared<TBank>());
    state.SaveState(stream, full, 0);
    return stream.Size();
}

}  // namespace

int main()
{
    // Kept so the working directory can be put back at the end; the content is loaded with the
    // content folder as the current one.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(DROVASK_CONTENT_DIR);
    ProgramFolder() = DROVASK_CONTENT_DIR;
    SetUpHost();
    TGameState& state = *CurrentGameState();
    // A state without a running game mode script would still tick, only more cheaply, and the
    // figures would not describe a real game. The run stops instead.
    if (!state._gameMode || !state._gameMode->_scriptThread) {
        std::fprintf(stderr, "the objective game mode did not load\n");
        return 1;
    }
    // The first tick loads what the players show once; it is told apart from the ticks after.
    benchClock += 16;
    const auto firstStart = std::chrono::steady_clock::now();
    state.Update();
    const double firstMillis =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - firstStart).count();
    TFigures tick, tickCpu, shortBlocks, fullBlock;
    for (int i = 0; i < TICKS; ++i) {
        benchClock += 16;
        // The CPU reading is taken just outside the wall-clock one, so it also includes the clock
        // calls and the storing of the wall sample. Wall time well above CPU time points to
        // waiting or to the thread being descheduled.
        const double cpuStart = ThreadCpuMillis();
        auto start = std::chrono::steady_clock::now();
        state.Update();
        tick.Add(std::chrono::steady_clock::now() - start);
        // ThreadCpuMillis gives milliseconds, so the difference is scaled to microseconds and
        // stored directly; Add accepts only a steady_clock duration.
        tickCpu.Micros.push_back((ThreadCpuMillis() - cpuStart) * 1000.0);

        start = std::chrono::steady_clock::now();
        // One sample covers the blocks of all four participants together, including the creation
        // of a new stream for each. Divide the printed figure by 4 for a single block.
        for (int p = 0; p < PARTICIPANTS; ++p) {
            TBankStream stream(std::make_shared<TBank>());
            state.SaveState(stream, 0, 0);
        }
        shortBlocks.Add(std::chrono::steady_clock::now() - start);

        start = std::chrono::steady_clock::now();
        TBankStream stream(std::make_shared<TBank>());
        state.SaveState(stream, 1, 0);
        fullBlock.Add(std::chrono::steady_clock::now() - start);
    }
    std::printf("host tick, %d participants, %zu entities (%d networked objects), %d ticks after a first of %.1f ms\n",
                PARTICIPANTS, EntityList.Count(), OBJECTS, TICKS, firstMillis);
    tick.Print("Update");
    tickCpu.Print("Update, CPU time");
    shortBlocks.Print("short block x 4 participants");
    fullBlock.Print("full block");
    std::printf("short block %lld bytes, full block %lld bytes\n", static_cast<long long>(BlockSize(state, 0)),
                static_cast<long long>(BlockSize(state, 1)));
    // These 500 extra ticks run after the samples are printed and go into none of them. The clock
    // still moves by 16 before each, so the simulation carries on as in the measured loop.
    PrintPhases("phases of Update", [&] {
        for (int i = 0; i < PHASE_TICKS; ++i) {
            benchClock += 16;
            state.Update();
        }
    });
    // Converts the mean from microseconds: 850 us prints as 0.850.
    std::printf("in-game update ms with %d objects: %.3f\n", OBJECTS, tick.Mean() / 1000.0);
    // The state is reached through the engine, so it has to be deactivated before the engine is
    // released.
    GameEngine->_state->Deactivate();
    GameEngine.reset();
    std::filesystem::current_path(previous);
    return 0;
}
