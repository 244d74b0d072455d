/*
 * Builds a client or host game session in memory, feeds it chosen packets and takes it down again.
 * A Start function makes the session current and activates a fresh state, a Play function queues
 * the packets on sockets and then runs the updates, and EndGameSession clears up. The sessions
 * share global state: the current network, the engine's state, the entity lists and the script
 * processes. Each start therefore needs its matching end before the next input.
 */
#include "fuzz_game.h"

#include "engine/core/game_engine.h"
#include "frontend/profile/profile.h"
#include "fuzz_session.h"
#include "fuzz_support.h"
#include "game/game_state.h"
#include "game/gameplay_wiring.h"
#include "game/objective.h"
#include "game/objects/destroyable.h"
#include "game/player.h"
#include "game/zombies/zombie.h"
#include "net/enet_socket.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "net/participant_profile.h"
#include "net/session_wiring.h"
#include "platform/dialogs.h"
#include "platform/stream.h"
#include "script/natives/native_game_state.h"
#include "script/natives/script_natives.h"
#include "script/virtual_machine.h"
#include "world/entity_lists.h"
#include "world/map.h"

const std::string FUZZ_START_MAP = "pak::Bin\\Maps\\start.map";

namespace {

void PrepareGameplay()
{
    // The static's initialiser runs the wiring on the first call only; later calls cost nothing.
    static const bool prepared = [] {
        MountGameData();
        EnterScratchFolder();
        SetDialogsHeadless(true);
        RegisterScriptNatives();
        WireGameplayServices();
        WireSessionNatives();
        NativeGameState().InGame = InGameState;
        ParticipantProfileServices().New = [] { return std::make_shared<TProfile>(); };
        GameEngine = std::make_shared<TGameEngine>();
        return true;
    }();
    (void)prepared;
}

TNetwork& StartGameSession(int server)
{
    PrepareGameplay();
    // The reference stays good after the returned pointer is gone because the session has been
    // made current.
    return *StartDetachedSession(server);
}

std::shared_ptr<TGameState> ActivateFreshState()
{
    auto state = std::make_shared<TGameState>();
    state->Activate();
    return state;
}

void DisposeGameEntities()
{
    DisposeEveryEntity();
    // Walks the vector ToVector returns, not the list itself, so an objective may leave the list
    // while it is being disposed.
    for (const auto& objective : ObjectiveList.ToVector()) objective->Dispose();
    PlayerList.Clear();
}

}  // namespace

const std::string& CompactStartMap()
{
    // Built on the first call, then the same address is returned. That first call also disposes
    // every entity, so it must not come while a game has entities worth keeping.
    static const std::string url = [] {
        PrepareGameplay();
        TMap map;
        if (LoadMap(map, FUZZ_START_MAP) != 1) FuzzCheckFailed("the start map does not load");
        // The cut map is saved to memory and served under a name of its own, so later loads read
        // the small copy.
        map.Resize(8, 8);
        auto bank = std::make_shared<TBank>();
        TBankStream out(bank);
        if (map.Save(out) != 1) FuzzCheckFailed("the compact start map cannot be saved");
        map.Dispose();
        // Entities that came with the loaded map would otherwise turn up in the first session.
        DisposeGameEntities();
        // Static because ServeBytes is handed a bare pointer, which must stay valid after this
        // initialiser returns.
        static const std::vector<uint8_t> bytes(bank->Buf(), bank->Buf() + bank->Size());
        return ServeBytes("start_compact.map", bytes.data(), bytes.size());
    }();
    return url;
}

std::shared_ptr<TGameState> StartGameClient(const std::string& map)
{
    TNetwork& session = StartGameSession(0);
    session.LocalClient = TNetworkClient::Create();
    session.LocalClient->_id = 0;
    session.LocalClient->_isSelf = 1;
    // The record for the host is not held here; only its id is set.
    TNetworkClient::Create()->_id = 1;
    auto state = ActivateFreshState();
    if (!map.empty()) state->LoadMap(map);
    return state;
}

std::shared_ptr<TGameState> StartGameHost()
{
    TNetwork& session = StartGameSession(1);
    session.Socket->_listening = 1;
    auto participant = TNetworkClient::Create();
    // The participant's own detached socket is what PlayPickedParticipantPackets later delivers
    // to; without one its payloads are skipped.
    participant->FromSocket(DetachedSocket());
    participant->_id = 0;
    participant->_username = "Participant";
    return ActivateFreshState();
}

std::shared_ptr<TGameState> StartGameHostWithTwo()
{
    auto state = StartGameHost();
    auto second = TNetworkClient::Create();
    second->FromSocket(DetachedSocket());
    second->_id = 1;
    second->_username = "Second";
    return state;
}

std::shared_ptr<TGameState> StartGameHostPlaying()
{
    // Must come before the map loads and the avatar spawns, or ids given out there would go on
    // from the previous input's.
    NextDynamicEntityID = 0;
    auto state = StartGameHostWithTwo();
    state->LoadMap(CompactStartMap());
    const auto participant = TNetworkClient::FindByID(0);
    participant->SpawnAtStart();
    const auto avatar = participant->_player;
    // Stops the run rather than let inputs play against a game without an avatar.
    if (!avatar) FuzzCheckFailed("participant 0 does not spawn on the start map");
    auto zombie = NewZombie<TZombie>();
    // The two stand on either side of the avatar at its height: with the avatar at X 100, the
    // zombie is at 140 and the barrel at 60.
    zombie->X = avatar->X + 40;
    zombie->Y = avatar->Y;
    auto barrel = NewEntity<TDestroyable>();
    barrel->X = avatar->X - 40;
    barrel->Y = avatar->Y;
    barrel->BoundingBoxWidth = barrel->BoundingBoxHeight = 16;
    // As the host announces what it makes: each takes its id.
    zombie->CreateOnClients(-1);
    barrel->CreateOnClients(-1);
    return state;
}

void WarmUpGameplay()
{
    // The compact map is built while the argument is evaluated, before the client session starts,
    // so its clean-up of entities touches no running game.
    StartGameClient(CompactStartMap());
    EndGameSession();
    StartGameHostPlaying();
    EndGameSession();
}

void EndGameSession()
{
    // Uses the engine's state, not the one a Start function returned, because the input may have
    // replaced it. The state goes first, then the entities and script processes, and the network
    // session last.
    if (GameEngine->_state) GameEngine->_state->Deactivate();
    GameEngine->_state.reset();
    DisposeGameEntities();
    while (!TVirtualMachine::Processes().empty()) TVirtualMachine::DestroyProcess(TVirtualMachine::Processes()[0].get());
    EndFuzzSession();
}

namespace {

std::shared_ptr<TPacket> PickedPacket(std::string_view payload, std::span<const int> packets)
{
    // The payload must not be empty and packets must hold at least one kind. The cast keeps bytes
    // above 127 from turning negative. With two kinds, a first byte of 5 picks index 5 % 2 = 1.
    auto packet = TPacket::Create(packets[static_cast<uint8_t>(payload[0]) % packets.size()]);
    packet->Stream->WriteBytes(payload.data() + 1, static_cast<int64_t>(payload.size() - 1));
    return packet;
}

// The caller still holds state, so its address cannot be reused by a newer state and the
// comparison below is reliable.
void UpdateAndTick(TNetwork& network, const std::shared_ptr<TGameState>& state)
{
    network.Update();
    network.Update();
    // An input that makes the client leave the game ends the in-game state.
    if (CurrentGameState() == state.get()) state->Update();
}

}  // namespace

void PlayPickedPackets(const std::shared_ptr<TGameState>& state, const uint8_t* data, std::size_t size,
                       std::span<const int> packets)
{
    TNetwork& network = CurrentNetwork();
    // Delivery only queues the frames; nothing is handled until the updates that follow the loop.
    for (const auto payload : SplitPayloads(data, size))
        if (!payload.empty()) DeliverPayload(*network.Socket, FrameOf(*PickedPacket(payload, packets)));
    UpdateAndTick(network, state);
}

void PlayPickedParticipantPackets(const std::shared_ptr<TGameState>& state, const uint8_t* data, std::size_t size,
                                  std::span<const int> packets)
{
    TNetwork& network = CurrentNetwork();
    for (const auto payload : SplitPayloads(data, size)) {
        if (payload.empty()) continue;
        // Dividing first makes the sender independent of the packet kind. With two kinds, byte 5
        // gives kind 1 from sender 5 / 2 % 2 = 0, and byte 7 gives kind 1 from sender 1.
        const int32_t sender = static_cast<uint8_t>(payload[0]) / static_cast<int>(packets.size()) % 2;
        const auto participant = TNetworkClient::FindByID(sender);
        if (participant && participant->_socket)
            DeliverPayload(*participant->_socket, FrameOf(*PickedPacket(payload, packets)));
    }
    UpdateAndTick(network, state);
}
