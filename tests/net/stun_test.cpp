// STUN messages on the wire, binding transactions against a scripted responder, and the NAT
// type against a scripted STUN server and a real one (stund) on loopback.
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

#include <poll.h>

#include <optional>
#include <stdexcept>
#include <vector>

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

// The NAT types as the tests tell them apart, against a scripted STUN server on loopback that
// answers from 127.0.0.1 and, as its other address, from 127.0.0.2, with the mapped
// endpoints a NAT would give. A NAT is there when the mapped endpoint differs from the local
// one in its address or its port; one whose mapping differs at the other address, in either,
// is symmetric. Each step of the test's clock is the wait before a request is sent again: the
// request of the step reaches the server, and its answer, if any, the tested socket.
class NatClassification : public testing::Test {
protected:
    // A mapped endpoint, told by how it differs from the socket's own.
    struct TMapping {
        bool KeepsHost;
        int PortShift;
    };
    struct TNatCase {
        const char* Name;
        TMapping First;
        bool AnswersFromElsewhere;         // test II
        std::optional<TMapping> Repeated;  // test I at the other address; none: no answer
        bool AnswersPortChange;            // test III
        const char* Type;
    };

    void SetUp() override
    {
        ASSERT_TRUE(server_ && other_) << "cannot bind 127.0.0.1 and 127.0.0.2";
        SetClockSource([this] { return now_; });
    }
    void TearDown() override { SetClockSource(nullptr); }

    // The tests from the socket, driven to their result.
    std::shared_ptr<TNATResult> Classify(const TNatCase& row, const std::shared_ptr<TUdpSocket>& socket)
    {
        case_ = &row;
        localPort_ = socket->LocalPort();
        TNATTest test("127.0.0.1", server_->LocalPort(), socket, false);
        for (int step = 0; step < 1000 && !test.Poll(); ++step) {
            now_ += 100;
            EXPECT_TRUE(DatagramWaits({server_.get(), other_.get()})) << "no request at " << now_ << " ms";
            bool answered = false;
            for (TUdpSocket* at : {server_.get(), other_.get()})
                while (auto request = at->Receive()) answered = Answer(*at, *request) || answered;
            if (answered) {
                EXPECT_TRUE(DatagramWaits({socket.get()}));
            }
        }
        return test.Result();
    }

    // Whether a datagram can be read from one of the sockets within a second.
    static bool DatagramWaits(std::initializer_list<const TUdpSocket*> sockets)
    {
        std::vector<pollfd> waits;
        for (const TUdpSocket* socket : sockets) waits.push_back({socket->Handle(), POLLIN, 0});
        return poll(waits.data(), waits.size(), 1000) > 0;
    }

    int32_t Host(const TMapping& mapping) const { return mapping.KeepsHost ? LOCALHOST_IP : EXTERNAL_IP; }
    int Port(const TMapping& mapping) const { return localPort_ + mapping.PortShift; }

    // A binding response to the request with the mapped endpoint and the server's other
    // address.
    std::string Reply(const std::string& request, const TMapping& mapped) const
    {
        const auto endPoint = [](int type, int32_t host, int port) {
            return Bytes({0, type, 0, 8, 0, 1, port >> 8, port & 0xFF, (host >> 24) & 0xFF, (host >> 16) & 0xFF,
                          (host >> 8) & 0xFF, host & 0xFF});
        };
        std::string reply = Response(257, endPoint(1, Host(mapped), Port(mapped)) +
                                              endPoint(5, OTHER_IP, other_->LocalPort()));
        return reply.replace(4, 16, request.substr(4, 16));
    }
    // Answers as the case's NAT lets answers through; whether it did.
    bool Answer(TUdpSocket& at, const TDatagram& datagram)
    {
        TSTUNMessage request;
        request.Parse(datagram.Bytes);
        const bool elsewhere = request.ChangeRequestIP == 1, portChange = request.ChangeRequestPort == 1;
        const auto send = [&](const TMapping& mapped) {
            return other_->SendTo(datagram.Host, datagram.Port, Reply(datagram.Bytes, mapped));
        };
        if (&at == server_.get() && !elsewhere)
            return server_->SendTo(datagram.Host, datagram.Port, Reply(datagram.Bytes, case_->First));
        if (&at == server_.get()) return case_->AnswersFromElsewhere && send(case_->First);
        if (!portChange) return case_->Repeated && send(*case_->Repeated);
        return case_->AnswersPortChange && send(case_->First);
    }

    static constexpr int32_t OTHER_IP = 0x7F000002;
    static constexpr int32_t EXTERNAL_IP = static_cast<int32_t>(0xCB007107u);  // 203.0.113.7, never sent to
    int64_t now_ = 0;
    std::shared_ptr<TUdpSocket> server_ = TUdpSocket::Bind("127.0.0.1");
    std::shared_ptr<TUdpSocket> other_ = TUdpSocket::Bind("127.0.0.2");
    const TNatCase* case_ = nullptr;
    int localPort_ = 0;
};

TEST_F(NatClassification, TheMappedAddressAndPortBothTellANatAndASymmetricOne)
{
    const TMapping own{true, 0}, portKept{false, 0}, hostKept{true, 1};
    const TNatCase cases[] = {
        {"no NAT, every test answered", own, true, std::nullopt, false, "Open"},
        {"no NAT, nothing let in from elsewhere", own, false, std::nullopt, false, "Symmetric UDP Block"},
        {"a NAT that keeps the port number", portKept, true, std::nullopt, false, "Full Cone"},
        {"a NAT that keeps the address", hostKept, true, std::nullopt, false, "Full Cone"},
        {"the same mapping at the other address, port change answered", portKept, false, portKept, true,
         "Restricted Cone"},
        {"the same mapping at the other address, port change unanswered", portKept, false, portKept, false,
         "Restricted Port Cone"},
        {"another port at the other address", portKept, false, TMapping{false, 1}, false, "Symmetric"},
        {"another address at the other address", portKept, false, TMapping{true, 0}, false, "Symmetric"},
        {"a NAT keeping the address maps another port at the other address", hostKept, false, TMapping{true, 2},
         false, "Symmetric"},
        {"no answer at the other address", portKept, false, std::nullopt, false, "Indeterminate"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        const auto socket = TUdpSocket::Bind("127.0.0.1");
        ASSERT_TRUE(socket);
        const auto result = Classify(row, socket);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->GetText(), row.Type);
        const bool learned = std::string(row.Type) != "Indeterminate";
        EXPECT_EQ(result->ExternalHost, DottedIP(learned ? Host(row.First) : LOCALHOST_IP));
        EXPECT_EQ(result->ExternalPort, learned ? Port(row.First) : localPort_);
        EXPECT_EQ(result->LocalPort, localPort_);
    }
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
