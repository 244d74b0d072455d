// Starting inputs of the gameplay harnesses, made by the game's own writers on a host that
// plays the start map: packet 13 bodies of the map's networked entities, of an avatar and of
// a new one of every other networked class, with the avatar's spawn, a use of an interactive
// entity and two snapshots; the whole game-state block, two world snapshots and a dynamic
// path list; a small map of its own with dynamic groups, a game mode and a script; votes and
// chat lines on both ends; what a participant sends to the host while playing. Each payload
// starts with the byte that picks its packet.
#include "fuzz_game.h"
#include "fuzz_session.h"
#include "game/event_weapon.h"
#include "game/game_state.h"
#include "game/interactive_entity.h"
#include "game/objects/destroyable.h"
#include "game/player.h"
#include "game/zombies/zombie.h"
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

#include <set>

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
    std::set<std::string> seeded;
    EntityList.ForEach([&](const Ref<TEntity>& entity) {
        const auto* networked = dynamic_cast<const TNetworkEntity*>(entity.get());
        if (!networked) return;
        if (dynamic_cast<const TInteractiveEntity*>(networked)) interactive = entity;
        const std::string payload = Prefixed('\0' + CreationBody(*networked));
        WriteSeedFile(out / "network_entity", "entity" + std::to_string(index++), payload);
        seeded.insert(TypeIdOf(*networked)->Name());
        all += payload;
    });
    // Every other networked class the game registers, as a new one of it announces itself.
    for (const TTypeId* type : TTypeId::EnumTypes()) {
        if (!type->CanCreate() || seeded.contains(type->Name())) continue;
        const auto object = type->NewObject();
        if (const auto* networked = dynamic_cast<const TNetworkEntity*>(object.get()))
            WriteSeedFile(out / "network_entity", "class_" + type->Name(), Prefixed('\0' + CreationBody(*networked)));
    }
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

// Calls of each kind of vote and ballots on both ends: on the host (first byte 1) each payload
// picks the packet and its sender (participant 0: 0 call, 1 yes, 2 no; participant 1: 3, 4, 5),
// on a client (first byte 0) the host's call, ballot or result.
void VoteSeeds(const fs::path& out)
{
    const auto call = [](char pick, uint8_t type, const std::string& argument, int caller) {
        return Prefixed(pick + StreamBytes([&](TStream& s) {
                            s.WriteByte(type);
                            WriteWireText(s, argument, TLengthWidth::Byte);
                            if (caller >= 0) s.WriteByte(static_cast<uint8_t>(caller));
                        }));
    };
    const std::string secondSaysYes = Prefixed("\4"), secondSaysNo = Prefixed("\5");
    WriteSeedFile(out / "vote", "host_restart", '\1' + call('\0', 1, "", -1) + secondSaysNo);
    WriteSeedFile(out / "vote", "host_change_map", '\1' + call('\0', 2, "start", -1) + secondSaysYes);
    WriteSeedFile(out / "vote", "host_kick", '\1' + call('\3', 3, "0", -1) + Prefixed(std::string(1, '\1')));
    const std::string ballot = Prefixed(std::string("\1\1", 2)), result = Prefixed(std::string("\3\1", 2));
    WriteSeedFile(out / "vote", "client_kick_passes", '\0' + call('\0', 3, "1", 1) + ballot + result);
}

// Chat lines and name changes on both ends: on the host (first byte 1) each payload picks the
// packet and its sender (participant 0: 0 line, 1 name; participant 1: 2, 3), on a client
// (first byte 0) a line or a name change from the host.
void ChatSeeds(const fs::path& out)
{
    const auto line = [](char pick, int32_t to, int32_t from, const std::string& text, uint8_t action) {
        return Prefixed(pick + StreamBytes([&](TStream& s) {
                            s.WriteInt(to);
                            s.WriteInt(from);
                            WriteWireText(s, text, TLengthWidth::Int);
                            s.WriteByte(action);
                        }));
    };
    const auto name = [](char pick, int32_t id, const std::string& text) {
        return Prefixed(pick + StreamBytes([&](TStream& s) {
                            s.WriteInt(id);
                            WriteWireText(s, text, TLengthWidth::Int);
                        }));
    };
    WriteSeedFile(out / "chat", "host_line_and_name",
                  '\1' + line('\0', -1, 0, "hello [b]Second[/b]", 0) + name('\3', 1, "Third") +
                      line('\2', 0, 1, "waves at Participant", 1));
    WriteSeedFile(out / "chat", "client_lines",
                  '\0' + name('\1', 1, "Host") + line('\0', -1, 1, "Host greets Participant", 0) +
                      line('\0', -1, -1, "[c=144,238,144]Vote Succeeded![/c]", 2) + line('\0', 0, 1, "a [private", 1));
}

// What participant 0 sends while playing (each payload's first byte: 0 spawn request, 1 input,
// 2 state, 3 world event): its avatar's moves, weapon changes and shots, and damage to the
// zombie and the barrel beside it with the avatar's weapon in hand.
void HostGameSeeds(const fs::path& out)
{
    StartGameHostPlaying();
    const auto avatar = std::dynamic_pointer_cast<TPlayer>(TNetworkClient::FindByID(0)->_player);
    std::shared_ptr<TEntity> zombie, barrel;
    EntityList.ForEach([&](const Ref<TEntity>& entity) {
        if (dynamic_cast<TZombie*>(entity.get())) zombie = entity;
        if (dynamic_cast<TDestroyable*>(entity.get())) barrel = entity;
    });
    const auto event = [](int32_t id, const std::shared_ptr<TEntity>& to, const std::function<void(TStream&)>& write) {
        auto built = TWorldEvent::Create(id, to);
        write(*built->Stream);
        return Prefixed('\3' + PayloadOf(*built->BuildPacket()));
    };
    const TEventWeaponBytes weapon =
        avatar->_currentWeapon ? EventWeaponBytes(*avatar->_currentWeapon) : TEventWeaponBytes{};
    const auto weaponBytes = [&](TStream& s) {
        s.WriteByte(weapon.Weapon);
        s.WriteByte(weapon.Modifier);
        s.WriteByte(weapon.Owner);
    };
    std::string moves = Prefixed(std::string(1, '\0'));
    moves += Prefixed('\1' + StreamBytes([&](TStream& s) {
                          s.WriteByte(4 | 16);
                          s.WriteFloat(avatar->X + 8);
                          s.WriteFloat(avatar->Y);
                          s.WriteByte(2);
                          s.WriteInt(0);
                      }));
    moves += Prefixed('\2' + std::string("\0\1\0", 3));
    WriteSeedFile(out / "host_game", "spawn_move_state", moves);
    std::string shots = event(TPlayer::WORLD_EVENT_ID_CHANGE_WEAPON_SLOT, avatar, [](TStream& s) { s.WriteByte(0); });
    shots += event(TPlayer::WORLD_EVENT_ID_START_FIRE, avatar, [](TStream& s) { s.WriteByte(2); });
    shots += event(TPlayer::WORLD_EVENT_ID_FIRE_WEAPON_SLOT, avatar, [](TStream& s) { s.WriteBytes("\0\0", 2); });
    shots += event(TPlayer::WORLD_EVENT_ID_STOP_FIRE, avatar, [](TStream&) {});
    shots += event(TPlayer::WORLD_EVENT_ID_DROP_WEAPON, avatar, [](TStream& s) { s.WriteBytes("\0\0", 2); });
    WriteSeedFile(out / "host_game", "weapon_changes_and_shots", shots);
    std::string hits = event(TZombie::WORLD_EVENT_ID_DAMAGE, zombie, [&](TStream& s) {
        s.WriteFloat(30);
        s.WriteFloat(0);
        s.WriteByte(0);
        s.WriteByte(weapon.Weapon);
        s.WriteByte(weapon.Modifier);
        s.WriteFloat(zombie->X);
        s.WriteFloat(zombie->Y);
        s.WriteByte(weapon.Owner);
    });
    hits += event(TZombie::WORLD_EVENT_ID_KILL, zombie, [&](TStream& s) {
        s.WriteFloat(0);
        s.WriteByte(0);
        weaponBytes(s);
    });
    hits += event(TDestroyable::WORLD_EVENT_ID_DAMAGE, barrel, [&](TStream& s) {
        s.WriteFloat(5);
        weaponBytes(s);
    });
    hits += event(TDestroyable::WORLD_EVENT_ID_DESTROY, barrel, weaponBytes);
    hits += event(TPlayer::WORLD_EVENT_ID_DAMAGE, avatar, [&](TStream& s) {
        s.WriteFloat(10);
        s.WriteFloat(0);
        s.WriteFloat(0);
        weaponBytes(s);
    });
    WriteSeedFile(out / "host_game", "hits_on_zombie_barrel_and_self", hits);
    CurrentNetwork().ForgetSnapshotsAndEvents();
    EndGameSession();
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
    VoteSeeds(out);
    ChatSeeds(out);
    HostGameSeeds(out);
}
