// STUN messages on the wire, binding transactions against a scripted responder, and the NAT
// type against a real STUN server (stund) on loopback.
#include "engine/core/engine_services.h"
#include "net/nat_punch.h"
#include "net/startup_nat_test.h"
#include "net/tcp_socket.h"
#include "net/udp_socket.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "support/net_namespace.h"
#include "support/stun_server.h"
#include "support/x_server.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

constexpr int32_t LOCALHOST_IP = 0x7F000001;

std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) out += std::string{digits[c >> 4], digits[c & 15]};
    return out;
}

std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// A binding response header (type, attribute length, transaction id 0..15) and attributes.
std::string Response(int type, const std::string& attributes)
{
    std::string out = Bytes({type >> 8, type & 0xFF, static_cast<int>(attributes.size() >> 8),
                             static_cast<int>(attributes.size() & 0xFF)});
    for (int i = 0; i < 16; ++i) out.push_back(static_cast<char>(i));
    return out + attributes;
}

std::string ParseError(const std::string& bytes)
{
    try {
        TSTUNMessage().Parse(bytes);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(StunMessage, RequestsWriteOnlyTheirFirstAttributeWithTheChangeFlags)
{
    TSTUNMessage both;
    both.ChangeRequest = 1, both.ChangeRequestIP = 1, both.ChangeRequestPort = 1;
    both.Username = "someone";
    const std::string bytes = both.ToBytes();
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(Hex(bytes.substr(0, 4)), "00010008");
    EXPECT_EQ(Hex(bytes.substr(20)), "0003000400000006") << "change-IP and change-port, no user name";

    TSTUNMessage portOnly;
    portOnly.ChangeRequest = 1, portOnly.ChangeRequestPort = 1;
    EXPECT_EQ(Hex(portOnly.ToBytes().substr(20)), "0003000400000002");

    TSTUNMessage plain;
    EXPECT_EQ(plain.ToBytes().size(), 20u);
    EXPECT_EQ(TSTUNMessage::CompareTransactionID(plain, plain), 1);
    EXPECT_EQ(TSTUNMessage::CompareTransactionID(plain, portOnly), 0) << "random ids differ";
}

TEST(StunMessage, ResponseAttributesParseAndUnknownOnesAreSkipped)
{
    const std::string attributes =
        Bytes({0, 1, 0, 8, 0, 1, 0x13, 0x88, 10, 0, 0, 7}) +               // mapped 10.0.0.7:5000
        Bytes({0x80, 0x99, 0, 2, 0xAA, 0xBB}) +                            // unknown, skipped
        Bytes({0, 5, 0, 8, 0, 1, 0x0D, 0x97, 127, 0, 0, 2}) +              // changed 127.0.0.2:3479
        Bytes({0, 9, 0, 8, 0, 0, 4, 20}) + "Nope" +                        // error 420
        Bytes({0x80, 0x22, 0, 3}) + "srv";                                 // server name
    TSTUNMessage message;
    message.Parse(Response(257, attributes));
    EXPECT_EQ(message.MsgType, 257);
    EXPECT_EQ(message.MappedAddress, 1);
    EXPECT_EQ(DottedIP(message.MappedAddressHost), "10.0.0.7");
    EXPECT_EQ(message.MappedAddressPort, 5000);
    EXPECT_EQ(DottedIP(message.ChangedAddressHost), "127.0.0.2");
    EXPECT_EQ(message.ChangedAddressPort, 3479);
    EXPECT_EQ(message.ErrorCodeCode, 420);
    EXPECT_EQ(message.ErrorCodeReason, "Nope");
    EXPECT_EQ(message.ServerName, "srv");
    EXPECT_EQ(message.TransactionID[15], 15);
}

TEST(StunMessage, DatagramsThatDoNotHoldAMessageAreRefused)
{
    const struct {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"19 bytes", std::string(19, '\0'), "Invalid STUN response!"},
        {"type 0x0115", Response(0x0115, ""), "Invalid STUN message type!"},
        {"length past the datagram", Response(257, "").substr(0, 2) + Bytes({0, 40}) + std::string(16, '\0'),
         "Invalid STUN response!"},
        {"attribute past the length", Response(257, Bytes({0, 1, 0, 8, 0, 1})), "Invalid STUN response!"},
        {"short address", Response(257, Bytes({0, 1, 0, 4, 0, 1, 0, 80})), "Invalid STUN response!"},
        {"short error code", Response(257, Bytes({0, 9, 0, 2, 0, 0})), "Invalid STUN response!"},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseError(c.bytes), c.error) << c.what;
    EXPECT_EQ(ParseError(Response(1, "")), "") << "a bare request parses";
}

TEST(NatResult, TypesNameThemselvesAndOnlyReachableOnesMayHost)
{
    const struct {
        int32_t type;
        const char* text;
        int canHost;
    } cases[] = {{-2, "Closed", 0}, {-1, "Indeterminate", 0}, {0, "UNKNOWN", 0}, {1, "Open", 1},
                 {2, "UDP Block", 0}, {3, "Symmetric UDP Block", 0}, {4, "Full Cone", 1}, {5, "Symmetric", 0},
                 {6, "Restricted Cone", 1}, {7, "Restricted Port Cone", 1}, {8, "UNKNOWN", 0}};
    for (const auto& c : cases) {
        auto result = TNATResult::Create(c.type, "1.2.3.4", 9);
        EXPECT_EQ(result->GetText(), c.text) << c.type;
        EXPECT_EQ(result->CanHost(), c.canHost) << c.type;
    }
    auto fresh = TNATResult::New();
    EXPECT_EQ(fresh->NatType, -2);
    EXPECT_EQ(fresh->ExternalHost, "127.0.0.1");
    EXPECT_FALSE(fresh->LocalHost.empty());
}

// A scripted STUN server on loopback, answering from the pump of each waiting step while the
// test's clock moves 10 ms a step.
class StunTransaction : public testing::Test {
protected:
    int64_t now_ = 0;
    std::shared_ptr<TUdpSocket> server_ = TUdpSocket::Bind("127.0.0.1");
    std::shared_ptr<TUdpSocket> client_ = TUdpSocket::Bind("127.0.0.1");
    int requests_ = 0;
    std::function<std::string(const std::string& request)> answer_;

    void SetUp() override
    {
        ASSERT_TRUE(server_ && client_);
        SetClockSource([this] { return now_; });
        EngineServices().Network.PumpSockets = [this] {
            now_ += 10;
            while (auto request = server_->Receive()) {
                ++requests_;
                if (answer_) server_->SendTo(request->Host, request->Port, answer_(request->Bytes));
            }
        };
    }
    void TearDown() override
    {
        EngineServices() = TEngineServices();
        SetClockSource(nullptr);
    }
    // A response carrying the request's transaction id (or another one).
    static std::string Reply(const std::string& request, int type, bool sameID)
    {
        std::string reply = Response(type, Bytes({0, 1, 0, 8, 0, 1, 0x13, 0x88, 10, 0, 0, 7}));
        if (sameID) reply.replace(4, 16, request.substr(4, 16));
        return reply;
    }
};

TEST_F(StunTransaction, OnlyABindingResponseWithTheRequestsIdAnswers)
{
    int sent = 0;
    answer_ = [&](const std::string& request) {
        ++sent;
        if (sent == 1) return Reply(request, 257, false);  // someone else's transaction
        if (sent == 2) return Reply(request, 273, true);   // an error response
        if (sent == 3) return std::string("garbage");
        return Reply(request, 257, true);
    };
    auto answer = TNATPunch::DoTransaction(TSTUNMessage(), *client_, LOCALHOST_IP, server_->LocalPort());
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->MappedAddressPort, 5000);
    EXPECT_EQ(requests_, 4) << "each wrong datagram had the request sent again";
}

TEST_F(StunTransaction, SilenceEndsAfterThreeSecondsResendingEvery100ms)
{
    EXPECT_EQ(TNATPunch::DoTransaction(TSTUNMessage(), *client_, LOCALHOST_IP, server_->LocalPort()), nullptr);
    EXPECT_GE(now_, TNATPunch::TIMEOUT);
    EXPECT_LT(now_, TNATPunch::TIMEOUT + 200);
    EXPECT_EQ(requests_, 30);
}

// A test that reached no STUN server has learned nothing about the NAT: it says so, and a
// player is not told that his ports are blocked.
// Only a silent server costs the wait: with no server named, a port that is not one (the
// silent server's own, cut to 16 bits, would reach it), or none listening on the port (the
// port is refused), the test knows at once.
TEST_F(StunTransaction, NoStunServerLeavesTheTypeUnknownWithTheLocalEndpoint)
{
    int closedPort = 0;
    if (auto probe = TUdpSocket::Bind("127.0.0.1")) closedPort = probe->LocalPort();
    ASSERT_NE(closedPort, 0);
    const struct {
        const char* what;
        std::string host;
        int port;
        int64_t waitedAtLeast, waitedBelow;
    } cases[] = {{"no server named", "", server_->LocalPort(), 0, 1},
                 {"a port that is not one", "127.0.0.1", server_->LocalPort() + 65536, 0, 1},
                 {"nothing listening", "127.0.0.1", closedPort, 0, 100},
                 {"a silent server", "127.0.0.1", server_->LocalPort(), TNATPunch::TIMEOUT, TNATPunch::TIMEOUT + 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        now_ = 0;
        auto result = TNATPunch::DetermineNATType(c.host, c.port, nullptr, 0);
        EXPECT_EQ(result->NatType, NAT_UNKNOWN);
        EXPECT_EQ(result->GetText(), "UNKNOWN");
        EXPECT_EQ(result->CanHost(), 0);
        EXPECT_EQ(result->ExternalPort, result->LocalPort);
        EXPECT_NE(result->LocalPort, 0);
        EXPECT_GE(now_, c.waitedAtLeast);
        EXPECT_LT(now_, c.waitedBelow);
    }
}

// The start-up's test goes on behind the start: beginning it waits for nothing, and the
// result arrives through the pumps once the server answered, or stays unknown until it is
// given up.
TEST_F(StunTransaction, TheStartupTestWaitsForNothingAndLearnsThroughThePumps)
{
    StartupNatResult() = TNATResult::Create(NAT_UNKNOWN, "127.0.0.1", 0);
    BeginStartupNatTest("127.0.0.1", server_->LocalPort());
    EXPECT_EQ(now_, 0) << "no wait";
    EXPECT_FALSE(PollStartupNatTest());
    EXPECT_EQ(StartupNatResult()->NatType, NAT_UNKNOWN);

    // From now on every request is answered, with the address it came from as the mapped one,
    // and always from the same address: no NAT, and a firewall that lets no other address in.
    EngineServices().Network.PumpSockets = [this] {
        now_ += 10;
        while (auto request = server_->Receive()) {
            const int port = request->Port;
            std::string reply = Response(257, Bytes({0, 1, 0, 8, 0, 1, port >> 8, port & 255, 127, 0, 0, 1}));
            reply.replace(4, 16, request->Bytes.substr(4, 16));
            server_->SendTo(request->Host, request->Port, reply);
        }
    };
    int learned = 0;
    for (int step = 0; step < 1000 && learned == 0; ++step) {
        EngineServices().Network.PumpSockets();
        learned += PollStartupNatTest() ? 1 : 0;
    }
    EXPECT_EQ(learned, 1);
    EXPECT_EQ(StartupNatResult()->GetText(), "Symmetric UDP Block");
    EXPECT_FALSE(PollStartupNatTest()) << "learned once";
}

TEST(NatDetection, LoopbackIsOpenAsTheStunClientSays)
{
    StunServer server;
    if (!server.Start()) GTEST_SKIP() << "needs stund (stun-server)";
    auto result = TNATPunch::DetermineNATType("127.0.0.1", server.Port(), nullptr, 0);
    EXPECT_EQ(result->GetText(), "Open");
    EXPECT_EQ(result->ExternalHost, "127.0.0.1");
    EXPECT_EQ(result->ExternalPort, result->LocalPort);
    EXPECT_EQ(result->LocalHost, "127.0.0.1");

    if (!OnPath("stun")) return;
    auto client = TProcess::Create({"stun", "127.0.0.1:" + std::to_string(server.Port())});
    std::string output, line;
    while (client->ReadOutputLine(line)) output += line + "\n";
    EXPECT_NE(output.find("Open"), std::string::npos) << output;
}

TEST(NatDetection, AFirewallDroppingUnsolicitedDatagramsIsASymmetricBlock)
{
    auto outcome = RunInOwnNetworkNamespace([] {
        StunServer server;
        if (!server.Start()) return std::string("skip: no stund");
        auto socket = TUdpSocket::Bind("", 0);
        const std::string port = std::to_string(socket->LocalPort());
        // Replies from the server's other address were never asked for from here: dropped.
        const std::string rules = "nft add table inet guard && nft 'add chain inet guard input { type filter hook "
                                  "input priority 0; }' && nft add rule inet guard input ip saddr 127.0.0.2 udp dport " +
                                  port + " drop";
        if (std::system(rules.c_str()) != 0)
            return std::string("skip: no nftables");
        int64_t now = 0;
        SetClockSource([&] { return now; });
        EngineServices().Network.PumpSockets = [&] { now += 10; };
        auto result = TNATPunch::DetermineNATType("127.0.0.1", server.Port(), socket, 0);
        return result->GetText();
    });
    if (!outcome) GTEST_SKIP() << "no network namespaces here";
    if (outcome->rfind("skip: ", 0) == 0) GTEST_SKIP() << *outcome;
    EXPECT_EQ(*outcome, "Symmetric UDP Block");
}

}  // namespace
