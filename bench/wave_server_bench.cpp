// A dedicated server on the shipped wave map in its largest wave, played by bot clients over
// loopback: the server's frame time (the work of each update pass of its main loop: network,
// scripts, world, sockets) as mean, p50, p99 and max, and each client's network traffic up and
// down in bytes per second (ENet's UDP payload, protocol headers included) and where the
// server's time goes (AI, paths, collision, snapshots, scripts); then the stress run, the same
// wave held at 200 zombies alive with 4 clients; last the server's per-tick cost with 1, 2 and 4
// clients.
//
// Every machine is a process of this program, all inside a network namespace of their own that
// holds only loopback (`unshare -rn`): a host set up as `drovask -server 1` runs it (no display,
// no sound, no local player) and a client per bot, each the game's own client whose avatar the
// movement bot walks and the aimbot shoots with. The host raises the wave mode's counter to the
// last wave once every client has spawned and ends the break, so wave 5 starts at once; the
// figures cover a fixed time of that wave. In the stress run the host makes the wave endless
// and tops the zombies up to the count through the game's own spawning at the map's zombie
// zones after each pass (outside the frames); the figures start once the count is reached.
// Real clock, fixed seeds.
//
//   wave_server_bench                                  all runs, inside a namespace of their own
//   wave_server_bench host <clients> <s> [zombies]     one host and its clients for s seconds of wave 5
//   wave_server_bench client <port> <id>               one bot client
#include "bench_game_machine.h"
#include "bench_phases.h"
#include "game/player.h"
#include "game/zombies/zombie.h"
#include "game/zombies/zombie_zone.h"
#include "world/entity_lists.h"
#include "net/game_info.h"
#include "net/udp_socket.h"
#include "platform/process.h"
#include "platform/random.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>

namespace {

constexpr int SEED = 4242;
constexpr int LAST_WAVE = 5;
constexpr int WAVE_FIGHTING = 2;  // the wave mode's state while a wave runs
constexpr int MAIN_CLIENTS = 2;
constexpr int WAVE_SECONDS = 45;
constexpr int STRESS_CLIENTS = 4;
constexpr int STRESS_ZOMBIES = 200;
constexpr int STRESS_SECONDS = 30;
// A wave that never ends by its count.
constexpr int ENDLESS_WAVE = 1000000;
constexpr int JOIN_TIMEOUT_MS = 60000;
// A client that is never told to stop ends on its own.
constexpr int CLIENT_LIFETIME_MS = 240000;
const char* const NAMESPACE_VARIABLE = "DROVASK_WAVE_BENCH_NAMESPACE";

bool LastWaveRunning()
{
    TScriptThread* mode = WaveMode();
    return mode && mode->GetVariableInteger("Wave") == LAST_WAVE &&
           mode->GetVariableInteger("WaveState") == WAVE_FIGHTING;
}

// --- a bot client ---------------------------------------------------------------------------

// Joins the host on 127.0.0.1:port and plays with the movement bot and the aimbot; from the
// start of the last wave to the host's STOP it counts its traffic and prints it as
// "TRAFFIC id sent received packets-sent packets-received milliseconds".
int RunClient(int port, int id)
{
    SeedRnd(SEED + 1 + id);
    const auto gameData = SetUpMachine();
    if (!JoinAsBot(port, id)) return 1;
    TNetwork& session = CurrentNetwork();
    TTrafficCount atWaveStart;
    Clock::time_point waveStart;
    bool counting = false;
    std::string pending;
    const auto started = Clock::now();
    TMachineLoop loop(false);
    loop.BeforeUpdate = [&] { PlayAsBot(session); };
    loop.AfterPass = [&] {
        if (!counting && LastWaveRunning()) {
            counting = true;
            waveStart = Clock::now();
            atWaveStart = TTrafficCount::Of(session.Socket.get());
        }
        for (const auto& command : PendingCommands(pending))
            if (command == "STOP") loop.Close = true;
        if (!session.Socket || MillisSince(started) > CLIENT_LIFETIME_MS) loop.Close = true;
    };
    loop.Run();
    const TTrafficCount now = TTrafficCount::Of(session.Socket.get());
    if (counting)
        std::printf("TRAFFIC %d %llu %llu %llu %llu %.0f\n", id, static_cast<unsigned long long>(now.Sent - atWaveStart.Sent),
                    static_cast<unsigned long long>(now.Received - atWaveStart.Received),
                    static_cast<unsigned long long>(now.PacketsSent - atWaveStart.PacketsSent),
                    static_cast<unsigned long long>(now.PacketsReceived - atWaveStart.PacketsReceived),
                    MillisSince(waveStart));
    else
        std::printf("NOWAVE %d\n", id);
    std::fflush(stdout);
    TearDownMachine();
    return 0;
}

// --- the dedicated server -------------------------------------------------------------------

// Plain zombies made through the game's spawning at random zombie zones of the map until
// ZombieList holds count; how many were made, -1 when the map has no zone.
int TopUpZombies(int count)
{
    std::vector<TZombieZone*> zones;
    EntityList.ForEachKept([&](TEntity& entity) {
        if (auto* zone = dynamic_cast<TZombieZone*>(&entity)) zones.push_back(zone);
    });
    if (zones.empty()) return -1;
    int made = 0;
    for (int alive = ZombieList.Count(); alive < count; ++alive, ++made) {
        const TZombieZone& zone = *zones[static_cast<std::size_t>(Rand(0, static_cast<int32_t>(zones.size()) - 1))];
        TZombie::SpawnRandom(static_cast<int>(zone.X), static_cast<int>(zone.Y), zone.LayerIndex,
                             zone.CollisionBoxWidth, zone.CollisionBoxHeight);
    }
    return made;
}


// Hosts the wave map for its clients and prints, once wave 5 has run for the given seconds,
// "FRAMES clients frames mean p50 p99 max ups zombies-mean zombies-max wave-size killed", the
// "PHASES" line (ms per frame of each phase) and each client's TRAFFIC line. With a zombie
// count, the wave is endless and held at that count, and the figures start once it is reached.
int RunHost(int clientCount, int seconds, int stressZombies)
{
    SeedRnd(SEED);
    const auto gameData = SetUpMachine();
    TGameINIFile& config = NetworkConfig();
    config.Game_IsServer = 1;
    config.Game_StartMap = "wave";
    if (const auto probe = TUdpSocket::Bind()) {
        config.Game_Port = probe->LocalPort();
        probe->Close();
    }
    if (CurrentNetwork().Listen() != 1) {
        std::fprintf(stderr, "the host cannot listen on port %d\n", config.Game_Port);
        return 1;
    }
    std::vector<TBotClient> clients;
    for (int id = 0; id < clientCount; ++id) {
        auto process = TProcess::Create({SelfPath(), "client", std::to_string(config.Game_Port), std::to_string(id)});
        if (!process) return 1;
        clients.push_back({id, process, ""});
    }
    const auto collectOutput = [&] {
        for (auto& client : clients) client.Output += client.Process->ReadAvailableOutput();
    };

    TMachineLoop loop(true);
    const auto started = Clock::now();
    Clock::time_point waveStart;
    bool raised = false, failed = false;
    TFigures zombies;
    int32_t leftAtStart = 0, waveSize = 0, madeAgain = 0;
    loop.AfterPass = [&] {
        collectOutput();
        TScriptThread* mode = WaveMode();
        if (!raised) {
            if (mode && EveryClientSpawned(clients.size())) {
                // The mode's own counter: its next wave is the last, and the break is over.
                mode->SetVariableInteger("Wave", LAST_WAVE - 1);
                mode->SetVariableInteger("breakEnd", 0);
                raised = true;
            } else if (MillisSince(started) > JOIN_TIMEOUT_MS) {
                std::fprintf(stderr, "the clients did not all join and spawn\n");
                failed = loop.Close = true;
            }
            return;
        }
        if (stressZombies > 0 && LastWaveRunning()) {
            mode->SetVariableInteger("WaveSize", ENDLESS_WAVE);
            const int made = TopUpZombies(stressZombies);
            if (made < 0) {
                std::fprintf(stderr, "the map has no zombie zone to spawn at\n");
                failed = loop.Close = true;
                return;
            }
            if (loop.Measuring) madeAgain += made;
        }
        if (!loop.Measuring) {
            if (!LastWaveRunning()) return;
            loop.Measuring = true;
            TakePhaseTotals();
            PhaseMeasuringOn = true;
            waveStart = Clock::now();
            leftAtStart = mode->GetVariableInteger("ZombiesLeft");
            waveSize = mode->GetVariableInteger("WaveSize");
            return;
        }
        zombies.Values.push_back(static_cast<double>(ZombieList.Count()));
        if (MillisSince(waveStart) >= seconds * 1000.0 || !LastWaveRunning()) loop.Close = true;
    };
    loop.Run();
    PhaseMeasuringOn = false;
    const TPhaseTotals phases = TakePhaseTotals();
    const double waveMillis = MillisSince(waveStart);
    // Held at a count, the zombies made again are those killed (or gone off the map).
    const int32_t killed = stressZombies > 0 ? madeAgain
                           : WaveMode()       ? leftAtStart - WaveMode()->GetVariableInteger("ZombiesLeft")
                                              : 0;

    StopBotClients(clients);
    if (!failed) {
        TFigures& frames = loop.FrameMillis;
        const std::size_t count = frames.Values.size();
        const double mean = frames.Mean(), p50 = frames.Quantile(0.5), p99 = frames.Quantile(0.99),
                     max = frames.Quantile(1.0);
        std::printf("FRAMES %d %zu %.4f %.4f %.4f %.4f %.1f %.1f %.0f %d %d\n", clientCount, count, mean, p50, p99, max,
                    static_cast<double>(count) * 1000.0 / waveMillis, zombies.Mean(), zombies.Quantile(1.0), waveSize,
                    killed);
        std::printf("PHASES");
        for (const int64_t nanoseconds : phases)
            std::printf(" %.4f", count ? static_cast<double>(nanoseconds) / 1e6 / static_cast<double>(count) : 0.0);
        std::printf("\n");
        for (const auto& client : clients) {
            const std::string traffic = FindLine(client.Output, "TRAFFIC ");
            std::printf("%s\n", traffic.empty() ? ("NOTRAFFIC " + std::to_string(client.Id)).c_str() : traffic.c_str());
        }
    }
    std::fflush(stdout);
    TearDownMachine();
    return failed ? 1 : 0;
}

// --- the runs -------------------------------------------------------------------------------

struct TRunResult {
    int Clients = 0;
    std::size_t Frames = 0;
    double Mean = 0, P50 = 0, P99 = 0, Max = 0, Ups = 0, ZombiesMean = 0, ZombiesMax = 0;
    int WaveSize = 0, Killed = 0;
    TPhaseTotals PhaseNanos{};  // per frame
    struct TTraffic {
        int Id = 0;
        double Sent = 0, Received = 0, PacketsSent = 0, PacketsReceived = 0, Millis = 0;
    };
    std::vector<TTraffic> Traffic;
};

// One host with its clients, in a process of its own; false when it did not report.
bool Run(int clients, int seconds, int stressZombies, TRunResult& result)
{
    auto host = TProcess::Create({SelfPath(), "host", std::to_string(clients), std::to_string(seconds),
                                  std::to_string(stressZombies)});
    if (!host) return false;
    bool reported = false;
    result.Clients = clients;
    for (std::string line; host->ReadOutputLine(line);) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "FRAMES") {
            int ignored = 0;
            words >> ignored >> result.Frames >> result.Mean >> result.P50 >> result.P99 >> result.Max >> result.Ups >>
                result.ZombiesMean >> result.ZombiesMax >> result.WaveSize >> result.Killed;
            reported = true;
        } else if (key == "PHASES") {
            for (int64_t& nanos : result.PhaseNanos) {
                double millis = 0;
                words >> millis;
                nanos = static_cast<int64_t>(millis * 1e6);
            }
        } else if (key == "TRAFFIC") {
            TRunResult::TTraffic traffic;
            words >> traffic.Id >> traffic.Sent >> traffic.Received >> traffic.PacketsSent >> traffic.PacketsReceived >>
                traffic.Millis;
            result.Traffic.push_back(traffic);
        } else if (key == "NOTRAFFIC" || key == "NOWAVE") {
            std::printf("client %s saw no wave 5 or sent no figures\n", line.c_str() + key.size() + 1);
        }
    }
    return host->Wait() == 0 && reported;
}

// The frame figures, the phases and each client's traffic; the worst client's bytes per
// second down.
double PrintFramesAndTraffic(const TRunResult& run)
{
    std::printf("server frame ms: mean %.3f  p50 %.3f  p99 %.3f  max %.3f  (%zu frames, %.1f per second)\n", run.Mean,
                run.P50, run.P99, run.Max, run.Frames, run.Ups);
    std::printf("server phases, ms per frame:");
    double phased = 0;
    for (std::size_t i = 0; i < PHASE_COUNT; ++i) {
        const double millis = static_cast<double>(run.PhaseNanos[i]) / 1e6;
        phased += millis;
        std::printf(" %s %.3f", PhaseName(static_cast<TPhase>(i)), millis);
    }
    std::printf(" other %.3f\n", run.Mean - phased);
    double worstDown = 0;
    for (const auto& traffic : run.Traffic) {
        const double seconds = traffic.Millis / 1000.0;
        std::printf("client %d traffic: up %8.0f B/s (%5.1f packets/s)  down %8.0f B/s (%5.1f packets/s)\n", traffic.Id,
                    traffic.Sent / seconds, traffic.PacketsSent / seconds, traffic.Received / seconds,
                    traffic.PacketsReceived / seconds);
        worstDown = std::max(worstDown, traffic.Received / seconds);
    }
    return worstDown;
}

void PrintMainRun(const TRunResult& run)
{
    std::printf("dedicated server, wave map, wave %d running, %d bot clients, %d s (real clock)\n", LAST_WAVE,
                run.Clients, WAVE_SECONDS);
    std::printf("wave of %d zombies; alive on the host (fodder included): mean %.1f, max %.0f; %d killed\n",
                run.WaveSize, run.ZombiesMean, run.ZombiesMax, run.Killed);
    const double worstDown = PrintFramesAndTraffic(run);
    std::printf("wave traffic per client down KB/s (target <= 16): %.2f\n", worstDown / 1024.0);
}

void PrintStressRun(const TRunResult& run)
{
    std::printf("\nstress: dedicated server, wave map, wave %d held at %d zombies alive, %d bot clients, %d s (real "
                "clock)\n",
                LAST_WAVE, STRESS_ZOMBIES, run.Clients, STRESS_SECONDS);
    std::printf("alive on the host (fodder included): mean %.1f, max %.0f; %d killed or gone and made again\n",
                run.ZombiesMean, run.ZombiesMax, run.Killed);
    const double worstDown = PrintFramesAndTraffic(run);
    std::printf("stress server frame ms (target <= 2 mean, <= 5 p99): mean %.3f p99 %.3f\n", run.Mean, run.P99);
    std::printf("stress traffic per client down KB/s (target <= 16): %.2f\n", worstDown / 1024.0);
}

int RunAll()
{
    std::map<int, TRunResult> results;
    for (const int clients : {MAIN_CLIENTS, 1, 4}) {
        TRunResult result;
        if (!Run(clients, WAVE_SECONDS, 0, result)) {
            std::fprintf(stderr, "the run with %d clients failed\n", clients);
            return 1;
        }
        if (clients == MAIN_CLIENTS) PrintMainRun(result);
        results[clients] = result;
        std::fflush(stdout);
    }
    TRunResult stress;
    if (!Run(STRESS_CLIENTS, STRESS_SECONDS, STRESS_ZOMBIES, stress)) {
        std::fprintf(stderr, "the stress run failed\n");
        return 1;
    }
    PrintStressRun(stress);
    std::fflush(stdout);
    std::printf("\nserver per-tick cost in wave %d\n%8s %10s %10s %10s %10s %14s\n", LAST_WAVE, "clients", "mean ms",
                "p50 ms", "p99 ms", "max ms", "zombies mean");
    for (const auto& [clients, run] : results)
        std::printf("%8d %10.3f %10.3f %10.3f %10.3f %14.1f\n", clients, run.Mean, run.P50, run.P99, run.Max,
                    run.ZombiesMean);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return RunSelfInNamespace(NAMESPACE_VARIABLE);
    if (!std::getenv(NAMESPACE_VARIABLE)) {
        std::fprintf(stderr, "run without arguments: the machines play inside a network namespace\n");
        return 1;
    }
    if (args[0] == "all") return RunAll();
    if (args[0] == "host" && (args.size() == 3 || args.size() == 4))
        return RunHost(std::stoi(args[1]), std::stoi(args[2]), args.size() == 4 ? std::stoi(args[3]) : 0);
    if (args[0] == "client" && args.size() == 3) return RunClient(std::stoi(args[1]), std::stoi(args[2]));
    std::fprintf(stderr, "usage: wave_server_bench\n");
    return 1;
}
