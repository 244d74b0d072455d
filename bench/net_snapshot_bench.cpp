// World snapshots and world events over loopback ENet: a host with 300 networked entities and
// four clients in one process, each machine with its own session. Prints how many snapshots the
// host takes and sends, and a client decodes, per second; the bytes of a full and of a delta
// frame; a full frame of 1000 entities against the 65535-byte frame limit; and how many world
// events per second the host takes from one client and relays to the three others.
#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "net/send_authority.h"
#include "net/world_event.h"
#include "net/world_snapshot.h"
#include "support/net_machines.h"
#include "support/net_test_entities.h"
#include "world/entity_lists.h"

#include <chrono>
#include <cstdio>

namespace {

using TBenchClock = std::chrono::steady_clock;

double SecondsSince(TBenchClock::time_point start)
{
    return std::chrono::duration<double>(TBenchClock::now() - start).count();
}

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
    double tickSeconds = 0;
    for (int tick = 0; tick < TICKS; ++tick) {
        for (auto& entity : entities) entity->X += 1.0f;
        const auto start = TBenchClock::now();
        host.Act([] {
            TNetwork& network = CurrentNetwork();
            network.CalcTimes();
            auto snapshot = TWorldSnapshot::Create();
            network.ClientList.ForEach([&](const auto& client) { snapshot->Send(*client); });
            network.AddSnapshot(snapshot);
        });
        tickSeconds += SecondsSince(start);
        ENet_UpdateSockets();
        for (auto& client : session.Clients)
            client->Act([] {
                CurrentNetwork().Stream->Update(0);
                while (CurrentNetwork().Stream->PopPacket()) {
                }
            });
    }
    std::printf("snapshots taken and sent to 4 clients, 300 entities all moving: %.0f per second\n",
                TICKS / tickSeconds);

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
        const auto start = TBenchClock::now();
        client.Act([&] {
            for (int i = 0; i < DECODES; ++i) {
                received->Stream->Seek(0);
                RecieveWorldSnapshotFromHost(*received);
            }
        });
        std::printf("snapshots decoded by a client, %s frame: %.0f per second\n", name, DECODES / SecondsSince(start));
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
