#pragma once
// The machine's IPv4 network interfaces and the fingerprint made from their hardware
// addresses, by which the master server and game servers know a machine.
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TInet : public TObject {
public:
    std::string name;
    int32_t address = 0;  // first octet in the most significant byte
    std::vector<int32_t> MACAddress;
    std::string MACAddressString;
    int32_t netmask = 0;
    int32_t broadcast = 0;
    int32_t flags = 0;  // the system's interface flags as a signed 16-bit value

    void SetMACAddress(const std::vector<int32_t>& bytes);
    void SetNetmask(int32_t mask);
};

// One entry per address of the system's IPv4 interface list, in its order; empty when the
// list cannot be read.
std::vector<std::shared_ptr<TInet>> GetInetInterfaces();
// The first interface whose name matches ignoring case, or null.
std::shared_ptr<TInet> GetInetInterface(const std::string& name);

// SHA-1 of every hardware-address byte as two upper-case hex digits, in list order.
std::string FingerprintOf(const std::vector<std::shared_ptr<TInet>>& interfaces);

// The machine's fingerprint: "" until generated; the profile may replace it.
extern std::string HardwareFingerprint;
// Ends the program with a notice when the interface list is empty.
void GenerateFingerprint();
std::string GetHardwareFingerprint();
std::vector<int32_t> GetHardwareFingerprintArray();
