#pragma once
// The console statistics' network figures, from the current session.
#include "engine/console/console_statistics.h"

class TNetworkStatistics : public TConsoleStatistics {
public:
    int32_t HostClockOffset() override;
    int64_t SentBytes() override;
    int64_t ReceivedBytes() override;
    float SendRate() override;
    float ReceiveRate() override;
    int64_t PacketsSent() override;
    int64_t PacketsReceived() override;
};
