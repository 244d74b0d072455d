/*
 * Builds NAT test results and turns their type numbers into names and a can-host answer. Create
 * starts from New, which looks up the machine's address on each call, and then fills in the type
 * and external endpoint.
 */
#include "net/nat_result.h"

#include "net/tcp_socket.h"

#include <unistd.h>

std::string NatTypeToString(int32_t natType)
{
    switch (natType) {
    case -2: return "Closed";
    case -1: return "Indeterminate";
    case 1: return "Open";
    case 2: return "UDP Block";
    case 3: return "Symmetric UDP Block";
    case 4: return "Full Cone";
    case 5: return "Symmetric";
    case 6: return "Restricted Cone";
    case 7: return "Restricted Port Cone";
    default: return "UNKNOWN";
    }
}

// Returned by reference, so a caller can put the finished test's result in place of the first one.
std::shared_ptr<TNATResult>& StartupNatResult()
{
    static std::shared_ptr<TNATResult> result = TNATResult::Create(NAT_UNKNOWN, "127.0.0.1", 0);
    return result;
}

std::string MachineAddress()
{
    char name[256] = "localhost";
    // One byte less than the buffer is offered, so the zero at its end survives even a cut-off
    // name.
    gethostname(name, sizeof name - 1);
    const int32_t address = ResolveIPv4(name);
    return address ? DottedIP(address) : "127.0.0.1";
}

std::shared_ptr<TNATResult> TNATResult::New()
{
    auto result = std::make_shared<TNATResult>();
    result->LocalHost = MachineAddress();
    return result;
}

std::shared_ptr<TNATResult> TNATResult::Create(int32_t natType, const std::string& externalHost, int32_t externalPort)
{
    auto result = New();
    result->NatType = natType;
    result->ExternalHost = externalHost;
    result->ExternalPort = externalPort;
    return result;
}

int TNATResult::CanHost() const
{
    return NatType == 1 || NatType == 4 || NatType == 6 || NatType == 7 ? 1 : 0;
}

std::string TNATResult::GetText() const { return NatTypeToString(NatType); }
