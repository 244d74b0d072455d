/*
 * Runs a TMasterServer inside the test process and talks to it over real sockets, checking both
 * its replies and what it stores. The tests step the server and poll the clients from one thread,
 * so progress depends on the helpers. Connect and Advertise send messages that get no awaited
 * reply and then call Settle to step the server. Request drives both ends in turn until a reply
 * arrives, and ServerList builds on it. The closing test calls the text cleaning functions
 * directly, without a server.
 */
#include "net/master/master_server.h"

#include "support/loopback_pair.h"
#include "platform/reflection.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Records what the game side of a test connection is told.
class TClientHandler : public TMasterMessageHandler {
public:
    using TMasterMessageHandler::Handle;
    // Keeps the port alone; the hole punch test reads the host from the connection's LastMessage.
    void Handle(TStartPunchRequestMessage& message, TMasterConnection&) override { punches.push_back(message.ExternalPort); }
    void Handle(TBannedMessage&, TMasterConnection&) override { banned = true; }
    std::vector<int32_t> punches;
    bool banned = false;
};

class MasterHandlersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterPlatformClasses();
        RegisterMasterClasses();
        TMasterServerConfig settings;
        // Port 0 asks the system for a free port, which Connect gets from ListeningPort.
        settings.Port = 0;
        settings.Mods_Internal = (dir.Path() / "mods").string();
        settings.Mods_External = "http://mods.example/files";
        std::filesystem::create_directory(settings.Mods_Internal);
        // Each test starts with an empty in-memory database. The test and the server share the
        // object, so rows can be seeded or inspected directly.
        database = std::make_shared<TMasterDatabase>(":memory:");
        server = std::make_unique<TMasterServer>(settings, database);
        ASSERT_TRUE(server->Listen());
    }

    struct TClient {
        std::shared_ptr<TMasterConnection> Connection;
        std::shared_ptr<TClientHandler> Handler;
    };

    // Clients share version 323 unless told otherwise, which matters because the list leaves out
    // servers of another version.
    TClient Connect(const std::string& fingerprint = "fp", int32_t version = 323)
    {
        TClient client;
        client.Handler = std::make_shared<TClientHandler>();
        // This works before the server has stepped, because the system completes the TCP handshake
        // for a listening socket.
        client.Connection = TMasterConnection::Create(TTcpSocket::Connect("127.0.0.1", server->ListeningPort()), client.Handler);
        TClientRegistrationMessage registration;
        registration.GameName = "Drovask";
        registration.GameVersion = version;
        registration.Platform = "LINUX";
        registration.Username = "tester";
        registration.Fingerprint = fingerprint;
        client.Connection->SendMessage(registration);
        Settle();
        return client;
    }

    // Lets the master take in everything sent so far.
    void Settle()
    {
        // One-way messages give nothing to wait for, so a fixed number of steps is used instead of
        // a condition.
        for (int i = 0; i < 50; ++i) server->Step(1);
    }

    template <class Reply>
    std::shared_ptr<Reply> Request(TClient& client, std::shared_ptr<TMasterMessage> request)
    {
        auto& connection = *client.Connection;
        connection.WaitingForReplyID = request->TransactionID;
        // A reply left from an earlier request would end the polling below at once and be returned
        // as this one's answer.
        connection.ReplyMessage.reset();
        connection.SendMessage(*request);
        PollUntil([&] { return connection.ReplyMessage != nullptr; }, [&] {
            server->Step(0);
            connection.Poll(1);
        });
        // The result is null both when no reply came and when it has another type, so callers
        // assert it before use.
        return std::dynamic_pointer_cast<Reply>(connection.ReplyMessage);
    }

    void Advertise(TClient& client, const std::string& name, int32_t port, const std::string& password = "",
                   int32_t doNotAdvertise = 0)
    {
        TServerRegistrationMessage message;
        message.Name = name;
        message.Map = "City";
        message.Port = port;
        message.IP = "198.51.100.99";  // what the server claims; the master ignores it
        message.CurrentPlayers = 2;
        message.TotalPlayers = 6;
        message.Password = password;
        message.DoNotAdvertise = doNotAdvertise;
        client.Connection->SendMessage(message);
        Settle();
    }

    std::string ServerList(TClient& client)
    {
        auto reply = Request<TServerListReplyMessage>(client, std::make_shared<TServerListMessage>());
        // The marker keeps a missing reply apart from an empty list, which several tests expect.
        return reply ? reply->ServerList : "<no reply>";
    }

    TTempDir dir;
    std::shared_ptr<TMasterDatabase> database;
    std::unique_ptr<TMasterServer> server;
};

TEST_F(MasterHandlersTest, ListsServersUnderTheirObservedAddress)
{
    auto host = Connect("host");
    Advertise(host, "Alpha", 27015, "1");
    auto player = Connect("player");
    // The fields are address, name, total players, current players, map, port and password flag.
    // The total of 6 comes before the current 2, and the flag is 1 because a password was given.
    EXPECT_EQ(ServerList(player), "127.0.0.1|Alpha|6|2|City|27015|1\n");
}

TEST_F(MasterHandlersTest, HiddenAndOtherVersionServersAreNotListed)
{
    auto hidden = Connect("hidden");
    Advertise(hidden, "Hidden", 1, "", 1);
    // This server is advertised but has version 322 while the player has 323. The one above has
    // the right version but sets DoNotAdvertise.
    auto old = Connect("old", 322);
    Advertise(old, "Old", 2);
    auto player = Connect("player");
    EXPECT_EQ(ServerList(player), "");
}

TEST_F(MasterHandlersTest, NamesCannotBreakTheListFormat)
{
    auto host = Connect("host");
    // Left in, the three bars would add fields and the line break would start a second row.
    Advertise(host, "Evil|1.2.3.4|x\nfake|line", 27015);
    auto player = Connect("player");
    EXPECT_EQ(ServerList(player), "127.0.0.1|Evil1.2.3.4xfakeline|6|2|City|27015|0\n");
}

TEST_F(MasterHandlersTest, DeregisteredAndDisconnectedServersLeaveTheList)
{
    auto host = Connect("host");
    Advertise(host, "Alpha", 27015);
    auto player = Connect("player");
    TServerDeregistrationMessage withdraw;
    host.Connection->SendMessage(withdraw);
    Settle();
    EXPECT_EQ(ServerList(player), "");
    // Listing the server again lets the next check cover a closed connection rather than the
    // withdrawal.
    Advertise(host, "Alpha", 27015);
    host.Connection->Dispose();
    Settle();
    EXPECT_EQ(ServerList(player), "");
}

TEST_F(MasterHandlersTest, HolePunchForAnUnknownServerFailsAndTellsNobody)
{
    auto host = Connect("host");
    Advertise(host, "Alpha", 27015);
    auto player = Connect("player");
    auto request = std::make_shared<THolePunchRequestMessage>();
    request->ServerExternalHost = 0x7f000001;
    request->ServerExternalPort = 1;  // not the advertised port
    request->LocalExternalPort = 5000;
    auto reply = Request<TStartPunchRequestMessage>(player, request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Success, 0);
    // An order sent by mistake would stay in the socket unnoticed unless the host polled before
    // the check.
    host.Connection->Poll(1);
    EXPECT_TRUE(host.Handler->punches.empty());
}

TEST_F(MasterHandlersTest, HolePunchReachesTheRegisteredServer)
{
    auto host = Connect("host");
    Advertise(host, "Alpha", 27015);
    auto player = Connect("player");
    auto request = std::make_shared<THolePunchRequestMessage>();
    request->ServerExternalHost = 0x7f000001;
    request->ServerExternalPort = 27015;
    request->LocalExternalHost = 0x01020304;  // a claim the master does not pass on
    request->LocalExternalPort = 5000;
    auto reply = Request<TStartPunchRequestMessage>(player, request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Success, 1);
    EXPECT_EQ(reply->ExternalPort, 27015);
    // Request polled only the player's connection, so the host has to be polled here to receive
    // its order.
    ASSERT_TRUE(PollUntil([&] { return !host.Handler->punches.empty(); }, [&] { host.Connection->Poll(1); }));
    EXPECT_EQ(host.Handler->punches[0], 5000);
    auto order = std::dynamic_pointer_cast<TStartPunchRequestMessage>(host.Connection->LastMessage);
    ASSERT_TRUE(order);
    // The host is given the address the master saw for the player, not the claimed 0x01020304. The
    // port 5000 is passed on as claimed.
    EXPECT_EQ(order->ExternalHost, 0x7f000001);
}

TEST_F(MasterHandlersTest, UpdateInfoAnswersTheNewestReleaseOrMinusOne)
{
    auto player = Connect();
    auto none = Request<TUpdateInfoReplyMessage>(player, std::make_shared<TUpdateInfoMessage>());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Version, -1);
    // The client registered as LINUX, so both spellings here must match regardless of case. Of 324
    // and 330 the higher wins, and 999 is left out because it belongs to another game.
    database->AddUpdate("Drovask", "linux", 324, "http://updates.example/324.pak");
    database->AddUpdate("Drovask", "Linux", 330, "http://updates.example/330.pak");
    database->AddUpdate("Other", "linux", 999, "x");
    auto newest = Request<TUpdateInfoReplyMessage>(player, std::make_shared<TUpdateInfoMessage>());
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->Version, 330);
    EXPECT_EQ(newest->File, "http://updates.example/330.pak");
}

TEST_F(MasterHandlersTest, UsergroupsAreJoinedForTheAskedFingerprintAndGame)
{
    database->AddUsergroup("someone", "Drovask", "admin");
    database->AddUsergroup("someone", "Drovask", "donor");
    database->AddUsergroup("someone", "Other", "ignored");
    auto player = Connect();
    auto request = std::make_shared<TPlayerUsergroupMessage>();
    // The player itself registered as "fp", so the answer has to follow the fingerprint in the
    // request, not the sender's.
    request->Fingerprint = "someone";
    auto reply = Request<TPlayerUsergroupReplyMessage>(player, request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Usergroups, "admin|donor");
    request = std::make_shared<TPlayerUsergroupMessage>();
    request->Fingerprint = "nobody";
    reply = Request<TPlayerUsergroupReplyMessage>(player, request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Usergroups, "");
}

TEST_F(MasterHandlersTest, RegistrationRecordsTheUserAndTurnsAwayBannedOnes)
{
    auto player = Connect("known");
    auto rows = database->FindUser("known");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    database->SetBanned("known", true);
    // The ban is set while the first connection is still open. Only the new one is turned away,
    // which leaves the single connection counted below.
    auto again = Connect("known");
    EXPECT_TRUE(PollUntil([&] { return again.Handler->banned; }, [&] { again.Connection->Poll(1); }));
    Settle();
    EXPECT_EQ(server->MasterServerConnections.size(), 1u);
}

TEST_F(MasterHandlersTest, ModUploadWritesUntilCompletedThenIgnoresPieces)
{
    auto builder = Connect();
    auto link = Request<TModLinkReplyMessage>(builder, std::make_shared<TModLinkMessage>());
    ASSERT_TRUE(link);
    ASSERT_TRUE(StartsWith(link->Link, "http://mods.example/files/"));
    // The part after the last slash is also the file's name in the mods folder.
    const std::string name = link->Link.substr(link->Link.rfind('/') + 1);
    EXPECT_TRUE(EndsWith(name, ".dvmod"));
    // The piece marked completed is itself still written, and the one after it is not: "abc" and
    // "de" give "abcde". The pieces name no file, so they go over the connection that asked for
    // the link.
    for (const auto& [data, completed] : {std::pair<std::string, int>{"abc", 0}, {"de", 1}, {"late", 0}}) {
        TModLinkChunkMessage chunk;
        chunk.Data = data;
        chunk.Completed = completed;
        builder.Connection->SendMessage(chunk);
    }
    Settle();
    std::ifstream file(dir.Path() / "mods" / name, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    EXPECT_EQ(content.str(), "abcde");
}

TEST_F(MasterHandlersTest, ModLinkGivesUpWhenTheFolderCannotBeWritten)
{
    // The parent folder does not exist either, so no file can be created there. The client must
    // still get a reply, with an empty link.
    server->MasterServerSettings.Mods_Internal = (dir.Path() / "missing" / "folder").string();
    auto builder = Connect();
    auto link = Request<TModLinkReplyMessage>(builder, std::make_shared<TModLinkMessage>());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->Link, "");
}

TEST_F(MasterHandlersTest, OneSlowClientDoesNotStallTheOthers)
{
    // A client that sent half a frame and then nothing.
    auto stalled = TTcpSocket::Connect("127.0.0.1", server->ListeningPort());
    // These are three of the eight header bytes.
    const std::string half("\x01\x02\x03", 3);
    SendAll(*stalled, half);
    auto player = Connect();
    // If the server waited for the rest of that header, this would give "<no reply>" instead of an
    // empty list.
    EXPECT_EQ(ServerList(player), "");
}

TEST(MasterTextTest, PeerTextIsCleanedForListsAndLogs)
{
    EXPECT_EQ(ListFieldText("a|b\r\nc"), "abc");
    // Only the escape and bell bytes are removed; the rest of the colour sequence is printable and
    // stays.
    EXPECT_EQ(PrintableText("ok\x1b[31m\x07!"), "ok[31m!");
    // The second argument keeps line breaks and tabs, which the next check shows are otherwise
    // dropped.
    EXPECT_EQ(PrintableText("line1\nline2\t.", true), "line1\nline2\t.");
    EXPECT_EQ(PrintableText("line1\nline2"), "line1line2");
    EXPECT_EQ(PrintableText("x\xC2\x9B" "y"), "xy");  // U+009B, a C1 control
}

}  // namespace
