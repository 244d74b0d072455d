#pragma once
// UPnP discovery of the Internet gateway (an SSDP search on the local network) and the
// server's start-up port mappings through it.
#include "net/upnp_device.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TUPNP {
public:
    static constexpr const char* UPNP_HOST_ADDRESS = "239.255.255.250";
    static constexpr int UPNP_HOST_PORT = 1900;
    static constexpr int BROADCAST_PORT = 1900;
    static constexpr int DISCOVER_PACKET_COUNT = 5;
    static constexpr int REPLY_TIMEOUT = 5000;
    static constexpr int SEND_INTERVAL = 50;
    // However many replies keep coming, discovery ends this long after it began, and keeps
    // at most MAX_DEVICES devices.
    static constexpr int DISCOVERY_TIME_CAP = 20000;
    static constexpr std::size_t MAX_DEVICES = 16;
    static const std::string DISCOVER_REQUEST;

    static std::vector<std::shared_ptr<TUPNPDevice>> Devices;

    // Fills Devices from the replies to the search (the waits shortened only by tests).
    static void Discover(int replyTimeoutMs = REPLY_TIMEOUT, int timeCapMs = DISCOVERY_TIME_CAP);
    static std::shared_ptr<TUPNPDevice> GetDeviceByType(const std::string& type);
};

// The description address of a search reply ("200 OK" and a location header), or nothing.
std::optional<std::string> SearchReplyLocation(const std::string& reply);
// A reply counts only when its location's host is the address it came from: another host
// named there would have this machine fetch from wherever the reply says.
bool LocationIsSender(const std::string& location, const std::string& senderAddress);

// The server's start-up mappings: UDP and TCP of port to this machine on every gateway found.
void MapStartupPorts(int32_t port);
