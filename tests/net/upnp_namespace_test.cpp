// UPnP discovery and port mapping inside a network namespace of the test's own: against
// miniupnpd, and against a scripted search responder. The outer tests start this same test
// program again inside the namespace (upnp_namespace.sh), where the inner tests run; outside
// it the inner tests skip, so no search ever leaves the machine.
#include "engine/log_capture.h"
#include "net/upnp.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/process.h"
#include "support/namespace_rerun.h"
#include "support/deadlines.h"
#include "support/temp_dir.h"
#include "support/x_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// Marks the program that runs inside the namespace; the outer tests hand it to the rerun and
// InsideNamespace looks for it.
constexpr const char* INSIDE_VARIABLE = "DROVASK_UPNP_NAMESPACE";

bool InsideNamespace() { return InsideTestNamespace(INSIDE_VARIABLE); }

// Runs this test program's inner tests in a fresh namespace; returns its exit status.
int RunInNamespace(const std::string& mode, const std::string& filter, std::string& output)
{
    // Scratch directory for the script, which gets its path as last argument; it lives until the
    // rerun has returned.
    TTempDir work;
    const std::string script = std::string(DROVASK_TEST_DATA_DIR) + "/../upnp_namespace.sh";
    std::vector<std::string> command = TestNamespaceCommand();
    // The command that makes the namespace comes first and the script with its arguments follows,
    // so the script already runs inside it.
    command.insert(command.end(), {"sh", script, mode, work.Path().string()});
    return RerunInTestNamespace(INSIDE_VARIABLE, filter, output, command);
}

TEST(UpnpNamespace, MiniupnpdGateway)
{
    // The gateway needs the miniupnpd and nft programs as well as namespaces; a machine without
    // them skips this test instead of failing it.
    if (!NetworkNamespacesAvailable() || FileType("/usr/sbin/miniupnpd") != FILETYPE_FILE || FileType("/usr/sbin/nft") != FILETYPE_FILE)
        GTEST_SKIP() << "no network namespaces, miniupnpd or nft here";
    std::string output;
    EXPECT_EQ(RunInNamespace("gateway", "UpnpInNamespace.Gateway*", output), 0) << output;
    // An exit status of 0 is not enough, since skipped tests also end with 0. The output must show
    // no skip and exactly three passes, so a new inner test named Gateway... needs this number
    // raised too.
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
    EXPECT_NE(output.find("[  PASSED  ] 3 tests."), std::string::npos) << output;
}

TEST(UpnpNamespace, ScriptedSearchResponder)
{
    if (!NetworkNamespacesAvailable()) GTEST_SKIP() << "no network namespaces here";
    std::string output;
    // No miniupnpd is needed here, because the inner tests answer the searches themselves. The
    // filter picks the two tests named Responder..., the number expected below.
    EXPECT_EQ(RunInNamespace("bare", "UpnpInNamespace.Responder*", output), 0) << output;
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
    EXPECT_NE(output.find("[  PASSED  ] 2 tests."), std::string::npos) << output;
}

// Inside: the clock runs ten times fast, so the discovery's five-second waits pass quickly.
class UpnpInNamespace : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp leaves out the test's body, but TearDown still runs and resets what was
        // not set.
        if (!InsideNamespace()) GTEST_SKIP() << "runs only inside the namespace its outer test makes";
        const auto start = std::chrono::steady_clock::now();
        SetClockSource([start] {
            // Real milliseconds since the start times ten, so a wait of 5000 ms takes half a
            // second. The steady clock underneath keeps the time from running backwards.
            return 1000 + 10 * std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        });
    }
    void TearDown() override
    {
        SetClockSource(nullptr);
        // The device list is static and would show this test's devices to the next one.
        TUPNP::Devices.clear();
    }
    // Gives the first service of the found devices that is a WAN IP connection, or null when none
    // has one; callers check for null before using it.
    static std::shared_ptr<TUPNPWanIPConnection> FindConnection()
    {
        for (const auto& device : TUPNP::Devices)
            for (const auto& service : device->Services)
                if (auto connection = std::dynamic_pointer_cast<TUPNPWanIPConnection>(service)) return connection;
        return nullptr;
    }
    TTempDir temp_;
};

TEST_F(UpnpInNamespace, GatewayMapsListsAndDeletes)
{
    TUPNP::Discover();
    ASSERT_EQ(TUPNP::Devices.size(), 1u);
    EXPECT_EQ(TUPNP::Devices[0]->Location, "http://192.0.2.1:5000/rootDesc.xml");
    // The start of a device type is enough to find a device, so the version at its end need not be
    // known.
    EXPECT_TRUE(TUPNP::GetDeviceByType("urn:schemas-upnp-org:device:"));
    auto connection = FindConnection();
    ASSERT_TRUE(connection) << "the embedded connection device's service";
    EXPECT_EQ(connection->GetExternalIPAddress(), "1.1.1.2");
    // Gateway and test share the namespace, so the local end of the route has the gateway's own
    // address.
    EXPECT_EQ(connection->GetInternalIPAddress(), "192.0.2.1");
    // The same port is mapped once for each protocol, and each description names its protocol. The
    // loop below can therefore match entries whatever order the gateway lists them in.
    EXPECT_EQ(connection->AddPortMapping("", 23456, "UDP", 23456, "192.0.2.1", 1, "test (UDP)", 0), 1);
    EXPECT_EQ(connection->AddPortMapping("", 23456, "TCP", 23456, "192.0.2.1", 1, "test (TCP)", 0), 1);
    auto maps = connection->ListPortMappings();
    ASSERT_EQ(maps.size(), 2u);
    for (const auto& map : maps) {
        EXPECT_EQ(map->NewExternalPort, 23456);
        EXPECT_EQ(map->NewInternalClient, "192.0.2.1");
        EXPECT_EQ(map->NewPortMappingDescription, "test (" + map->NewProtocol + ")");
    }
    // Port and protocol together name a mapping: deleting the UDP one must leave TCP on the same
    // port alone.
    EXPECT_EQ(connection->DeletePortMapping("", 23456, "UDP"), 1);
    maps = connection->ListPortMappings();
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0]->NewProtocol, "TCP");
    EXPECT_EQ(connection->DeletePortMapping("", 23456, "TCP"), 1);
    EXPECT_TRUE(connection->ListPortMappings().empty());
}

TEST_F(UpnpInNamespace, GatewayTakesTheServersStartUpMappings)
{
    // Created before the call, so that the lines written during discovery are caught.
    TLogCapture log("upnp.log");
    MapStartupPorts(34567);
    EXPECT_TRUE(log.HasLineWith(" -- Found device at location: http://192.0.2.1:5000/rootDesc.xml"));
    EXPECT_TRUE(log.HasLineWith(" --- Device Type:urn:schemas-upnp-org:device:"));
    EXPECT_TRUE(log.HasLineWith(" - Discovered 1 UPNP devices."));
    auto connection = FindConnection();
    ASSERT_TRUE(connection);
    const auto maps = connection->ListPortMappings();
    // One mapping for UDP and one for TCP, both from the server's port to the same port inside.
    ASSERT_EQ(maps.size(), 2u);
    for (const auto& map : maps) {
        EXPECT_EQ(map->NewExternalPort, 34567);
        EXPECT_EQ(map->NewInternalPort, 34567);
        EXPECT_EQ(map->NewInternalClient, "192.0.2.1");
        EXPECT_EQ(map->NewPortMappingDescription, "Drovask Default Mapping (" + map->NewProtocol + ")");
    }
}

// A dedicated server started in the namespace asks the gateway for its game port at start.
TEST_F(UpnpInNamespace, GatewayMapsAHostingServersPort)
{
    // Port 0 lets the master server choose a free port, which it then prints.
    auto master = TProcess::Create({DROVASK_MASTER_EXE, "-port", "0", "-database", (temp_.Path() / "master.db").string()});
    ASSERT_TRUE(master);
    int masterPort = 0;
    // Skips other output until the line "listening N" and reads N after its first ten characters.
    // The loop also ends when the output does, which leaves 0 for the check below.
    for (std::string line; masterPort == 0 && master->ReadOutputLine(line);)
        if (line.rfind("listening ", 0) == 0) masterPort = std::atoi(line.c_str() + 10);
    ASSERT_NE(masterPort, 0);

    // Set before the server starts, since it inherits them: its files go under the temporary
    // directory, XDG_DATA_HOME cannot lead them elsewhere, and without DISPLAY it has no screen to
    // open.
    setenv("HOME", temp_.Path().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("DISPLAY");
    auto server = TProcess::Create({DROVASK_GAME_EXE, "-server", "1", "-msthost", "127.0.0.1", "-mstport",
                                    std::to_string(masterPort), "-port", "45678"});
    ASSERT_TRUE(server);

    // The gateway's own list shows the server's mappings once its start-up has asked.
    auto gateway = std::make_shared<TUPNPDevice>();
    // The location is already known, so the description is fetched directly and this process sends
    // no search of its own.
    gateway->Location = "http://192.0.2.1:5000/rootDesc.xml";
    ASSERT_EQ(gateway->ParseDescription(), 1);
    TUPNP::Devices = {gateway};
    auto connection = FindConnection();
    ASSERT_TRUE(connection);
    std::vector<std::shared_ptr<TUPNPPortMap>> mapped;
    // Counted on the steady clock, because the program's own clock runs ten times fast here and
    // would cut the wait short.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PROGRAM_START_DEADLINE_MS);
    while (mapped.size() < 2 && server->Running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Emptied in each round, so mapped holds what the gateway lists now and an entry seen
        // twice does not count as two. The loop also ends when the server has died, without
        // waiting for the deadline.
        mapped.clear();
        for (const auto& map : connection->ListPortMappings())
            if (map->NewExternalPort == 45678) mapped.push_back(map);
    }
    // Both programs are stopped before the ASSERT, which leaves the test at once when it fails.
    server->Terminate();
    master->Terminate();
    ASSERT_EQ(mapped.size(), 2u) << "UDP and TCP";
    for (const auto& map : mapped) {
        EXPECT_EQ(map->NewInternalClient, "192.0.2.1");
        EXPECT_EQ(map->NewPortMappingDescription, "Drovask Default Mapping (" + map->NewProtocol + ")");
    }
}

// Answers every search on the LAN with the given replies; with repeat, keeps sending them.
class TSearchResponder {
public:
    TSearchResponder(std::vector<std::string> replies, bool repeat) : replies_(std::move(replies)), repeat_(repeat)
    {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        const int yes = 1;
        // Has to come before bind, so that port 1900 can be shared with another socket that allows
        // it.
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port = htons(1900);
        bind(fd_, reinterpret_cast<sockaddr*>(&any), sizeof any);
        ip_mreq group{};
        inet_pton(AF_INET, "239.255.255.250", &group.imr_multiaddr);
        inet_pton(AF_INET, "192.0.2.1", &group.imr_interface);
        setsockopt(fd_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group);
        // Started last, when the socket is bound and in the group, so Serve never sees a half-made
        // one.
        thread_ = std::thread([this] { Serve(); });
    }
    ~TSearchResponder()
    {
        // Serve wakes from poll at least every 20 ms and then sees the flag. The socket is closed
        // after the join, as the thread uses it until then.
        stop_ = true;
        thread_.join();
        close(fd_);
    }

private:
    void Serve()
    {
        sockaddr_in asker{};
        // Until the first search has come, asker holds no address to send to.
        bool asked = false;
        while (!stop_) {
            pollfd watch{fd_, POLLIN, 0};
            // The 20 ms limit sets how soon a stop is noticed and also the pace of repeated
            // replies.
            if (poll(&watch, 1, 20) > 0) {
                char buffer[2048];
                socklen_t length = sizeof asker;
                const ssize_t got = recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&asker), &length);
                // The buffer has no closing zero, so the string is made from the received length.
                // The text must begin with M-SEARCH; other datagrams get no answer.
                if (got <= 0 || std::string(buffer, static_cast<std::size_t>(got)).find("M-SEARCH") != 0) continue;
                asked = true;
                SendReplies(asker);
            } else if (asked && repeat_) {
                // Nothing came in for 20 ms, so the last asker gets the replies once more; the
                // search thus never falls silent.
                SendReplies(asker);
            }
        }
    }
    void SendReplies(const sockaddr_in& to)
    {
        for (const auto& reply : replies_)
            sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    std::vector<std::string> replies_;
    bool repeat_;
    int fd_ = -1;
    // Written by the destructor and read by the serving thread, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

std::string SearchReply(const std::string& location)
{
    return "HTTP/1.1 200 OK\r\nST: upnp:rootdevice\r\nLOCATION: " + location + "\r\n\r\n";
}

TEST_F(UpnpInNamespace, ResponderNamingAnotherHostIsIgnored)
{
    TSearchResponder responder({SearchReply("http://127.0.0.1:9/rootDesc.xml")}, false);
    TLogCapture log("upnp.log");
    TUPNP::Discover();
    EXPECT_TRUE(TUPNP::Devices.empty());
    EXPECT_TRUE(log.Contains("[WARNING]UPNP: ignored a reply from 192.0.2.1 naming 'http://127.0.0.1:9/rootDesc.xml'."));
    EXPECT_TRUE(log.Contains(" - Discovered no UPNP devices."));
}

TEST_F(UpnpInNamespace, ResponderThatNeverStopsIsCutOffAndLocationsCountOnce)
{
    // The two locations differ in letter case alone, and repeating them keeps the discovery from
    // ever seeing a quiet spell.
    TSearchResponder responder({SearchReply("http://192.0.2.1:9/Root.xml"), SearchReply("HTTP://192.0.2.1:9/root.XML")}, true);
    TLogCapture log("upnp.log");
    const int64_t start = MilliSecs();
    TUPNP::Discover();
    // MilliSecs follows the fast clock: the cap of 20000 ms is about two real seconds, and the
    // 5000 ms allowed beyond it half a second.
    EXPECT_GE(MilliSecs() - start, TUPNP::DISCOVERY_TIME_CAP);
    EXPECT_LT(MilliSecs() - start, TUPNP::DISCOVERY_TIME_CAP + 5000);
    EXPECT_EQ(TUPNP::Devices.size(), 1u) << "the same location in other letter case is one device";
    EXPECT_TRUE(log.Contains("[WARNING] - UPNP discovery stopped after 20000 ms of replies."));
    // A device whose description cannot be fetched still stays in the list, which is why one is
    // counted above.
    EXPECT_TRUE(log.Contains(" --- Unable to download/parse device description."));
}

}  // namespace
