/*
 * Runs timed UDP hole punches for the current network session. StartHolePunch creates one and puts
 * it in the session's list; PollAll then lets each send datagrams until its time is up and it
 * removes itself.
 */
#include "net/hole_punch.h"

#include "net/enet_socket.h"
#include "net/network.h"
#include "platform/clock.h"

#include <algorithm>

std::shared_ptr<THolePunch> THolePunch::Create(int32_t ip, int32_t port)
{
    auto punch = std::make_shared<THolePunch>();
    punch->IP = ip;
    punch->Port = port;
    punch->StartTime = MilliSecs();
    // Counting from creation puts the first datagram 200 ms later, so at most 14 go out before the
    // 3000 ms end.
    punch->LastPunchTimer = punch->StartTime;
    CurrentNetwork().Punches.push_back(punch);
    return punch;
}

void THolePunch::PollAll()
{
    // A poll may take a punch out of the list.
    const auto punches = CurrentNetwork().Punches;
    // The copied list also keeps each punch alive while its own Poll removes it.
    for (const auto& punch : punches) punch->Poll();
}

void THolePunch::Dispose()
{
    auto& punches = CurrentNetwork().Punches;
    punches.erase(std::remove(punches.begin(), punches.end(), shared_from_this()), punches.end());
}

int THolePunch::IsOpen() const { return MilliSecs() - StartTime >= PUNCH_DURATION ? 1 : 0; }

void THolePunch::SendPacket() { ENet_SendRawPacket(CurrentNetwork().Socket, IP, Port, DATAGRAM); }

void THolePunch::Poll()
{
    if (IsOpen()) {
        Dispose();
        return;
    }
    const int64_t now = MilliSecs();
    if (now - LastPunchTimer > PACKET_INTERVAL - 1) {
        SendPacket();
        LastPunchTimer = now;
    }
}

void StartHolePunch(int32_t ip, int32_t port)
{
    TNetwork& network = CurrentNetwork();
    auto punch = THolePunch::Create(ip, port);
    if (network.IsServer() != 1) network.PendingPunch = punch;
}
