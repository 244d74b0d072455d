#pragma once
// One discrete change of one networked entity: an ID chosen by the entity's class, the entity,
// the creating machine's frame clock and a payload. The machine that causes it queues it for
// itself and sends it (packet 17, channel 2); the host relays a client's event to the other
// clients; every machine applies its queue at its next network update.
#include "platform/bank.h"
#include "platform/stream.h"

#include <cstdint>
#include <memory>

class TAuxSocketStream;
class TEntity;
class TNetworkClient;
class TPacket;

class TWorldEvent : public TObject {
public:
    static constexpr std::size_t MAX_PAYLOAD = 65535;  // the u16 length field

    int32_t ID = 0;
    int32_t Time = 0;
    std::shared_ptr<TEntity> Entity;  // a networked entity; null when a received UID names none
    int32_t EntityUID = 0;            // a received event's: the unique id its packet names
    std::shared_ptr<TBank> Bank;
    std::shared_ptr<TBankStream> Stream;
    int32_t IsLocal = 0;

    TWorldEvent();
    // A local event at the current sync time; the caller writes the payload into Stream and
    // calls ProcessAndSend.
    static std::shared_ptr<TWorldEvent> Create(int32_t id, std::shared_ptr<TEntity> entity);

    // Queues the event here and sends it: the host to every client, a client to the host.
    virtual void ProcessAndSend();
    // Sends packet 17 on stream, or with none broadcasts it (key, except); Stream goes back
    // to 0 afterwards, so that the local application reads the payload from its start.
    virtual void Send(const std::shared_ptr<TAuxSocketStream>& stream, int key, const TNetworkClient* except);
    // Reads packet 17. Entity is the last networked entity of EntityList with the UID, or null.
    // Raises TMalformedPacket when the payload length does not match the bytes.
    virtual void Recieve(TPacket& packet);

    // Packet 17 of this event; null (with an error line) when the payload is too large.
    std::shared_ptr<TPacket> BuildPacket() const;
};

// Client: packet 17 from the host; an event for an entity not made yet waits for it
// (TAwaitingCreation).
void RecieveWorldEventFromHost(TPacket& packet);
