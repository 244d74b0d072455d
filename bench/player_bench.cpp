// The players' cost on the host: the in-game tick with 4 avatars walking back and forth and
// firing the shipped pistol on the start map (mean and 99th percentile in microseconds), and
// the player events a host takes in per second from a client over loopback ENet (each checked
// against the send-authority table and applied).
#include "engine/app_args.h"
#include "engine/core/game_engine.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/ini_classes.h"
#include "engine/pak_stream_factory.h"
#include "game/game_classes.h"
#include "game/game_state.h"
#include "game/gameplay_wiring.h"
#include "game/player.h"
#include "net/network.h"
#include "net/network_client.h"
#include "platform/clock.h"
#include "script/natives/native_game_state.h"
#include "script/natives/script_natives.h"
#include "net/session_wiring.h"
#include "support/net_machines.h"
#include "world/entity_lists.h"
#include "world/objects/world_object_classes.h"
#include "world/weapons/weapon_classes.h"
#include "world/weapons/weapon.h"
#include "world/weapons/weapon_lists.h"
#include "world/world_classes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// Runs two measurements one after the other in the same process, on shared global state: the
// entity and player lists, the current network, GameEngine and the clock source. The first drives
// a game state directly, with a clock moved by hand and no connection. It then empties the lists
// and drops that clock, so that the second can start its loopback session without the first one's
// players. Class registration and the weapon definitions come before both.
constexpr int PARTICIPANTS = 4;
constexpr int TICKS = 3000;
constexpr int EVENTS = 20000;
// Damage that float armour counts exactly, so the armour left tells how many events applied.
constexpr float EVENT_DAMAGE = 1.0f / 1024.0f;

// Milliseconds handed out as the game's clock during the host tick. It moves only when the loop
// adds to it, so game time per tick does not depend on how fast the machine runs.
int64_t playerBenchClock = 1000000;

// Takes the samples by value because it sorts them. The 99th percentile is the sample at 99% of
// the last index, rounded down: with 3000 samples, 2999 * 0.99 gives index 2969. There must be at
// least one sample.
void PrintMicros(const char* what, std::vector<double> micros)
{
    std::sort(micros.begin(), micros.end());
    double sum = 0;
    for (double m : micros) sum += m;
    const double p99 = micros[static_cast<std::size_t>(static_cast<double>(micros.size() - 1) * 0.99)];
    std::printf("%-40s mean %8.2f us   p99 %8.2f us\n", what, sum / static_cast<double>(micros.size()), p99);
}

void SetUpClasses()
{
    RegisterIniClasses();
    RegisterGraphicsClasses();
    RegisterWorldClasses();
    RegisterWeaponClass();
    RegisterWeaponClasses();
    RegisterWorldObjectClasses();
    RegisterNetworkClasses();
    RegisterGameClasses();
    InstallPakStreamFactory();
    RegisterScriptNatives();
    WireSessionServices();
    WireGameplayServices();
    NativeGameState().InGame = InGameState;
}

// Plays the host without a session: the participants are put straight into ClientList, each with
// its own avatar, and the loop sets the key flags that input would set. The avatars stand 96
// pixels apart, at X 64, 160, 256 and 352.
void MeasureHostTick()
{
    SetClockSource([] { return playerBenchClock; });
    CurrentNetwork().SetIsServer(1);
    GameEngine = std::make_shared<TGameEngine>();
    auto state = std::make_shared<TGameState>();
    state->Activate();
    state->LoadMap("pak::Bin\\Maps\\start.map");
    std::vector<Ref<TPlayer>> players;
    for (int id = 0; id < PARTICIPANTS; ++id) {
        auto participant = TNetworkClient::Create();
        participant->_id = id;
        CurrentNetwork().ClientList.AddLast(participant);
        auto player = NewEntity<TPlayer>();
        player->_clientID = id;
        player->LayerIndex = 1;
        player->X = 64.0f + 96.0f * static_cast<float>(id);
        player->Y = 200;
        player->Initialize();
        participant->_player = player;
        participant->_hasSpawned = 1;
        players.push_back(player);
    }
    std::vector<double> micros;
    for (int tick = 0; tick < TICKS; ++tick) {
        playerBenchClock += 16;
        for (const auto& player : players) {
            // Direction changes every 60 ticks, 960 ms of game time: right in ticks 0-59, left in
            // 60-119. Exactly one of the two flags is set.
            const bool right = (tick / 60) % 2 == 0;
            player->_rightDown = right ? 1 : 0;
            player->_leftDown = right ? 0 : 1;
            // A shot is asked for every 30 ticks, 100 times per player over the run. The flag is
            // cleared first so that the call does not see the state left by the previous shot.
            if (tick % 30 == 0) {
                player->_firingLastFrame = 0;
                player->InvokeStartFiring();
            }
        }
        // The timer starts after the input is set, so the cost of InvokeStartFiring itself is left
        // out, while applying the queued events and the update count.
        const auto start = std::chrono::steady_clock::now();
        CurrentNetwork().ApplyWorldEvents();
        state->Update();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("host tick, %d players walking and firing, %zu entities, %d ticks\n", PARTICIPANTS, EntityList.Count(),
                TICKS);
    PrintMicros("Update with the players", micros);
    state->Deactivate();
    GameEngine.reset();
    for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    PlayerList.Clear();
    CurrentNetwork().ClientList.Clear();
    // Nothing moves the bench clock after this point, so leaving it installed would freeze time
    // for the loopback run.
    SetClockSource(nullptr);
}

// The client sends damage in batches of 200 and the host updates after each batch. Progress is
// read from the avatar's armour, not from the number sent, so only events that took effect count.
void MeasureEventsOverLoopback()
{
    GameEngine = std::make_shared<TGameEngine>();
    auto state = std::make_shared<TGameState>();
    state->Activate();
    TLoopbackSession session(1);
    auto avatar = session.Host.Act([] {
        auto player = NewEntity<TPlayer>();
        player->_clientID = 0;
        player->UniqueID = 7;
        player->_armour = 100;
        PlayerList.AddLast(player);
        TNetworkClient::FindByID(0)->_player = player;
        return player;
    });
    const auto start = std::chrono::steady_clock::now();
    int sent = 0;
    int applied = 0;
    while (applied < EVENTS) {
        session.Client(0).Act([&] {
            for (int i = 0; i < 200 && sent < EVENTS; ++i, ++sent) avatar->InvokeDamage(EVENT_DAMAGE, nullptr, nullptr, -1, -1);
            // The client's own queue is dropped unapplied. Both machines share this one avatar
            // object, so damage applied here as well would be counted twice.
            CurrentNetwork().WorldEvents.clear();
        });
        ENet_UpdateSockets();
        session.Host.Update();
        // Turns lost armour back into a count: 99.8046875 left means 0.1953125 lost, which is 200
        // events. Adding 0.5 rounds to the nearest whole number. All 20000 events take about 19.5,
        // so the armour never runs out.
        applied = static_cast<int>((100.0f - avatar->_armour) / EVENT_DAMAGE + 0.5f);
        // If some events never take effect the count cannot reach EVENTS; the loop then ends after
        // 60 seconds and the rate is worked out from those applied.
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("player events over loopback: %d applied by the host in %.3f s, %.0f events/s\n", applied, seconds,
                static_cast<double>(applied) / seconds);
    state->Deactivate();
    GameEngine.reset();
}

}  // namespace

int main()
{
    // The map and the weapon definitions are loaded with the content folder as the current one;
    // the caller's folder is put back at the end.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(DROVASK_CONTENT_DIR);
    ProgramFolder() = DROVASK_CONTENT_DIR;
    SetUpClasses();
    LoadWeaponDefinitions();
    MeasureHostTick();
    MeasureEventsOverLoopback();
    std::filesystem::current_path(previous);
    return 0;
}
