#pragma once
// One machine of a game for the benchmarks that play across processes: this program set up
// as the game is before its main loop (classes, the game's data archive, services, weapons,
// an in-game state), the main loop's phases under the engine's own scheduler with the work
// of each pass that ran an update measured, and the figures the benchmarks print.
#include "engine/app_args.h"
#include "engine/core/game_engine.h"
#include "engine/core/loop_scheduler.h"
#include "engine/game_ini_file.h"
#include "game/game_mode.h"
#include "game/game_state.h"
#include "game/player.h"
#include "net/game_info.h"
#include "net/enet_socket.h"
#include "net/network.h"
#include "net/network_client.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "script/script_thread.h"
#include "script/virtual_machine.h"
#include "support/driver_lines.h"
#include "support/game_machine.h"
#include "world/camera.h"
#include "world/weapons/weapon.h"
#include "world/weapons/weapon_classes.h"
#include "world/weapons/weapon_lists.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

inline double MillisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// The classes, the game's data archive, the session's and the gameplay's services, the shipped
// weapons and an in-game state: what the program sets up before its main loop.
inline std::shared_ptr<TPakFile> SetUpMachine()
{
    ProgramFolder() = DROVASK_GAME_DIR;
    std::filesystem::current_path(DROVASK_GAME_DIR);
    auto gameData = SetUpGameMachine(DROVASK_GAME_DIR "/data/game.dat");
    RegisterWeaponClass();
    RegisterWeaponClasses();
    LoadWeaponDefinitions();
    // No discovery: nothing but the game's own traffic on loopback.
    NetworkConfig().STUN_Hostname = "";
    std::make_shared<TGameState>()->Activate();
    return gameData;
}

inline void TearDownMachine()
{
    CurrentNetwork().Close();
    for (int i = 0; i < 200 && !TENetSocket::Sockets().IsEmpty(); ++i) {
        ENet_UpdateSockets();
        Delay(1);
    }
    if (GameEngine && GameEngine->_state) GameEngine->_state->Deactivate();
    GameEngine.reset();
}

inline TScriptThread* WaveMode()
{
    TGameState* state = CurrentGameState();
    return state && state->_gameMode ? state->_gameMode->_scriptThread.get() : nullptr;
}

struct TFigures {
    std::vector<double> Values;
    double Mean() const
    {
        double sum = 0;
        for (double v : Values) sum += v;
        return Values.empty() ? 0 : sum / static_cast<double>(Values.size());
    }
    // The value below which the fraction of the sorted values lies.
    double Quantile(double fraction)
    {
        if (Values.empty()) return 0;
        std::sort(Values.begin(), Values.end());
        return Values[static_cast<std::size_t>(static_cast<double>(Values.size() - 1) * fraction)];
    }
};

// The program's main loop phases, which the engine's own scheduler runs: the session every
// pass, scripts and world at System:Ups (a client also follows its avatar with the camera and
// draws on the null device), the state's cycle and every socket each pass, then 1 ms of rest.
// A frame is the work of a pass that ran an update and of the passes since the one before,
// without the rest.
class TMachineLoop : public TLoopPhases {
public:
    explicit TMachineLoop(bool hosting) : hosting_(hosting) {}
    std::function<void()> BeforeUpdate, AfterPass;
    bool Close = false;
    bool Measuring = false;
    TFigures FrameMillis;

    int32_t TargetUps() override { return NetworkConfig().System_UPS; }
    int32_t TargetFps() override { return NetworkConfig().System_FPS; }
    bool Hosting() override { return hosting_; }
    void NetworkPhase() override
    {
        passStart_ = Clock::now();
        updated_ = false;
        CurrentNetwork().Update();
    }
    void WorldUpdate() override
    {
        updated_ = true;
        if (BeforeUpdate) BeforeUpdate();
        TVirtualMachine::Execute(10);
        if (GameEngine->_state) GameEngine->_state->Update();
        if (!hosting_) UpdateCamera();
    }
    void RenderFrame() override { RenderCamera(); }
    const TState* CurrentState() const override { return GameEngine->_state.get(); }
    void Housekeeping() override
    {
        if (GameEngine->_state) GameEngine->_state->Cycle();
        ENet_UpdateSockets();
        // A pass without an update still serves the session (snapshots leave on their own
        // schedule): its work counts towards the next frame.
        unframedMillis_ += MillisSince(passStart_);
        if (updated_) {
            if (Measuring) FrameMillis.Values.push_back(unframedMillis_);
            unframedMillis_ = 0;
        }
        if (AfterPass) AfterPass();
    }
    bool CloseRequested() override { return Close; }
    void PollEvents() override { Delay(1); }
    bool TerminateRequested() override { return false; }

    // Passes until Close is set.
    void Run()
    {
        TLoopScheduler scheduler(MilliSecs());
        while (scheduler.RunPass(*this)) {
        }
    }

private:
    bool hosting_;
    Clock::time_point passStart_;
    bool updated_ = false;
    double unframedMillis_ = 0;
};

// Whole lines written to our standard input so far, without waiting; STOP once it is closed.
inline std::vector<std::string> PendingCommands(std::string& pending)
{
    bool closed = false;
    auto lines = ReadDriverLines(pending, closed);
    if (closed) lines.push_back("STOP");
    return lines;
}

struct TTrafficCount {
    uint64_t Sent = 0, Received = 0, PacketsSent = 0, PacketsReceived = 0;
    static TTrafficCount Of(const TENetSocket* socket)
    {
        if (!socket || !socket->_enetHost) return {};
        const ENetHost* host = socket->_enetHost;
        return {host->totalSentData, host->totalReceivedData, host->totalSentPackets, host->totalReceivedPackets};
    }
};

inline std::string FindLine(const std::string& output, const std::string& start)
{
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t end = std::min(output.find('\n', at), output.size());
        if (output.compare(at, start.size(), start) == 0) return output.substr(at, end - at);
        at = end + 1;
    }
    return "";
}

inline bool EveryClientSpawned(std::size_t count)
{
    std::size_t spawned = 0;
    CurrentNetwork().ClientList.ForEach([&](const std::shared_ptr<TNetworkClient>& client) {
        if (client->_player) ++spawned;
    });
    return spawned == count;
}

// The host's bot clients, each a process of the benchmark with its output so far.
struct TBotClient {
    int Id = 0;
    std::shared_ptr<TProcess> Process;
    std::string Output;
};

// Tells every client to stop and waits for each (10 s at most), the host's session serviced
// and the clients' output taken meanwhile.
inline void StopBotClients(std::vector<TBotClient>& clients)
{
    const auto collect = [&] {
        for (auto& client : clients) client.Output += client.Process->ReadAvailableOutput();
    };
    for (auto& client : clients) client.Process->WriteInput("STOP\n");
    for (auto& client : clients) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (client.Process->Running() && Clock::now() < deadline) {
            ENet_UpdateSockets();
            CurrentNetwork().Update();
            collect();
            Delay(1);
        }
        collect();
        if (client.Process->Running()) client.Process->Terminate();
    }
}

// This program again with the argument "all", inside a network namespace of its own that
// holds only loopback; its output passes through.
inline int RunSelfInNamespace(const char* variable)
{
    setenv(variable, "1", 1);
    auto inner = TProcess::Create({"unshare", "-rn", "sh", "-c", "ip link set lo up && exec \"$0\" all", SelfPath()});
    if (!inner) {
        std::fprintf(stderr, "unshare could not start: this benchmark runs only in a network namespace\n");
        return 1;
    }
    for (std::string line; inner->ReadOutputLine(line);) std::printf("%s\n", line.c_str());
    return inner->Wait();
}

// A bot client joins 127.0.0.1:port under the name "Bot id"; false (with a line on standard
// error) when it could not.
inline bool JoinAsBot(int port, int id)
{
    NetworkConfig().Profile_Username = "Bot " + std::to_string(id);
    auto host = std::make_shared<TGameInfo>();
    host->Name = "Bench host";
    host->IP = "127.0.0.1";
    host->Port = port;
    if (CurrentNetwork().ConnectToServer(host) == 0) return true;
    std::fprintf(stderr, "client %d could not join the host\n", id);
    return false;
}

// Before each update of a bot client: the movement bot walks its avatar and the aimbot shoots.
// Zombies' blows (this client judges them) never end a bot: the wave goes on.
inline void PlayAsBot(TNetwork& session)
{
    auto avatar = std::dynamic_pointer_cast<TPlayer>(session.LocalPlayer);
    if (!avatar || avatar->_dead != 0 || avatar->Disposed != 0) return;
    avatar->_aimbotEnabled = 1;
    avatar->UpdateMovementBot();
    avatar->_health = avatar->_maxHealth;
}
