#pragma once
// What the STUN tests found: the NAT type and the endpoints seen from inside and outside.
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <string>

// The names of the NAT types ("Open", "Full Cone", ..., "UNKNOWN" for any other number).
std::string NatTypeToString(int32_t natType);
// The type of a test that learned nothing (no STUN server answered, or none was tested).
constexpr int32_t NAT_UNKNOWN = 0;

class TNATResult : public TObject {
public:
    int32_t NatType = -2;
    std::string ExternalHost = "127.0.0.1";
    int32_t ExternalPort = 0;
    std::string LocalHost;
    int32_t LocalPort = 0;

    // Type -2 ("Closed") with this machine's own address as the local host.
    static std::shared_ptr<TNATResult> New();
    static std::shared_ptr<TNATResult> Create(int32_t natType, const std::string& externalHost, int32_t externalPort);

    // 1 for the types a host can be reached behind: open, full cone and the restricted cones.
    virtual int CanHost() const;
    virtual std::string GetText() const;
};

// The result of the tests run once at start-up (NAT_UNKNOWN until they ended).
std::shared_ptr<TNATResult>& StartupNatResult();

// This machine's address as its host name resolves; "127.0.0.1" when it does not.
std::string MachineAddress();
