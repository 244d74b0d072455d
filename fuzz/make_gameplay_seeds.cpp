// Starting inputs of the gameplay harnesses, made by the game's own writers on a host that
// plays the start map: packet 13 bodies of the map's networked entities and of an avatar,
// with the avatar's spawn, a use of an interactive entity and two snapshots; the whole
// game-state block, two world snapshots and a dynamic path list; and a small map of its own
// with dynamic groups, a game mode and a script. Each payload starts with the byte that picks
// its packet.
#include "fuzz_game.h"
#include "fuzz_session.h"
#include "game/game_state.h"
#include "game/interactive_entity.h"
#include "game/player.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/peer_text.h"
#include "net/world_event.h"
#include "net/world_snapshot.h"
#include "network_seeds.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/objects/marker.h"

namespace fs = std::filesystem;

namespace {

std::string StreamBytes(const std::function<void(TStream&)>& write)
{
    TBankStream stream(std::make_shared<TBank>());
    write(stream);
    return std::string(reinterpret_cast<const char*>(stream.Bank()->Buf()), stream.Bank()->Size());
}

// The body of packet 13 for the entity, as the host's announcement writes it.
std::string CreationBody(const TNetworkEntity& entity)
{
    return StreamBytes([&](TStream& s) {
        const std::string name = TypeIdOf(entity)->Name();
        s.WriteInt(static_cast<int32_t>(name.size()));
        s.WriteString(name);
        entity.SaveState(s);
    });
}

void NetworkEntitySeeds(const fs::path& out)
{
    auto avatar = NewEntity<TPlayer>();
    avatar->_clientID = 0;
    std::string all;
    int index = 0;
    Ref<TEntity> interactive;
    EntityList.ForEach([&](const Ref<TEntity>& entity) {
        const auto* networked = dynamic_cast<const TNetworkEntity*>(entity.get());
        if (!networked) return;
        if (dynamic_cast<const TInteractiveEntity*>(networked)) interactive = entity;
        const std::string payload = Prefixed('\0' + CreationBody(*networked));
        WriteSeedFile(out / "network_entity", "entity" + std::to_string(index++), payload);
        all += payload;
    });
    // The avatar spawns; participant 0 uses the last interactive entity.
    all += Prefixed('\2' + StreamBytes([&](TStream& s) {
        s.WriteInt(avatar->UniqueID);
        s.WriteByte(1);
    }));
    if (interactive) {
        auto event = TWorldEvent::Create(TInteractiveEntity::WORLD_EVENT_ID_INTERACT, interactive);
        event->Stream->WriteByte(0);
        all += Prefixed('\1' + PayloadOf(*event->BuildPacket()));
    }
    // Two snapshots of the entities, the avatar moved in between.
    auto& participant = *TNetworkClient::FindByID(0);
    for (int tick = 0; tick < 2; ++tick) {
        auto snapshot = TWorldSnapshot::Create();
        all += Prefixed('\3' + PayloadOf(*snapshot->BuildPacket(participant)));
        CurrentNetwork().AddSnapshot(snapshot);
        avatar->X += 16;
    }
    WriteSeedFile(out / "network_entity", "every_entity_spawn_use_and_snapshots", all);
    CurrentNetwork().ForgetSnapshotsAndEvents();
}

void GameStateSeeds(const fs::path& out, TGameState& state)
{
    const std::string full = Prefixed('\0' + StreamBytes([&](TStream& s) { state.SaveState(s, 1, 1); }));
    WriteSeedFile(out / "game_state", "full", full);
    auto& participant = *TNetworkClient::FindByID(0);
    std::string both = full;
    for (int tick = 0; tick < 2; ++tick) {
        auto snapshot = TWorldSnapshot::Create();
        const std::string payload = Prefixed('\1' + PayloadOf(*snapshot->BuildPacket(participant)));
        CurrentNetwork().AddSnapshot(snapshot);
        WriteSeedFile(out / "game_state", "snapshot" + std::to_string(tick), payload);
        both += payload;
        state._score += 10;
    }
    WriteSeedFile(out / "game_state", "full_and_snapshots", both);
    const std::string paths = Prefixed('\2' + StreamBytes([](TStream& s) {
        s.WriteInt(2);
        WriteWireText(s, "east", TLengthWidth::Byte);
        WriteWireText(s, "West", TLengthWidth::Byte);
    }));
    WriteSeedFile(out / "game_state", "dynamic_paths", paths);
}

void SmallMapSeed(const fs::path& out)
{
    TMap map;
    auto layer = std::make_shared<TMapLayer>();
    map.AddLayer(layer);
    layer->Resize(4, 4);
    map.OnGet_Size();
    map.GameModeName = "Objective";
    map.ScriptPath = "pak::Bin\\Maps\\start.mc";
    for (const auto& [name, group, except] : {std::tuple{"north", "north", "south"}, std::tuple{"south", "south", "north"}}) {
        auto gate = NewEntity<TInteractiveEntity>();
        gate->Name = name;
        gate->DynamicGroup = group;
        gate->ExceptDynamicGroups = except;
    }
    NewEntity<TMarker>()->Name = "goal";
    const std::string bytes = StreamBytes([&](TStream& s) { map.Save(s); });
    WriteSeedFile(out / "game_map", "host_small", '\1' + bytes);
    WriteSeedFile(out / "game_map", "client_small", '\0' + bytes);
    map.Dispose();
    for (const auto& entity : EntityList.ToVector()) entity->Dispose();
}

}  // namespace

void GameplaySeeds(const fs::path& out)
{
    const auto state = StartGameHost();
    state->LoadMap(FUZZ_START_MAP);
    NetworkEntitySeeds(out);
    GameStateSeeds(out, *state);
    EndGameSession();
    SmallMapSeed(out);
}
