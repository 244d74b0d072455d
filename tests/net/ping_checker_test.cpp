// Ping tests with the real iputils ping on loopback and with stub commands first on PATH.
#include "engine/log_capture.h"
#include "net/master_client_services.h"
#include "net/ping_checker.h"
#include "platform/clock.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

TEST(PingOutput, TimeIsReadFromReplyLines)
{
    struct PingOutputCase {
        const char* output;
        int32_t ping;
    };
    const PingOutputCase cases[] = {
        {"PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n"
         "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.045 ms\n\n"
         "--- 127.0.0.1 ping statistics ---\n1 packets transmitted, 1 received, 0% packet loss, time 0ms\n"
         "rtt min/avg/max/mdev = 0.045/0.045/0.045/0.000 ms\n",
         0},
        {"64 bytes from 10.0.0.1: icmp_seq=1 ttl=57 time=45.7 ms\n", 45},
        {"Reply from 10.0.0.1: bytes=32 time=45ms TTL=57\r\n", 45},
        {"Antwort von 10.0.0.1: Bytes zeit=45ms TTL\n", 45},
        {"name: a zeit=45ms c d\n", -2},
        {"From 10.0.0.1 icmp_seq=1 Destination Host Unreachable\n", -2},
        {"1 packets transmitted, 0 received, 100% packet loss, time 0ms\n", -2},
        {"64 bytes from 10.0.0.1: icmp_seq=1 time=\n", -2},
        {"", -2},
    };
    for (const auto& c : cases) EXPECT_EQ(ParsePingTime(c.output), c.ping) << c.output;
}

// The checker's Running and Queued lists, PATH and the clock source belong to the whole process,
// so each test must hand them back as it found them.
class PingChecks : public testing::Test {
protected:
    void SetUp() override
    {
        const char* path = std::getenv("PATH");
        // Copied into a string because a later setenv may invalidate the pointer getenv returned.
        path_ = path ? path : "/usr/bin:/bin";
    }
    // Both loops rely on Dispose taking the checker out of its list; otherwise they would not end.
    void TearDown() override
    {
        while (!TPingChecker::Running.empty()) TPingChecker::Running.front()->Dispose();
        while (!TPingChecker::Queued.empty()) TPingChecker::Queued.front()->Dispose();
        setenv("PATH", path_.c_str(), 1);
        SetClockSource(nullptr);
    }
    // A "ping" first on PATH running the given shell body; its address is $ip, and every
    // call's arguments go to calls.log.
    void StubPing(const std::string& body)
    {
        const auto bin = temp_.Path() / "bin";
        std::filesystem::create_directories(bin);
        std::ofstream(bin / "ping") << "#!/bin/sh\nfor a; do ip=$a; done\necho \"$@\" >> " << (temp_.Path() / "calls.log").string()
                                    << "\n" << body << "\n";
        std::filesystem::permissions(bin / "ping", std::filesystem::perms::owner_all);
        // Built from the saved path_, so a second stub in one test does not stack another entry,
        // and the stub's own sleep is still found.
        setenv("PATH", (bin.string() + ":" + path_).c_str(), 1);
    }
    // A log that does not exist reads as an empty string, which is how a test sees that no call
    // was made.
    std::string Calls()
    {
        std::ifstream in(temp_.Path() / "calls.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::shared_ptr<TGameInfo> Server(const std::string& ip)
    {
        auto info = std::make_shared<TGameInfo>();
        info->IP = ip;
        info->Port = 12345;
        return info;
    }
    // Passes of the main loop until the checker for info is gone, the clock stepping on.
    void RunUntilDone(const std::shared_ptr<TGameInfo>& info, int64_t& now)
    {
        // Bounded at 3000 passes, which is 60 seconds on the test's clock. Nothing is reported
        // when they run out, so the caller checks Exists itself.
        for (int i = 0; i < 3000; ++i) {
            TPingChecker::UpdateAll();
            if (!TPingChecker::Exists(*info)) return;
            now += 20;
            // A real pause, since the child process runs in real time whatever the test's clock
            // says.
            Delay(2);
        }
    }
    TTempDir temp_;
    std::string path_;
};

TEST_F(PingChecks, ListedServersGetTheirPingOnTheNextList)
{
    MasterClientServices().PingServer = PingServer;
    const std::string list = "127.0.0.3|Local|8|1|M|27015|0\n";
    auto games = ParseServerList(list, {}, "");
    EXPECT_TRUE(TPingChecker::Queued.empty()) << "a server seen for the first time is not pinged yet";
    // Handing in the previous result is what makes the server a known one, so this second parse
    // queues its ping.
    games = ParseServerList(list, games, "");
    ASSERT_EQ(games.size(), 1u);
    for (int i = 0; i < 5000 && TPingChecker::Exists(*games[0]); ++i) {
        TPingChecker::UpdateAll();
        Delay(1);
    }
    // The services object is shared, so the hook is taken out again for later tests.
    MasterClientServices().PingServer = nullptr;
    EXPECT_EQ(games[0]->Ping, 0) << "the real ping's loopback reply takes well under a millisecond";
}

TEST_F(PingChecks, AtMostThreeRunAndTheFourthStartsWhenOneEnds)
{
    // Each stub blocks until a file named for its own address appears, which lets the test choose
    // which ping ends and when.
    StubPing("while [ ! -e " + (temp_.Path() / "release-").string() + "$ip ]; do sleep 0.01; done\n"
             "echo \"64 bytes from $ip: icmp_seq=1 ttl=64 time=45 ms\"");
    int64_t now = 1000;
    // The clock stands still until the test moves it, so a slow machine cannot bring on a time-out
    // here.
    SetClockSource([&now] { return now; });
    std::vector<std::shared_ptr<TGameInfo>> servers;
    for (int i = 1; i <= 4; ++i) servers.push_back(Server("127.0.0." + std::to_string(i)));
    for (const auto& server : servers) PingServer(server);
    PingServer(servers[0]);
    EXPECT_EQ(TPingChecker::Queued.size(), 4u) << "a second test of a queued address is not made";

    // One pass starts one checker, in queue order, and a started server's Ping goes from -2 to -1.
    for (std::size_t pass = 1; pass <= 3; ++pass) {
        TPingChecker::UpdateAll();
        EXPECT_EQ(TPingChecker::Running.size(), pass);
        EXPECT_EQ(servers[pass - 1]->Ping, -1);
    }
    TPingChecker::UpdateAll();
    EXPECT_EQ(TPingChecker::Running.size(), 3u);
    EXPECT_EQ(servers[3]->Ping, -2) << "still queued";
    PingServer(servers[1]);
    EXPECT_EQ(TPingChecker::Running.size() + TPingChecker::Queued.size(), 4u) << "nor of a running one";

    std::ofstream(temp_.Path() / "release-127.0.0.2");
    auto second = TPingChecker::Running[1];
    // Waits in real time for the checker to notice the exit. It then stays in Running until
    // CLOSE_DELAY has passed on the test's clock.
    for (int i = 0; i < 5000 && second->_closeTimer == 0; ++i) {
        TPingChecker::UpdateAll();
        Delay(1);
    }
    ASSERT_NE(second->_closeTimer, 0);
    EXPECT_EQ(TPingChecker::Running.size(), 3u);
    now += TPingChecker::CLOSE_DELAY + 1;
    TPingChecker::UpdateAll();
    EXPECT_EQ(servers[1]->Ping, 45) << "output still in the pipe at the exit is read";
    EXPECT_EQ(TPingChecker::Running.size(), 3u) << "one ended and the fourth started in the same pass";
    EXPECT_TRUE(TPingChecker::Queued.empty());
    EXPECT_EQ(servers[3]->Ping, -1);
    // The stub writes its call when its shell gets to it, which a loaded machine may delay.
    const std::string firstCall = "-c 1 -n -W 2 127.0.0.1\n";
    for (int i = 0; i < 5000 && Calls().find(firstCall) == std::string::npos; ++i) Delay(1);
    EXPECT_NE(Calls().find(firstCall), std::string::npos) << Calls();
}

TEST_F(PingChecks, OnlyDottedAddressesReachTheCommand)
{
    // This stub would answer 45 to anything, so a Ping still at -2 shows that it did not run.
    StubPing("echo \"64 bytes from $ip: icmp_seq=1 ttl=64 time=45 ms\"");
    TLogCapture log("ping.log");
    for (const char* address : {"127.0.0.1;touch pwned", "localhost", "-f", "127.0.0.1 -f", "1.2.3", "$(id)", ""}) {
        auto info = Server(address);
        PingServer(info);
        TPingChecker::UpdateAll();
        EXPECT_FALSE(TPingChecker::Exists(*info)) << address;
        EXPECT_EQ(info->Ping, -2) << address;
    }
    EXPECT_EQ(Calls(), "") << "no process was started";
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_TRUE(log.Contains("[WARNING]Ping test refused: 'localhost' is not a dotted IPv4 address."));
}

TEST_F(PingChecks, EndlessAndFloodingCommandsAreEndedAndReaped)
{
    struct StubCase {
        const char* name;
        std::string body;
        const char* logWords;
    };
    const StubCase stubs[] = {
        {"endless", "trap '' TERM\nwhile true; do sleep 1; done", "still running after"},
        {"flooding", "while true; do echo 'flood flood flood flood flood flood flood flood'; done", "bytes of output"},
    };
    for (const auto& stub : stubs) {
        StubPing(stub.body);
        int64_t now = 1000;
        SetClockSource([&now] { return now; });
        TLogCapture log("ping.log");
        auto info = Server("127.0.0.9");
        PingServer(info);
        TPingChecker::UpdateAll();
        ASSERT_EQ(TPingChecker::Running.size(), 1u);
        // Taken now, because the checker has left the list by the time the process is looked for.
        const int pid = TPingChecker::Running[0]->_process->Pid();
        now += 100;
        RunUntilDone(info, now);
        EXPECT_FALSE(TPingChecker::Exists(*info)) << stub.name;
        EXPECT_EQ(info->Ping, -2) << stub.name;
        // Signal 0 only asks whether the process exists. An ended child that nobody has waited for
        // still counts as existing, so a failure here proves the reaping too.
        EXPECT_NE(kill(pid, 0), 0) << stub.name << ": the command is ended and reaped";
        EXPECT_TRUE(log.HasLineWith(stub.logWords)) << stub.name;
        // The lambda refers to this pass's now, so the clock is put back before that variable
        // goes.
        SetClockSource(nullptr);
    }
}

TEST_F(PingChecks, ExternalAddressComesFromTheNatTest)
{
    // Without a NAT result to ask for, the address is empty.
    EXPECT_EQ(GetIP(), "");
    MasterClientServices().EngineNatResult = [] {
        TNatEndpoints nat;
        nat.ExternalHost = "203.0.113.7";
        return nat;
    };
    EXPECT_EQ(GetIP(), "203.0.113.7");
    MasterClientServices().EngineNatResult = nullptr;
}

}  // namespace
