#pragma once
// What the console reads of the session: its figures (traffic, host clock, ping), the game
// flags, the participants and the networked objects.
#include "engine/console/console_services.h"
#include "engine/console/console_statistics.h"

class TNetworkStatistics : public TConsoleStatistics {
public:
    int32_t HostClockOffset() override;
    int64_t SentBytes() override;
    int64_t ReceivedBytes() override;
    float SendRate() override;
    float ReceiveRate() override;
    float Ping() override;
    int64_t PacketsSent() override;
    int64_t PacketsReceived() override;
};

class TNetworkConsoleSession : public TConsoleSession {
public:
    bool IsHost() override;
    std::string GetFlag(const std::string& name) override;
    void SetFlag(const std::string& name, const std::string& value) override;
    void SendChatToEveryone(const std::string& text) override;
    std::vector<TConsoleParticipant> Participants() override;
    std::vector<TConsoleNetworkObject> NetworkObjects() override;
};
