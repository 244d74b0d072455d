/*
 * Answers each console figure by asking CurrentNetwork() at the moment of the call, so nothing is
 * cached here and the numbers follow whichever session is current.
 */
#include "net/network_statistics.h"

#include "net/network.h"

// Host clock minus local clock in milliseconds: a host at 5000 and a client at 7000 give -2000.
int32_t TNetworkStatistics::HostClockOffset() { return static_cast<int32_t>(CurrentNetwork().ServerClockOffset); }
int64_t TNetworkStatistics::SentBytes() { return CurrentNetwork().GetSendBytes(); }
int64_t TNetworkStatistics::ReceivedBytes() { return CurrentNetwork().GetRecievedBytes(); }
float TNetworkStatistics::SendRate() { return CurrentNetwork().SendRate; }
float TNetworkStatistics::ReceiveRate() { return CurrentNetwork().RecvRate; }
int64_t TNetworkStatistics::PacketsSent() { return CurrentNetwork().PacketsSent; }
int64_t TNetworkStatistics::PacketsReceived() { return CurrentNetwork().PacketsReceived; }
