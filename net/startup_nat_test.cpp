/*
 * Holds at most one background NAT test, which begins on its own socket and then advances one Poll
 * at a time until its result is stored in StartupNatResult().
 */
#include "net/startup_nat_test.h"

#include "engine/log.h"
#include "net/nat_punch.h"
#include "net/udp_socket.h"

#include <memory>

namespace {

std::unique_ptr<TNATTest>& RunningTest()
{
    static std::unique_ptr<TNATTest> test;
    return test;
}

}  // namespace

void BeginStartupNatTest(const std::string& host, int32_t port)
{
    auto socket = TUdpSocket::Bind();
    if (!socket) {
        Log("Unable to open a socket for the NAT test.", 1);
        return;
    }
    Log("Testing the NAT type against " + host + ":" + std::to_string(port) + " in the background ...");
    RunningTest() = std::make_unique<TNATTest>(host, port, socket, true);
}

bool PollStartupNatTest()
{
    auto& test = RunningTest();
    if (!test || !test->Poll()) return false;
    // The result is taken before the reset destroys the test, and the empty pointer makes later
    // polls return false.
    StartupNatResult() = test->Result();
    Log("NAT type: " + StartupNatResult()->GetText() + ".");
    test.reset();
    return true;
}
