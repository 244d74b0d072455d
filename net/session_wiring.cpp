/*
 * Fills the function slots through which the engine, the script natives and the master-server
 * client reach the game session. WireSessionServices sets the network slots, hands the console its
 * two objects and then wires the natives and the master client. The slots that touch the session
 * call CurrentNetwork() when they run and not when they are set, so they act on whatever session
 * is current at that moment.
 */
#include "net/session_wiring.h"

#include "engine/core/engine_services.h"
#include "net/enet_socket.h"
#include "net/game_info.h"
#include "net/hole_punch.h"
#include "net/master_client_services.h"
#include "net/nat_result.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/network_console.h"
#include "net/packet.h"
#include "script/natives/native_session_services.h"

namespace {

// How long the program's end waits for its peers to hear that it goes.
constexpr int CLOSING_FLUSH_MS = 1000;

// Null for an object of another class, so the calls below that change a participant do nothing for
// it.
TNetworkClient* AsParticipant(TObject& object) { return dynamic_cast<TNetworkClient*>(&object); }

}  // namespace

void WireSessionNatives()
{
    auto& natives = NativeSessionServices();
    natives.Participants = [] {
        std::vector<Ref<TObject>> participants;
        CurrentNetwork().ClientList.ForEach(
            [&](const std::shared_ptr<TNetworkClient>& client) { participants.push_back(client); });
        return participants;
    };
    natives.LocalParticipant = []() -> Ref<TObject> { return CurrentNetwork().LocalClient; };
    // An object that is no participant gives nullopt, so a caller can tell it from a participant
    // whose score is 0.
    natives.Participant = [](const TObject& object) -> std::optional<TParticipantFacts> {
        const auto* client = dynamic_cast<const TNetworkClient*>(&object);
        if (!client) return std::nullopt;
        return TParticipantFacts{client->_id, client->_username, client->_player,
                                 static_cast<int32_t>(client->_deadTimer), client->_score};
    };
    natives.SetParticipantScore = [](TObject& object, int32_t score) {
        if (auto* client = AsParticipant(object)) client->_score = score;
    };
    natives.SpawnAtStart = [](TObject& object) {
        if (auto* client = AsParticipant(object)) client->SpawnAtStart();
    };
    natives.InvokeDespawnPlayer = [](TObject& object) {
        if (auto* client = AsParticipant(object)) client->InvokeDespawnPlayer();
    };
    natives.SendChat = [](const std::string& text, int32_t recipient, int32_t sender, int32_t kind) {
        CurrentNetwork().SendChat(text, recipient, sender, kind);
    };
}

namespace {

void WireMasterClient()
{
    auto& master = MasterClientServices();
    master.StartHolePunch = StartHolePunch;
    master.PollHolePunches = THolePunch::PollAll;
    master.HostingNatResult = [] {
        const auto& nat = CurrentNetwork().NatResult;
        // Until a NAT result exists, the master client gets default endpoints instead of a null
        // dereference.
        return nat ? ToNatEndpoints(*nat) : TNatEndpoints{};
    };
}

}  // namespace

void WireSessionServices()
{
    auto& network = EngineServices().Network;
    network.UpdateNetwork = [] { CurrentNetwork().Update(); };
    // The program's end: the other ends of the game's connections are told before it goes.
    network.CloseNetwork = [] {
        CurrentNetwork().Close();
        // Runs after Close(), since it is the closed sockets that are flushed, for up to 1000 ms.
        ENet_FlushClosedSockets(CLOSING_FLUSH_MS);
    };
    network.ServiceDuringLongStep = ENet_UpdateSocketsWhenDue;
    network.BroadcastPacket = [](int packetID, const std::string& payload) {
        auto packet = TPacket::Create(packetID);
        // The payload goes as one string, so the receiver must read it with the matching string
        // read.
        packet->Stream->WriteString(payload);
        packet->Broadcast(-1, nullptr, 1, 0);
    };
    SetConsoleStatistics(std::make_shared<TNetworkStatistics>());
    SetConsoleSession(std::make_shared<TNetworkConsoleSession>());
    WireSessionNatives();
    WireMasterClient();
}
