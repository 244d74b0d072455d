#pragma once
// What the game's master-server client takes from the rest of the program: configuration
// values, NAT results, the event pump, ping tests and hole punches. The layers that own
// them fill these in at start-up; an empty one stands for a part that is not there yet and
// gives an empty value or does nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TGameInfo;
class TNATResult;

struct TNatEndpoints {
    int32_t NatType = 0;
    std::string LocalHost;
    int32_t LocalPort = 0;
    std::string ExternalHost;
    int32_t ExternalPort = 0;
};

TNatEndpoints ToNatEndpoints(const TNATResult& nat);

struct TMasterClientServices {
    std::function<std::string()> GameName;            // the configuration's Game:Name
    std::function<std::string()> Username;            // the profile's user name
    std::function<TNatEndpoints()> EngineNatResult;   // NAT test done at start
    std::function<TNatEndpoints()> HostingNatResult;  // NAT test done when hosting started
    std::function<std::string()> ExternalIP;          // the own external address, dotted
    std::function<void()> PumpEvents;                 // services sockets and window events while waiting
    std::function<void(const std::shared_ptr<TGameInfo>&)> PingServer;
    // Starts a UDP hole punch toward host:port (host first octet most significant).
    std::function<void(int32_t host, int32_t port)> StartHolePunch;
    std::function<void()> PollHolePunches;
};

TMasterClientServices& MasterClientServices();
