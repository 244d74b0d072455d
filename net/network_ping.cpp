// The client's ping to the host: a ping a second, each pong paired with the newest outstanding
// ping, the round trips filtered for spikes, and the host's clock taken from every pong.
#include "engine/maths.h"
#include "net/aux_socket_stream.h"
#include "net/network.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "platform/clock.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<TPing> TPing::Create(float latency)
{
    auto ping = std::make_shared<TPing>();
    ping->Latency = latency;
    return ping;
}

void TNetwork::SendPing()
{
    if (PingSendTimes.size() >= static_cast<std::size_t>(MAX_PING_QUEUE) || !Stream) return;
    const int64_t now = MilliSecs();
    PingSendTimes.push_back(now);
    NextPingTime = now + PING_SEND_INTERVAL;
    auto packet = TPacket::Create(PACKET_PING);
    packet->Stream->WriteInt(static_cast<int32_t>(now));
    Stream->SendPacket(*packet, 1, PacketChannel(PACKET_PING));
}

void TNetwork::RecievePong(TPacket& packet)
{
    if (PingSendTimes.empty()) return;
    const int64_t sent = PingSendTimes.back();
    PingSendTimes.pop_back();
    const int32_t hostTime = packet.Stream->ReadInt();
    const int64_t now = MilliSecs();
    PingSamples.push_back(TPing::Create(static_cast<float>(now - sent)));
    while (PingSamples.size() > static_cast<std::size_t>(PING_SAMPLES)) PingSamples.pop_front();
    Ping = FilteredPing();
    // The host's clock as it sent the pong; the half round trip is not added.
    ServerClockOffset = hostTime - now;
    TakeJoinedMapStart();
    if (!Stream) return;
    auto report = TPacket::Create(PACKET_CLIENT_PING);
    report->Stream->WriteInt(static_cast<int32_t>(Ping));
    Stream->SendPacket(*report, 1, PacketChannel(PACKET_CLIENT_PING));
}

void TNetwork::TakeJoinedMapStart()
{
    if (!JoinedMapStartOnHost || !JoinedMapLoaded || PingSamples.empty()) return;
    MapStartTime = MilliSecs() - HostTimeSince(*JoinedMapStartOnHost);
    JoinedMapStartOnHost.reset();
}

// The mean of the samples within twice the spread of the median.
float TNetwork::FilteredPing() const
{
    if (PingSamples.empty()) return 0;
    std::vector<float> latencies;
    for (const auto& sample : PingSamples) latencies.push_back(sample->Latency);
    std::sort(latencies.begin(), latencies.end());
    const float median = latencies[latencies.size() / 2];
    const float bound = std::fabs(StdDiv(latencies)) / 0.5f;
    float sum = 0;
    int kept = 0;
    for (float latency : latencies) {
        if (std::fabs(latency - median) > bound) continue;
        sum += latency;
        ++kept;
    }
    return sum / static_cast<float>(kept);
}
