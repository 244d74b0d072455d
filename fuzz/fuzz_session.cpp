#include "fuzz_session.h"

#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "frontend/profile/profile.h"
#include "fuzz_support.h"
#include "net/aux_socket_stream.h"
#include "net/enet_socket.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "net/participant_profile.h"
#include "net/send_authority.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "support/net_test_entities.h"
#include "world/entity_lists.h"
#include "world/map_functions.h"

namespace {

// The in-game state of the client sessions: any state the gameplay service recognises.
Ref<TState>& FuzzGameState()
{
    static Ref<TState> state = std::make_shared<TState>();
    return state;
}

std::shared_ptr<TTestNetEntity> PlacedEntity(std::shared_ptr<TTestNetEntity>& entity, bool avatar)
{
    // Reuses the entity while it lives and makes a new one under the same fixed id once it has
    // been disposed.
    if (!entity || entity->Disposed) {
        entity = avatar ? std::static_pointer_cast<TTestNetEntity>(NewEntity<TTestAvatar>())
                        : std::static_pointer_cast<TTestNetEntity>(NewEntity<TTestZombie>());
        entity->UniqueID = avatar ? FUZZ_AVATAR_UID : FUZZ_ZOMBIE_UID;
        // The avatar belongs to participant 0, which is the id both the host's participant and the
        // client's own record receive.
        entity->_clientID = avatar ? 0 : -1;
    }
    // What an earlier input applied is not kept: a run of millions of inputs would pile it up.
    entity->Applied.clear();
    entity->CreatedFor.clear();
    return entity;
}

// Once per process: the start-up's classes, the game data (maps a host may name), the
// profile a participant record carries, and the session's networked entities.
void PrepareSessions()
{
    static const bool prepared = [] {
        MountGameData();
        EnterScratchFolder();
        SetDialogsHeadless(true);
        RegisterNetTestClasses();
        AllowWorldEvent("TTestNetEntity", FUZZ_EVENT_ANY, TWorldEventSender::AnyParticipant);
        AllowWorldEvent("TTestAvatar", FUZZ_EVENT_OWNER, TWorldEventSender::OwningParticipant);
        // This event carries a check on its payload: amounts from 0 to 100 pass, while -1 and 101
        // are refused.
        AllowWorldEvent("TTestNetEntity", FUZZ_EVENT_CHECKED, TWorldEventSender::AnyParticipant, [](TStream& payload) {
            const int32_t amount = payload.ReadInt();
            return amount >= 0 && amount <= 100;
        });
        ParticipantProfileServices().New = [] { return std::make_shared<TProfile>(); };
        GameEngine = std::make_shared<TGameEngine>();
        // Recognises the state by address, so a plain TState counts as the game state as long as
        // it is the shared one.
        EngineServices().Gameplay.IsGameState = [](const TState* state) { return state == FuzzGameState().get(); };
        return true;
    }();
    (void)prepared;
    // Outside the once-only block: every session start checks the pair again, after the classes
    // have been registered.
    static std::shared_ptr<TTestNetEntity> avatar, zombie;
    PlacedEntity(avatar, true);
    PlacedEntity(zombie, false);
}

std::shared_ptr<TNetwork> StartSession(int server)
{
    PrepareSessions();
    auto session = StartDetachedSession(server);
    // Set for every session, so a state left by an earlier input does not carry over.
    GameEngine->_state = FuzzGameState();
    return session;
}

}  // namespace

std::shared_ptr<TNetwork> StartDetachedSession(int server)
{
    auto session = std::make_shared<TNetwork>();
    // Made current before the setters and the socket, so whatever they reach through the current
    // network is this session.
    SetCurrentNetwork(session);
    session->SetIsServer(server);
    session->SetGameRunning(1);
    session->Socket = DetachedSocket();
    session->Stream = TAuxSocketStream::CreateAux(session->Socket, 1);
    return session;
}

// Each payload has a two-byte length, low byte first. The views point into data and are valid only
// as long as it is.
std::vector<std::string_view> SplitPayloads(const uint8_t* data, std::size_t size)
{
    std::vector<std::string_view> payloads;
    const char* bytes = reinterpret_cast<const char*>(data);
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::size_t length = data[at] | (data[at + 1] << 8);
        at += 2;
        // A length beyond the end is cut to what is left: bytes 3, 0, 'a', 'b' ask for 3 and give
        // "ab". A length of 0 gives an empty payload, and a single last byte is ignored.
        const std::size_t taken = std::min(length, size - at);
        payloads.emplace_back(bytes + at, taken);
        at += taken;
    }
    return payloads;
}

std::shared_ptr<TENetSocket> DetachedSocket()
{
    auto socket = ENet_CreateTCPSocket(0, 0);
    // Marked connected by hand, with the last packet timed as now, so it looks like a peer just
    // heard from.
    socket->_connected = 1;
    socket->_lastPacketTime = MilliSecs();
    return socket;
}

void DeliverPayload(TENetSocket& socket, std::string_view payload)
{
    // The bytes are copied into a bank of their own, so the payload's buffer may go before the
    // network update reads them.
    socket._packets.push_back(std::make_shared<TBank>(std::vector<uint8_t>(payload.begin(), payload.end())));
    socket._lastPacketTime = MilliSecs();
}

std::string FrameOf(TPacket& packet)
{
    // Sends into memory instead of a socket. The result is built with an explicit size, so zero
    // bytes inside the frame survive.
    TBankStream frame(std::make_shared<TBank>());
    packet.Send(frame, 1, 0, 1);
    return std::string(reinterpret_cast<const char*>(frame.Bank()->Buf()), frame.Bank()->Size());
}

std::shared_ptr<TNetworkClient> StartHostWithParticipant()
{
    auto session = StartSession(1);
    session->Socket->_listening = 1;
    auto participant = TNetworkClient::Create();
    participant->FromSocket(DetachedSocket());
    participant->_id = 0;
    participant->_username = "Participant";
    return participant;
}

void StartClientInGame()
{
    auto session = StartSession(0);
    session->LocalClient = TNetworkClient::Create();
    session->LocalClient->_id = 0;
    session->LocalClient->_isSelf = 1;
    TNetworkClient::Create()->_id = 1;
}

void StartEmptyClientSession() { StartSession(0); }

void EndFuzzSession()
{
    // Close goes through the current network, so it has to come before the pointer is cleared.
    CurrentNetwork().Close();
    SetCurrentNetwork(nullptr);
    // Sockets the input made or left (a pending join's) go with the session.
    for (const auto& socket : TENetSocket::Sockets().ToVector()) socket->Dispose();
    // So does a map the input had loaded: its entities, piled up over many inputs, made every
    // later map load slower until single inputs ran for seconds.
    DisposeEveryEntity();
    SetCurrentMap(nullptr);
}

void DisposeEveryEntity()
{
    // Disposes from the vector ToVector returns, since disposal may change the list, then clears
    // all three lists so that none keeps hold of a disposed entity.
    for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    EntityList.Clear();
    HitTargetList.Clear();
    RenderEntityList.Clear();
}
