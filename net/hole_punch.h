#pragma once
// One UDP hole punch: for PUNCH_DURATION ms the game's own ENet socket sends a small marker
// datagram toward the other side's external address every PACKET_INTERVAL ms, so that the NAT
// in front of each side opens a mapping for the other. It counts as open by time alone.
// Running punches belong to the session that started them and are polled with its sockets.
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <string>

class THolePunch : public TObject {
public:
    static constexpr int PUNCH_DURATION = 3000;
    static constexpr int PACKET_INTERVAL = 200;
    static constexpr const char* DATAGRAM = "DV-UDP-PUNCH-THROUGH";

    int32_t IP = 0;  // first octet most significant
    int32_t Port = 0;
    int64_t StartTime = 0;
    int64_t LastPunchTimer = 0;

    // A new punch in the current session's list.
    static std::shared_ptr<THolePunch> Create(int32_t ip, int32_t port);
    // Polls every punch of the current session, in list order.
    static void PollAll();

    // Leaves the list; nothing when it is no longer there.
    void Dispose() override;
    int IsOpen() const;
    void SendPacket();
    void Poll();
};

// What the master's punch order starts: a host's punch runs by itself; a joining client's
// becomes the punch its connection waits for.
void StartHolePunch(int32_t ip, int32_t port);
