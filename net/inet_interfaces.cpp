/*
 * Lists the IPv4 interfaces through getifaddrs, adds each one's hardware address by ioctl, and
 * hashes those addresses into a machine fingerprint. GetHardwareFingerprint builds the value on
 * first use and keeps it in HardwareFingerprint, so a value set there earlier is returned without
 * looking at the interfaces.
 */
#include "net/inet_interfaces.h"

#include "engine/digest.h"
#include "engine/hex_bytes.h"
#include "platform/dialogs.h"
#include "platform/text.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

std::string HardwareFingerprint;

namespace {

int32_t HostOrder(const sockaddr* address)
{
    return static_cast<int32_t>(ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr));
}

// The hardware address comes from the device, which getifaddrs lists apart from its
// IPv4 addresses; one ioctl by name finds it for each of them.
bool QueryHardwareAddress(int fd, const std::string& name, std::vector<int32_t>& out)
{
    ifreq request{};
    // The name must leave one byte over, since the zeroed request supplies the terminator.
    if (name.size() >= sizeof request.ifr_name) return false;
    std::memcpy(request.ifr_name, name.data(), name.size());
    if (ioctl(fd, SIOCGIFHWADDR, &request) != 0) return false;
    out.clear();
    // sa_data holds plain chars, which may be signed; the cast keeps 0xFF at 255 instead of -1.
    for (int i = 0; i < 6; ++i) out.push_back(static_cast<uint8_t>(request.ifr_hwaddr.sa_data[i]));
    return true;
}

}  // namespace

void TInet::SetMACAddress(const std::vector<int32_t>& bytes)
{
    MACAddress = bytes;
    char text[18];
    // Needs at least six entries in bytes. The text is 17 characters, and the 18th byte holds the
    // terminator.
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", bytes[0] & 255, bytes[1] & 255, bytes[2] & 255,
                  bytes[3] & 255, bytes[4] & 255, bytes[5] & 255);
    MACAddressString = text;
}

void TInet::SetNetmask(int32_t mask)
{
    netmask = mask;
    broadcast = address | ~netmask;
}

std::vector<std::shared_ptr<TInet>> GetInetInterfaces()
{
    std::vector<std::shared_ptr<TInet>> interfaces;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return interfaces;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        auto inet = std::make_shared<TInet>();
        inet->name = entry->ifa_name;
        inet->address = HostOrder(entry->ifa_addr);
        if (entry->ifa_netmask) inet->SetNetmask(HostOrder(entry->ifa_netmask));
        std::vector<int32_t> hardware;
        // Without a socket or a hardware address the interface is still listed, with MACAddress
        // empty.
        if (fd >= 0 && QueryHardwareAddress(fd, inet->name, hardware)) inet->SetMACAddress(hardware);
        inet->flags = static_cast<int16_t>(entry->ifa_flags);
        interfaces.push_back(inet);
    }
    if (fd >= 0) close(fd);
    freeifaddrs(list);
    return interfaces;
}

std::shared_ptr<TInet> GetInetInterface(const std::string& name)
{
    for (const auto& inet : GetInetInterfaces()) {
        if (EqualsIgnoreCase(inet->name, name)) return inet;
    }
    return nullptr;
}

std::string FingerprintOf(const std::vector<std::shared_ptr<TInet>>& interfaces)
{
    std::string digits;
    for (const auto& inet : interfaces) {
        // An interface with two IPv4 addresses is listed twice and adds its bytes twice; one
        // without a hardware address adds nothing. A changed list order changes the hash.
        for (int32_t byte : inet->MACAddress) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02X", byte & 255);
            digits += pair;
        }
    }
    return SHA1(digits);
}

void GenerateFingerprint()
{
    const auto interfaces = GetInetInterfaces();
    if (interfaces.empty()) {
        Notify("GetInetInterfaces(): Returned null, fatal error.", false);
        std::exit(1);
    }
    HardwareFingerprint = FingerprintOf(interfaces);
}

std::string GetHardwareFingerprint()
{
    if (HardwareFingerprint.empty()) GenerateFingerprint();
    return HardwareFingerprint;
}

std::vector<int32_t> GetHardwareFingerprintArray()
{
    return HashStringToIntArray(GetHardwareFingerprint());
}
