/*
 * Answers the console from the running session: the figures, the host test and the participants
 * come from CurrentNetwork, the flags from GameEngine and the object list from EntityList. Neither
 * class keeps state of its own, so a call reads what holds at that moment. The lists are built as
 * copies, and the console can keep them while participants and entities come and go.
 */
#include "net/network_console.h"

#include "engine/core/game_engine.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/network_game_interface.h"
#include "platform/reflection.h"
#include "world/entity.h"
#include "world/entity_lists.h"

// Cut to 32 bits, the width the console's interface returns.
int32_t TNetworkStatistics::HostClockOffset() { return static_cast<int32_t>(CurrentNetwork().ServerClockOffset); }
int64_t TNetworkStatistics::SentBytes() { return CurrentNetwork().GetSendBytes(); }
int64_t TNetworkStatistics::ReceivedBytes() { return CurrentNetwork().GetRecievedBytes(); }
float TNetworkStatistics::SendRate() { return CurrentNetwork().SendRate; }
float TNetworkStatistics::ReceiveRate() { return CurrentNetwork().RecvRate; }
float TNetworkStatistics::Ping() { return CurrentNetwork().Ping; }
int64_t TNetworkStatistics::PacketsSent() { return CurrentNetwork().PacketsSent; }
int64_t TNetworkStatistics::PacketsReceived() { return CurrentNetwork().PacketsReceived; }

bool TNetworkConsoleSession::IsHost() { return CurrentNetwork().IsServer() == 1; }

std::string TNetworkConsoleSession::GetFlag(const std::string& name)
{
    // Before there is an engine a flag reads as empty text, and SetFlag drops the value without a
    // report.
    return GameEngine ? GameEngine->GetFlag(name) : std::string();
}

void TNetworkConsoleSession::SetFlag(const std::string& name, const std::string& value)
{
    if (GameEngine) GameEngine->SetFlag(name, value);
}

void TNetworkConsoleSession::SendChatToEveryone(const std::string& text) { CurrentNetwork().Announce(text); }

std::vector<TConsoleParticipant> TNetworkConsoleSession::Participants()
{
    std::vector<TConsoleParticipant> participants;
    CurrentNetwork().ClientList.ForEach([&](const std::shared_ptr<TNetworkClient>& client) {
        participants.push_back({client->_id, client->_username, client->_ping});
    });
    return participants;
}

std::vector<TConsoleNetworkObject> TNetworkConsoleSession::NetworkObjects()
{
    std::vector<TConsoleNetworkObject> objects;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        // Entities that are not networked give null here and are left out. The name is that of the
        // object's own class, not of TEntity.
        if (const auto* networked = AsNetworkEntity(entity.get()))
            objects.push_back({entity->UniqueID, networked->OwnerClientID(), TypeIdOf(*entity)->Name()});
    });
    return objects;
}
