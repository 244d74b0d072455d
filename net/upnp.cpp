/*
 * Finds gateways on the local network by an SSDP search and asks them to forward the server's
 * port. Discover refills the shared Devices list: it sends the search several times, gathers
 * replies until they fall quiet or the time cap passes, then has each device download and read its
 * description, which creates its services. MapStartupPorts runs a discovery and walks those
 * services, while GetDeviceByType only looks through what the last discovery left.
 */
#include "net/upnp.h"

#include "engine/log.h"
#include "engine/text_format.h"
#include "net/http_url.h"
#include "net/pumping_wait.h"
#include "net/tcp_socket.h"
#include "net/udp_socket.h"
#include "platform/clock.h"
#include "platform/text.h"

#include <sys/socket.h>

#include <set>

const std::string TUPNP::DISCOVER_REQUEST = "M-SEARCH * HTTP/1.1\r\n"
                                            "HOST: 239.255.255.250:1900\r\n"
                                            "ST:upnp:rootdevice\r\n"
                                            "MAN:\"ssdp:discover\"\r\n"
                                            "MX:3\r\n"
                                            "\r\n"
                                            "\\0";
std::vector<std::shared_ptr<TUPNPDevice>> TUPNP::Devices;

namespace {

constexpr int RECEIVE_BUFFER = 4096;

bool AlreadyKnown(const std::string& location)
{
    // The location serves as a device's identity. Repeats are normal, since one device may answer
    // several of the searches.
    for (const auto& device : TUPNP::Devices)
        if (EqualsIgnoreCase(device->Location, location)) return true;
    return false;
}

}  // namespace

std::optional<std::string> SearchReplyLocation(const std::string& reply)
{
    // Keeps what comes before the first zero byte; without one, find gives npos and substr keeps
    // the whole reply.
    const std::string text = reply.substr(0, reply.find('\0'));
    if (text.empty()) return std::nullopt;
    const auto lines = SplitString(text, '\n', false);
    if (lines.empty() || lines[0].find("200 OK") == std::string::npos) return std::nullopt;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::size_t colon = lines[i].find(':');
        // Only the first colon divides name from value, so the colons inside the URL stay in the
        // value. Trim also takes off the carriage return that the split at '\n' leaves.
        if (colon != std::string::npos && ToLower(Trim(lines[i].substr(0, colon))) == "location")
            return Trim(lines[i].substr(colon + 1));
    }
    return std::nullopt;
}

bool LocationIsSender(const std::string& location, const std::string& senderAddress)
{
    const auto url = ParseHttpUrl(location);
    // A plain text comparison with the dotted sender address, so a location that gives a host name
    // does not match.
    return url && url->Host == senderAddress;
}

void TUPNP::Discover(int replyTimeoutMs, int timeCapMs)
{
    // Cleared before the socket is opened, so a failed discovery leaves an empty list and not the
    // devices of an earlier one.
    Devices.clear();
    auto socket = TUdpSocket::Bind();
    if (!socket) {
        Log(" - Unable to open a socket for UPNP discovery.", 1);
        return;
    }
    const int on = 1;
    setsockopt(socket->Handle(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    const int32_t group = ResolveIPv4(UPNP_HOST_ADDRESS);
    const int64_t start = MilliSecs();
    int64_t lastEvent = start;
    // Sender and location pairs already logged as refused. Each is logged once, and no more than
    // MAX_DEVICES of them, so a stream of bad replies floods neither the log nor memory.
    std::set<std::string> refused;
    auto receive = [&] {
        while (auto datagram = socket->Receive(RECEIVE_BUFFER)) {
            const std::string sender = DottedIP(datagram->Host);
            const auto location = SearchReplyLocation(datagram->Bytes);
            if (!location) continue;
            if (!LocationIsSender(*location, sender)) {
                if (refused.size() < MAX_DEVICES && refused.insert(sender + " " + *location).second)
                    Log("UPNP: ignored a reply from " + sender + " naming '" + *location + "'.", 2);
                continue;
            }
            // An accepted reply restarts the quiet period even when its device is already known;
            // refused replies do not prolong the search.
            lastEvent = MilliSecs();
            if (!AlreadyKnown(*location) && Devices.size() < MAX_DEVICES) {
                auto device = std::make_shared<TUPNPDevice>();
                device->Location = *location;
                Devices.push_back(device);
            }
        }
    };
    for (int i = 0; i < DISCOVER_PACKET_COUNT; ++i) {
        socket->SendTo(group, UPNP_HOST_PORT, DISCOVER_REQUEST);
        lastEvent = MilliSecs();
        const int64_t nextSend = lastEvent + SEND_INTERVAL;
        // Replies are read between the sends too. The last send skips this short wait and goes on
        // to the long one, so five packets are spread over about 200 ms.
        if (i + 1 < DISCOVER_PACKET_COUNT)
            WaitWithPumping([&] {
                receive();
                return MilliSecs() >= nextSend;
            }, SEND_INTERVAL);
    }
    // With the default times the wait ends 5000 ms after the last accepted reply or 20000 ms after
    // the start. If nobody answers, that is about 5.2 seconds in all, as the quiet period counts
    // from the last send.
    const auto result = WaitWithPumping(
        [&] {
            receive();
            return MilliSecs() - lastEvent > replyTimeoutMs || MilliSecs() - start > timeCapMs;
        },
        timeCapMs);
    socket->Close();
    if (result == TWaitResult::Done && MilliSecs() - start > timeCapMs)
        Log(" - UPNP discovery stopped after " + std::to_string(timeCapMs) + " ms of replies.", 2);

    // A device whose description cannot be read stays in Devices and in the count logged below.
    for (const auto& device : Devices) {
        Log(" -- Found device at location: " + device->Location);
        if (device->ParseDescription() == 0) {
            Log(" --- Unable to download/parse device description.");
            continue;
        }
        Log(" --- Device Type:" + device->DeviceType);
        Log(" --- Device Name:" + device->FriendlyName);
    }
    if (Devices.empty())
        Log(" - Discovered no UPNP devices.");
    else
        Log(" - Discovered " + std::to_string(Devices.size()) + " UPNP devices.");
}

std::shared_ptr<TUPNPDevice> TUPNP::GetDeviceByType(const std::string& type)
{
    // A prefix match, so a type given without its version suffix finds a device of whatever
    // version; the first one found wins.
    for (const auto& device : Devices)
        if (StartsWithIgnoreCase(device->DeviceType, type)) return device;
    return nullptr;
}

void MapStartupPorts(int32_t port)
{
    try {
        TUPNP::Discover();
        for (const auto& device : TUPNP::Devices) {
            for (const auto& service : device->Services) {
                // Works because CreateServiceForType chose the class from the advertised type;
                // other services give null and are passed over.
                auto connection = std::dynamic_pointer_cast<TUPNPWanIPConnection>(service);
                if (!connection) continue;
                const std::string local = connection->GetInternalIPAddress();
                // The same port is used outside and inside. The empty remote host admits every
                // sender, and a lease of 0 asks for a mapping that does not run out. The results
                // are not looked at, so a refused UDP mapping does not stop the TCP one.
                connection->AddPortMapping("", port, "UDP", port, local, 1, "Drovask Default Mapping (UDP)", 0);
                connection->AddPortMapping("", port, "TCP", port, local, 1, "Drovask Default Mapping (TCP)", 0);
            }
        }
    } catch (const std::exception&) {
        // Hosting goes on without a mapping.
    }
}
