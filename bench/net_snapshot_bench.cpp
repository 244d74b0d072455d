// World snapshots and world events over loopback ENet: a host with 300 networked entities and
// four clients in one process, each machine with its own session. Prints how many snapshots the
// host takes and sends, and a client decodes, per second, and where their time goes; the bytes
// of a full and of a delta frame; how many world events per second the host takes from one
// client and relays to the three others; and last a full frame of 1000 entities against the
// 65535-byte frame limit.
#include "bench_phases.h"
#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/send_authority.h"
#include "net/world_event.h"
#include "net/world_snapshot.h"
#include "support/net_machines.h"
#include "support/net_test_entities.h"
#include "world/entity_lists.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using TBenchClock = std::chrono::steady_clock;

double SecondsSince(TBenchClock::time_point start)
{
    return std::chrono::duration<double>(TBenchClock::now() - start).count();
}

// Mean CPU microseconds of the thread per run of each named step, printed on one line after
// the label: on a loaded machine the wall clock would also count other processes' turns.
class TStepTimes {
public:
    explicit TStepTimes(std::vector<const char*> names) : names_(std::move(names)), millis_(names_.size()) {}
    template <class F>
    auto Time(std::size_t step, F&& f)
    {
        struct TAdd {
            double& Total;
            double Start = ThreadCpuMillis();
            ~TAdd() { Total += ThreadCpuMillis() - Start; }
        } add{millis_[step]};
        return f();
    }
    void Print(const char* label, int runs) const
    {
        std::printf("  %s, CPU us each:", label);
        for (std::size_t i = 0; i < names_.size(); ++i) std::printf(" %s %.1f", names_[i], millis_[i] * 1e3 / runs);
        std::printf("\n");
    }

private:
    std::vector<const char*> names_;
    std::vector<double> millis_;
};

constexpr int DAMAGE = 5;

std::vector<std::shared_ptr<TTestNetEntity>> MakeEntities(int count)
{
    std::vector<std::shared_ptr<TTestNetEntity>> entities;
    for (int i = 0; i < count; ++i) {
        auto entity = NewEntity<TTestZombie>();
        entity->UniqueID = 1000 + i;
        entity->X = 100.0f + static_cast<float>(i) * 13.7f;
        entity->Y = 50.0f + static_cast<float>(i % 17) * 31.0f;
        entity->Direction = i % 8;
        entity->Health = 40 + (i * 7) % 60;
        entity->Speed = 1.5 + (i % 5) * 0.25;
        entity->Counter = i;
        entity->Label = "zombie";
        entities.push_back(entity);
    }
    return entities;
}

// The frame as it goes on the wire.
std::size_t FrameBytes(TPacket& packet)
{
    TBankStream frame(std::make_shared<TBank>());
    packet.Send(frame, 1, 1, 1);
    return frame.Bank()->Size();
}

std::shared_ptr<TPacket> AsReceived(TPacket& packet)
{
    TBankStream frame(std::make_shared<TBank>());
    packet.Send(frame, 1, 1, 1);
    frame.Seek(0);
    auto received = std::make_shared<TPacket>();
    received->Recieve(frame);
    return received;
}

// A packet 16 for a viewer that has all (first) or some of the entities already.
std::shared_ptr<TPacket> SnapshotPacket(TMachine& host, TNetworkClient& viewer)
{
    return host.Act([&] {
        CurrentNetwork().CalcTimes();
        auto snapshot = TWorldSnapshot::Create();
        auto packet = snapshot->BuildPacket(viewer);
        CurrentNetwork().AddSnapshot(snapshot);
        return packet;
    });
}

}  // namespace

int main()
{
    RegisterNetTestClasses();
    GameEngine = std::make_shared<TGameEngine>();
    GameEngine->_state = std::make_shared<TState>();
    EngineServices().Gameplay.IsGameState = [](const TState*) { return true; };
    // The short game-state block without a game mode: 13 bytes.
    NetworkGameServices().SaveGameState = [](TStream& stream, int, int) { stream.WriteString(std::string(13, '\0')); };
    NetworkGameServices().LoadGameState = [](TStream& stream, int) { stream.ReadString(13); };
    AllowWorldEvent("TTestNetEntity", DAMAGE, TWorldEventSender::AnyParticipant);

    auto entities = MakeEntities(300);
    TLoopbackSession session(4);
    TMachine& host = session.Host;

    // The host's tick: take a snapshot and send it to four clients, every entity moving.
    constexpr int TICKS = 2000;
    double tickSeconds = 0, tickCpuMillis = 0;
    for (int tick = 0; tick < TICKS; ++tick) {
        for (auto& entity : entities) entity->X += 1.0f;
        const double cpuStart = ThreadCpuMillis();
        const auto start = TBenchClock::now();
        host.Act([] {
            TNetwork& network = CurrentNetwork();
            network.CalcTimes();
            auto snapshot = TWorldSnapshot::Create();
            network.ClientList.ForEach([&](const auto& client) { snapshot->Send(*client); });
            network.AddSnapshot(snapshot);
        });
        tickSeconds += SecondsSince(start);
        tickCpuMillis += ThreadCpuMillis() - cpuStart;
        ENet_UpdateSockets();
        for (auto& client : session.Clients)
            client->Act([] {
                CurrentNetwork().Stream->Update(0);
                while (CurrentNetwork().Stream->PopPacket()) {
                }
            });
    }
    std::printf("snapshots taken and sent to 4 clients, 300 entities all moving: %.0f per second (%.0f per CPU second)\n",
                TICKS / tickSeconds, TICKS * 1e3 / tickCpuMillis);

    // The same tick in its steps: the first send of a packet frames and compresses it, the
    // others send that frame again.
    constexpr int PHASE_TICKS = 500;
    TStepTimes hostSteps({"take", "write packets", "first send", "three more sends", "keep"});
    for (int tick = 0; tick < PHASE_TICKS; ++tick) {
        for (auto& entity : entities) entity->X += 1.0f;
        host.Act([&] {
            TNetwork& network = CurrentNetwork();
            network.CalcTimes();
            const auto snapshot = hostSteps.Time(0, [] { return TWorldSnapshot::Create(); });
            std::vector<std::pair<TNetworkClient*, std::shared_ptr<TPacket>>> packets;
            hostSteps.Time(1, [&] {
                network.ClientList.ForEach(
                    [&](const auto& client) { packets.emplace_back(client.get(), snapshot->BuildPacket(*client)); });
            });
            for (std::size_t i = 0; i < packets.size(); ++i)
                hostSteps.Time(i == 0 ? 2 : 3, [&] {
                    packets[i].first->_stream->SendPacket(*packets[i].second, 1, PacketChannel(PACKET_WORLD_STATE));
                });
            hostSteps.Time(4, [&] { network.AddSnapshot(snapshot); });
        });
        ENet_UpdateSockets();
        for (auto& client : session.Clients)
            client->Act([] {
                CurrentNetwork().Stream->Update(0);
                while (CurrentNetwork().Stream->PopPacket()) {
                }
            });
    }
    hostSteps.Print("a snapshot's steps", PHASE_TICKS);

    // Frames: a first (full) snapshot, then deltas with 30 and with no entities changed.
    TNetworkClient viewer;
    const auto full = SnapshotPacket(host, viewer);
    for (int i = 0; i < 30; ++i) entities[static_cast<std::size_t>(i * 10)]->Health -= 1;
    const auto delta = SnapshotPacket(host, viewer);
    const auto still = SnapshotPacket(host, viewer);
    std::printf("full frame, 300 entities: %zu bytes (payload %zu)\n", FrameBytes(*full), full->Data->Size());
    std::printf("delta frame, 30 of 300 changed: %zu bytes (payload %zu)\n", FrameBytes(*delta),
                delta->Data->Size());
    std::printf("delta frame, nothing changed: %zu bytes\n", FrameBytes(*still));

    // A client decodes what it receives.
    constexpr int DECODES = 2000;
    for (const auto& [name, packet] : {std::pair{"full", full}, std::pair{"delta", delta}}) {
        const auto received = AsReceived(*packet);
        TMachine& client = session.Client(0);
        const double cpuStart = ThreadCpuMillis();
        const auto start = TBenchClock::now();
        client.Act([&] {
            for (int i = 0; i < DECODES; ++i) {
                received->Stream->Seek(0);
                RecieveWorldSnapshotFromHost(*received);
            }
        });
        const double seconds = SecondsSince(start), cpuMillis = ThreadCpuMillis() - cpuStart;
        std::printf("snapshots decoded by a client, %s frame: %.0f per second (%.0f per CPU second)\n", name,
                    DECODES / seconds, DECODES * 1e3 / cpuMillis);
        TStepTimes clientSteps({"read records", "keep"});
        client.Act([&] {
            for (int i = 0; i < DECODES; ++i) {
                received->Stream->Seek(0);
                auto snapshot = std::make_shared<TWorldSnapshot>();
                clientSteps.Time(0, [&] { snapshot->Recieve(*received); });
                clientSteps.Time(1, [&] { CurrentNetwork().AddSnapshot(snapshot); });
            }
        });
        clientSteps.Print((std::string("decoding a ") + name + " frame's steps").c_str(), DECODES);
    }

    // World events: client 0 damages zombies, 100 an update; the host takes each and relays it
    // to clients 1-3.
    constexpr int EVENTS = 20000;
    constexpr int PER_UPDATE = 100;
    int invoked = 0;
    std::size_t relayed = 0;
    const auto start = TBenchClock::now();
    PumpUntil(
        [&] { return relayed == 3u * EVENTS; },
        [&] {
            session.Client(0).Act([&] {
                for (int i = 0; i < PER_UPDATE && invoked < EVENTS; ++i, ++invoked) {
                    auto event = TWorldEvent::Create(DAMAGE, entities[static_cast<std::size_t>(invoked % 300)]);
                    event->Stream->WriteInt(invoked);
                    event->ProcessAndSend();
                }
                CurrentNetwork().WorldEvents.clear();
            });
            ENet_UpdateSockets();
            host.Update();
            for (int id = 1; id < 4; ++id)
                session.Client(id).Act([&] {
                    TNetwork& network = CurrentNetwork();
                    network.Stream->Update(0);
                    while (auto packet = network.Stream->PopPacket()) network.ProcessPacket(*packet);
                    relayed += network.WorldEvents.size();
                    network.WorldEvents.clear();
                });
        },
        60000);
    std::printf("world events taken from one client and relayed to three: %.0f per second (%zu of %d arrived)\n",
                EVENTS / SecondsSince(start), relayed / 3, EVENTS);

    // The largest snapshot the protocol must carry.
    for (auto& entity : entities) entity->Dispose();
    MakeEntities(1000);
    TNetworkClient newcomer;
    const auto thousand = SnapshotPacket(host, newcomer);
    const std::size_t bytes = FrameBytes(*thousand);
    std::printf("full frame, 1000 entities: %zu bytes (payload %zu) against the limit of 65535: %s\n", bytes,
                thousand->Data->Size(), bytes - TPacket::HEADER_SIZE <= 65535 ? "fits" : "does not fit");

    for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    return 0;
}
