// A dedicated server on the shipped wave map with four bot clients under what players meet
// besides the game: every machine is a process of this program inside a network namespace of
// their own that holds only loopback (as in wave_server_bench: a host set up as
// `drovask -server 1`, a client per bot whose avatar the movement bot and aimbot play).
// 1. A bad network for 60 s: nftables drops 5% of the game port's datagrams both ways, and the
//    host adds 150 ms of latency with up to 50 ms of jitter to what it hears. Prints the
//    clients' snapshot age (the host's clock minus the time the host took the newest snapshot a
//    client has, every client pass: mean, p99), the share of reliable sends ENet had to send
//    again (down: the host's, up: the clients'), how far the clients' picture of the zombies and
//    the other avatars lies from the host's at the same moment (mean, p99, max) and how many
//    players were dropped.
// 2. A flood: 20 quiet seconds, then 20 s in which one peer sends 10,000 join requests a second
//    that the full host refuses and another opens and drops connections in a loop. Prints the
//    server's frame time quiet and flooded (target: the flooded p99 within 2 ms of the quiet
//    one), what the flood sent, the lines the host logged about it and its log file's size.
// Real clock, fixed seeds.
//
//   reliability_bench                        both runs, inside a namespace of their own
//   reliability_bench badnet|flood           one run's host, which starts its clients
//   reliability_bench client <port> <id>     one bot client
#include "bench_game_machine.h"
#include "engine/log.h"
#include "game/player.h"
#include "game/zombies/zombie.h"
#include "net/game_info.h"
#include "net/udp_socket.h"
#include "net/world_snapshot.h"
#include "platform/process.h"
#include "platform/random.h"
#include "support/lossy_network.h"
#include "world/entity_lists.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include <unistd.h>

namespace {

constexpr int SEED = 5151;
constexpr int CLIENTS = 4;
constexpr int BAD_NETWORK_SECONDS = 60;
constexpr int LOSS_PERCENT = 5;
constexpr int FAKE_PING = 150, FAKE_JITTER = 50;
constexpr int QUIET_SECONDS = 20, FLOOD_SECONDS = 20;
constexpr int FLOOD_RATE = 10000;
constexpr int JOIN_TIMEOUT_MS = 90000;
constexpr int CLIENT_LIFETIME_MS = 240000;
// How often a client writes down its picture.
constexpr int PICTURE_INTERVAL_MS = 100;
const char* const NAMESPACE_VARIABLE = "DROVASK_RELIABILITY_BENCH_NAMESPACE";

struct TPoint {
    double X = 0, Y = 0;
};

TPoint Centre(const TEntity& entity)
{
    return {entity.X + entity.CollisionBoxX + entity.CollisionBoxWidth / 2.0,
            entity.Y + entity.CollisionBoxY + entity.CollisionBoxHeight / 2.0};
}

// Live zombies and avatars with their centres.
template <class F>
void ForEachActor(F&& visit)
{
    for (const auto& zombie : ZombieList.ToVector())
        if (!zombie->Disposed && !zombie->_dead) visit(*zombie);
    for (const auto& player : PlayerList.ToVector())
        if (!player->Disposed && !player->_dead) visit(*player);
}

// ENet's reliable sends of a peer and how many of them it had to send again, summed over its
// counters' resets (ENet starts them anew every ten seconds).
struct TResends {
    uint64_t Sent = 0, Resent = 0;
    uint32_t LastSent = 0, LastLost = 0;
    void Sample(const ENetPeer& peer)
    {
        if (peer.packetsSent < LastSent || peer.packetsLost < LastLost) LastSent = LastLost = 0;
        Sent += peer.packetsSent - LastSent;
        Resent += peer.packetsLost - LastLost;
        LastSent = peer.packetsSent;
        LastLost = peer.packetsLost;
    }
};

// --- a bot client ---------------------------------------------------------------------------

// Joins 127.0.0.1:port and plays until STOP. Prints its picture every PICTURE_INTERVAL_MS as
// "PIC server-time uid x y" lines (the zombies and the others' avatars), and at the end
// "AGE id mean p99 samples" and "UP id sent resent".
int RunClient(int port, int id)
{
    SeedRnd(SEED + 1 + id);
    const auto gameData = SetUpMachine();
    if (!JoinAsBot(port, id)) return 1;
    TNetwork& session = CurrentNetwork();
    TFigures age;
    TResends up;
    int64_t nextPicture = 0;
    std::string pending;
    const auto started = Clock::now();
    TMachineLoop loop(false);
    loop.BeforeUpdate = [&] { PlayAsBot(session); };
    loop.AfterPass = [&] {
        if (const auto newest = session.GetLastSnapshot(); newest && session.LocalPlayer)
            age.Values.push_back(static_cast<double>(session.GetServerTime() - newest->HostTime));
        if (session.Socket && session.Socket->_enetPeer) up.Sample(*session.Socket->_enetPeer);
        const int64_t now = session.GetServerTime();
        if (session.LocalPlayer && MilliSecs() >= nextPicture) {
            nextPicture = MilliSecs() + PICTURE_INTERVAL_MS;
            ForEachActor([&](const TEntity& actor) {
                if (&actor == session.LocalPlayer.get()) return;
                const TPoint at = Centre(actor);
                std::printf("PIC %lld %d %.1f %.1f\n", static_cast<long long>(now), actor.UniqueID, at.X, at.Y);
            });
            std::fflush(stdout);
        }
        for (const auto& command : PendingCommands(pending))
            if (command == "STOP") loop.Close = true;
        if (!session.Socket || MillisSince(started) > CLIENT_LIFETIME_MS) loop.Close = true;
    };
    loop.Run();
    const std::size_t samples = age.Values.size();
    std::printf("AGE %d %.2f %.2f %zu\n", id, age.Mean(), age.Quantile(0.99), samples);
    std::printf("UP %d %llu %llu\n", id, static_cast<unsigned long long>(up.Sent), static_cast<unsigned long long>(up.Resent));
    std::fflush(stdout);
    TearDownMachine();
    return 0;
}

// --- the host -------------------------------------------------------------------------------


// The host of the wave map with its clients, set up as `drovask -server 1`; null when it
// cannot listen.
class THostRun {
public:
    explicit THostRun(bool badNetwork) : gameData_(SetUpMachine()), loop(true)
    {
        TGameINIFile& config = NetworkConfig();
        config.Game_IsServer = 1;
        config.Game_StartMap = "wave";
        if (const auto probe = TUdpSocket::Bind()) {
            config.Game_Port = probe->LocalPort();
            probe->Close();
        }
        if (badNetwork) {
            config.Game_FakePing = FAKE_PING;
            config.Game_FakeJitter = FAKE_JITTER;
            Ready = LoseDatagrams(config.Game_Port, LOSS_PERCENT);
            if (!Ready) std::fprintf(stderr, "nftables could not set the lossy rules\n");
        }
        Ready = Ready && CurrentNetwork().Listen() == 1;
        for (int id = 0; Ready && id < CLIENTS; ++id)
            Clients.push_back({id, TProcess::Create({SelfPath(), "client", std::to_string(config.Game_Port), std::to_string(id)}), ""});
    }
    ~THostRun() { TearDownMachine(); }

    void CollectOutput()
    {
        for (auto& client : Clients) client.Output += client.Process->ReadAvailableOutput();
    }
    // Runs the loop until every client has spawned; false after the time-out.
    bool UntilEveryoneSpawned()
    {
        const auto started = Clock::now();
        bool spawned = false;
        loop.AfterPass = [&] {
            CollectOutput();
            spawned = EveryClientSpawned(Clients.size());
            if (spawned || MillisSince(started) > JOIN_TIMEOUT_MS) loop.Close = true;
        };
        loop.Run();
        loop.Close = false;
        return spawned;
    }
    // Runs the loop for the seconds, calling each pass after the clients' output is taken.
    void RunFor(int seconds, const std::function<void()>& eachPass)
    {
        const auto started = Clock::now();
        loop.AfterPass = [&] {
            CollectOutput();
            if (eachPass) eachPass();
            if (MillisSince(started) >= seconds * 1000.0) loop.Close = true;
        };
        loop.Run();
        loop.Close = false;
    }
    void StopClients() { StopBotClients(Clients); }

    bool Ready = true;
    std::vector<TBotClient> Clients;

private:
    std::shared_ptr<TPakFile> gameData_;

public:
    TMachineLoop loop;
};

// Where the host had an actor at a moment, from its positions written down every pass.
class THostPicture {
public:
    void Record(int64_t now)
    {
        ForEachActor([&](const TEntity& actor) { samples_[actor.UniqueID].push_back({now, Centre(actor)}); });
    }
    // The host's position at the moment (between its two nearest samples); false when it did
    // not have the actor around then.
    bool At(int uid, int64_t moment, TPoint& where) const
    {
        const auto found = samples_.find(uid);
        if (found == samples_.end()) return false;
        const auto& track = found->second;
        const auto after = std::lower_bound(track.begin(), track.end(), moment,
                                            [](const auto& sample, int64_t t) { return sample.first < t; });
        if (after == track.begin() || after == track.end()) return false;
        const auto before = after - 1;
        // Not a gap in its life (it died and a new one took the id).
        if (after->first - before->first > 200) return false;
        const double share = static_cast<double>(moment - before->first) / static_cast<double>(after->first - before->first);
        where = {before->second.X + share * (after->second.X - before->second.X),
                 before->second.Y + share * (after->second.Y - before->second.Y)};
        return true;
    }

private:
    std::map<int, std::vector<std::pair<int64_t, TPoint>>> samples_;
};

int RunBadNetwork()
{
    SeedRnd(SEED);
    THostRun run(true);
    if (!run.Ready || !run.UntilEveryoneSpawned()) {
        std::fprintf(stderr, "the clients did not all join and spawn\n");
        return 1;
    }
    THostPicture picture;
    std::map<const ENetPeer*, TResends> down;
    std::size_t fewestPlayers = CLIENTS;
    run.RunFor(BAD_NETWORK_SECONDS, [&] {
        picture.Record(MilliSecs());
        fewestPlayers = std::min(fewestPlayers, CurrentNetwork().ClientList.Count());
        CurrentNetwork().ClientList.ForEach([&](const std::shared_ptr<TNetworkClient>& client) {
            if (client->_socket && client->_socket->_enetPeer) down[client->_socket->_enetPeer].Sample(*client->_socket->_enetPeer);
        });
    });
    const long dropped = DroppedDatagrams();
    run.StopClients();

    TFigures error;
    double ageMean = 0, ageP99 = 0;
    std::size_t ageSamples = 0;
    TResends upTotal, downTotal;
    for (const auto& [peer, resends] : down) {
        downTotal.Sent += resends.Sent;
        downTotal.Resent += resends.Resent;
    }
    for (const auto& client : run.Clients) {
        std::istringstream lines(client.Output);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string key;
            words >> key;
            if (key == "PIC") {
                long long moment = 0;
                int uid = 0;
                TPoint seen, host;
                words >> moment >> uid >> seen.X >> seen.Y;
                if (picture.At(uid, moment, host)) error.Values.push_back(std::hypot(seen.X - host.X, seen.Y - host.Y));
            } else if (key == "AGE") {
                int id = 0;
                double mean = 0, p99 = 0;
                std::size_t samples = 0;
                words >> id >> mean >> p99 >> samples;
                ageMean += mean * static_cast<double>(samples);
                ageSamples += samples;
                ageP99 = std::max(ageP99, p99);
            } else if (key == "UP") {
                int id = 0;
                unsigned long long sent = 0, resent = 0;
                words >> id >> sent >> resent;
                upTotal.Sent += sent;
                upTotal.Resent += resent;
            }
        }
    }
    const auto share = [](const TResends& r) { return r.Sent ? 100.0 * static_cast<double>(r.Resent) / static_cast<double>(r.Sent) : 0.0; };
    std::printf("bad network: %d%% of the game's datagrams dropped both ways (nftables), host latency %d ms + 0-%d ms "
                "jitter, %d bot clients, wave map, %d s (real clock)\n",
                LOSS_PERCENT, FAKE_PING, FAKE_JITTER, CLIENTS, BAD_NETWORK_SECONDS);
    std::printf("datagrams dropped by the rules: %ld\n", dropped);
    std::printf("snapshot age ms (host clock minus the newest snapshot's time, every client pass): mean %.1f  p99 %.1f  "
                "(%zu samples)\n",
                ageSamples ? ageMean / static_cast<double>(ageSamples) : 0.0, ageP99, ageSamples);
    std::printf("retransmitted share of reliable sends: down (host) %.2f%% of %llu, up (clients) %.2f%% of %llu\n",
                share(downTotal), static_cast<unsigned long long>(downTotal.Sent), share(upTotal),
                static_cast<unsigned long long>(upTotal.Sent));
    const std::size_t compared = error.Values.size();
    std::printf("picture px (a client's zombies and other avatars vs the host's at the same moment): mean %.1f  p99 %.1f  "
                "max %.1f  (%zu samples)\n",
                error.Mean(), error.Quantile(0.99), error.Quantile(1.0), compared);
    std::printf("players dropped: %zu\n", CLIENTS - fewestPlayers);
    return 0;
}

// Lines of the log file that name the flooding address, and the file's size.
void CountFloodLines(const std::string& path, long& lines, long& summaries)
{
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        lines += line.find("127.0.0.1") != std::string::npos;
        summaries += line.find("more log lines about 127.0.0.1") != std::string::npos;
    }
}

int RunFlood()
{
    SeedRnd(SEED);
    const std::string log = (std::filesystem::temp_directory_path() / ("reliability_bench_" + std::to_string(getpid()) + ".Log")).string();
    THostRun run(false);
    if (!run.Ready || !run.UntilEveryoneSpawned()) {
        std::fprintf(stderr, "the clients did not all join and spawn\n");
        return 1;
    }
    // The host's log goes to its file only: this program's output is its figures.
    std::streambuf* shown = std::cout.rdbuf(nullptr);
    InitializeLog(log);
    run.loop.Measuring = true;
    run.RunFor(QUIET_SECONDS, nullptr);
    TFigures quiet = std::move(run.loop.FrameMillis);
    run.loop.FrameMillis = TFigures();
    const std::string port = std::to_string(NetworkConfig().Game_Port), seconds = std::to_string(FLOOD_SECONDS);
    auto datagrams = TProcess::Create({"/usr/bin/python3", DROVASK_FLOODER, port, "datagrams", std::to_string(FLOOD_RATE), seconds});
    auto connections = TProcess::Create({"/usr/bin/python3", DROVASK_FLOODER, port, "connections", seconds});
    std::string datagramOutput, connectionOutput;
    run.RunFor(FLOOD_SECONDS, [&] {
        if (datagrams) datagramOutput += datagrams->ReadAvailableOutput();
        if (connections) connectionOutput += connections->ReadAvailableOutput();
    });
    TFigures flooded = std::move(run.loop.FrameMillis);
    run.loop.Measuring = false;
    const std::size_t players = CurrentNetwork().ClientList.Count();
    for (auto* flooder : {&datagrams, &connections})
        if (*flooder) {
            run.RunFor(2, nullptr);
            (*flooder)->Wait();
        }
    datagramOutput += datagrams ? datagrams->ReadAvailableOutput() : "";
    connectionOutput += connections ? connections->ReadAvailableOutput() : "";
    run.StopClients();
    DeinitializeLog();
    std::cout.rdbuf(shown);
    long lines = 0, summaries = 0;
    CountFloodLines(log, lines, summaries);
    const auto size = std::filesystem::file_size(log);
    std::filesystem::remove(log);

    std::printf("\nflood: %d bot clients on the wave map; %d quiet seconds, then %d s of %d join requests a second that "
                "the full host refuses, and connections opened and dropped in a loop\n",
                CLIENTS, QUIET_SECONDS, FLOOD_SECONDS, FLOOD_RATE);
    std::printf("flood sent (datagrams, connections): %s; %s\n", FindLine(datagramOutput, "SENT").c_str(),
                FindLine(connectionOutput, "SENT").c_str());
    const double quietMean = quiet.Mean(), quietP99 = quiet.Quantile(0.99);
    const double floodMean = flooded.Mean(), floodP99 = flooded.Quantile(0.99);
    std::printf("server frame ms quiet:   mean %.3f  p99 %.3f  (%zu frames)\n", quietMean, quietP99, quiet.Values.size());
    std::printf("server frame ms flooded: mean %.3f  p99 %.3f  (%zu frames)\n", floodMean, floodP99, flooded.Values.size());
    std::printf("players still in: %zu of %d\n", players, CLIENTS);
    std::printf("log lines about the flooding address: %ld in %d s (%ld summaries); log file %llu bytes (cap %lld)\n", lines,
                FLOOD_SECONDS, summaries, static_cast<unsigned long long>(size), static_cast<long long>(LOG_FILE_CAP));
    std::printf("flooded p99 minus quiet p99 ms (target <= 2): %.3f\n", floodP99 - quietP99);
    return 0;
}

int RunAll()
{
    for (const char* run : {"badnet", "flood"}) {
        auto host = TProcess::Create({SelfPath(), run});
        if (!host) return 1;
        for (std::string line; host->ReadOutputLine(line);) std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        if (host->Wait() != 0) {
            std::fprintf(stderr, "the %s run failed\n", run);
            return 1;
        }
    }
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
    if (args[0] == "badnet") return RunBadNetwork();
    if (args[0] == "flood") return RunFlood();
    if (args[0] == "client" && args.size() == 3) return RunClient(std::stoi(args[1]), std::stoi(args[2]));
    std::fprintf(stderr, "usage: reliability_bench\n");
    return 1;
}
