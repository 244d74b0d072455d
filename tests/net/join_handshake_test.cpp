// The join: a host in this process takes requests over loopback ENet, from its own joining
// side and from a raw peer that sends whatever a test builds.
#include "engine/log_capture.h"
#include "engine/pak_file.h"
#include "net/network_client.h"
#include "net/pending_socket.h"
#include "platform/clock.h"
#include "support/net_session.h"
#include "support/net_test_entities.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Drives the join from both ends. SetUp makes a host listen on a loopback port, and the tests send
// it requests, either as raw bytes from a TRawPeer or through harness_.Join, which runs a whole
// joining machine. Host and joiners share this process, so the tests advance them with StepUntil
// and look into a session through Act. Outcomes are read from the reply's code byte, the host's
// client list and the captured log. The last test uses no fixture and plays the host itself, to
// control the order of its packets.
class JoinHandshake : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterNetTestClasses();
        ASSERT_TRUE(harness_.Listen());
    }

    // The raw peer sends a request and waits for the host's first packet back.
    std::shared_ptr<TPacket> Ask(TRawPeer& peer, const std::vector<uint8_t>& request)
    {
        peer.Send(PACKET_CONNECT, request);
        // The wait's result is not checked here: when nothing has arrived by its end, the caller
        // gets null, which ReplyCode turns into -1.
        harness_.StepUntil([&] {
            peer.Collect();
            return !peer.Received.empty();
        });
        return peer.Received.empty() ? nullptr : peer.Received.front();
    }
    // Reads the code off the reply's stream, so a second call on the same reply would return the
    // byte after it. A missing reply, or a first packet that is not PACKET_CONNECT, gives -1 and
    // so cannot pass for 0, the code of an admitted join.
    static int ReplyCode(const std::shared_ptr<TPacket>& reply)
    {
        return reply && reply->ID == PACKET_CONNECT ? reply->Stream->ReadByte() : -1;
    }
    // The names come in the order of ClientList, which the full-server test relies on to see the
    // joining order.
    std::vector<std::string> HostNames()
    {
        return harness_.Host.Act([] {
            std::vector<std::string> names;
            CurrentNetwork().ClientList.ForEach([&](const auto& client) { names.push_back(client->_username); });
            return names;
        });
    }

    // Members are destroyed in reverse order, so the harness goes first, while the log capture and
    // the directory still exist.
    TTempDir temp_;
    TLogCapture log_{"join.log"};
    TSessionHarness harness_;
};

// One request and the answer it should get. HostPassword is set on the host beforehand, while
// Password travels in the request; with an empty HostPassword the peer is admitted whatever it
// sends.
struct TJoinCase {
    // Labels the trace and is also the name the player joins under, which is why the expected log
    // words can contain "(a wrong password)".
    const char* Name;
    std::string HostPassword;
    std::string Password;
    int32_t Version;
    std::vector<TPakEntry> Paks;
    int ExpectedCode;
    const char* LogWords;  // a line holding these words, or nullptr
};

TEST_F(JoinHandshake, RequestsAreCheckedInOrderAndAnsweredWithTheirCode)
{
    auto mod = TPakFile::Create();
    mod->SourceURL = "data/Mod/Zombies.pak";
    mod->Hash = "0123456789abcdef0123456789abcdef";
    const std::vector<TJoinCase> cases = {
        {"the right version and no password", "", "anything", PROTOCOL_VERSION, {}, 0, nullptr},
        {"another version", "", "", 322, {}, JOIN_WRONG_VERSION,
         "connection was ignored, version was incorrect (client version:'322')."},
        {"a password in other letter case", "Secret", "sECRET", PROTOCOL_VERSION, {}, 0, nullptr},
        {"a wrong password", "Secret", "guess", PROTOCOL_VERSION, {}, JOIN_WRONG_PASSWORD,
         "(a wrong password) connection was ignored, password was incorrect."},
        {"the host's mod with other contents", "", "", PROTOCOL_VERSION,
         {{"DATA/mod/zombies.pak", "ffffffffffffffffffffffffffffffff"}}, JOIN_FILES_REJECTED,
         "connection was ignored, pak file hashs did not match."},
        {"the host's mod with other contents, named with \\", "", "", PROTOCOL_VERSION,
         {{"data\\Mod\\Zombies.pak", "ffffffffffffffffffffffffffffffff"}}, JOIN_FILES_REJECTED,
         "connection was ignored, pak file hashs did not match."},
        {"the host's mod, its hash in capitals", "", "", PROTOCOL_VERSION,
         {{"data/Mod/Zombies.pak", "0123456789ABCDEF0123456789ABCDEF"}}, 0, nullptr},
        {"a mod the host lacks", "", "", PROTOCOL_VERSION, {{"data/Mod/Extra.pak", "00"}}, 0, nullptr},
    };
    for (const auto& joinCase : cases) {
        SCOPED_TRACE(joinCase.Name);
        // Each case has its own capture, so words logged by an earlier one cannot satisfy or spoil
        // its checks.
        TLogCapture log("join-case.log");
        NetworkConfig().Game_Password = joinCase.HostPassword;
        TRawPeer peer(harness_.Port);
        ASSERT_TRUE(peer.Connected());
        const auto reply = Ask(peer, JoinRequestBytes(joinCase.Name, "fp", joinCase.Password, joinCase.Paks,
                                                      joinCase.Version));
        EXPECT_EQ(ReplyCode(reply), joinCase.ExpectedCode);
        // A refused peer is let go; an admitted one stays until it leaves.
        const bool admitted = joinCase.ExpectedCode == 0;
        EXPECT_TRUE(harness_.StepUntil([&] { return peer.StillConnected() == admitted; }, 3000));
        const auto names = HostNames();
        // The host keeps a cleaned name cut to the limit, so the case's name goes through the same
        // function before it is looked up.
        const std::string kept = CleanPeerText(joinCase.Name, TNetworkClient::MAX_NAME_LENGTH);
        EXPECT_EQ(std::count(names.begin(), names.end(), kept), admitted ? 1 : 0);
        const auto lines = log.Lines();
        auto holds = [&](const std::string& words) {
            return std::any_of(lines.begin(), lines.end(), [&](const auto& line) { return line.find(words) != std::string::npos; });
        };
        if (joinCase.LogWords) {
            EXPECT_TRUE(holds(joinCase.LogWords));
        }
        // An empty password is skipped because find("") succeeds in any line, which would fail the
        // check for no reason.
        if (!joinCase.Password.empty()) {
            EXPECT_FALSE(holds(joinCase.Password)) << "the attempted password is never logged";
        }
    }
    mod->Dispose();
}

TEST_F(JoinHandshake, ANewcomerHearsEverythingInOrder)
{
    auto zombie = NewEntity<TTestZombie>();
    auto stone = NewEntity<TEntity>();  // not networked: not announced
    NetworkConfig().Game_StartMap = "yard";
    harness_.Host.Act([] { CurrentNetwork().CurrentMap = CurrentNetwork().LoadedMap = "yard"; });

    TRawPeer peer(harness_.Port);
    Ask(peer, JoinRequestBytes("Newcomer", "fp", "", {}));
    // PACKET_SYNC_STATE ends the expected sequence, so once it is here the packets before it can
    // be compared as a whole.
    ASSERT_TRUE(harness_.StepUntil([&] {
        peer.Collect();
        return std::any_of(peer.Received.begin(), peer.Received.end(),
                           [](const auto& packet) { return packet->ID == PACKET_SYNC_STATE; });
    }));
    // Snapshots travel on a channel of their own, in between.
    auto ids = peer.ReceivedIDs();
    std::erase(ids, PACKET_WORLD_STATE);
    // Exact equality also shows that the stone was held back: a second PACKET_CREATE_OBJECT would
    // make eight ids instead of seven.
    EXPECT_EQ(ids, (std::vector<int>{PACKET_CONNECT, PACKET_CHAT, PACKET_CLIENT_LIST, PACKET_MAP_CHANGED,
                                                    PACKET_DYNAMIC_PATH_LIST, PACKET_CREATE_OBJECT, PACKET_SYNC_STATE}));
    EXPECT_EQ(zombie->CreatedFor, (std::vector<int32_t>{0}));

    // The reply: accepted, the record as the host keeps it, the host's rates and clock.
    ASSERT_EQ(peer.Received[0]->ID, PACKET_CONNECT);
    // Ask leaves the stream unread, so the reads below start at the code byte and must follow the
    // order in which the reply was written.
    TStream& reply = *peer.Received[0]->Stream;
    EXPECT_EQ(reply.ReadByte(), JOIN_ACCEPTED);
    TNetworkClient record;
    record.Load(reply);
    EXPECT_EQ(record._id, 0);
    EXPECT_EQ(record._username, "Newcomer");
    EXPECT_EQ(reply.ReadInt(), NetworkConfig().Game_TickRate);
    EXPECT_EQ(reply.ReadInt(), NetworkConfig().System_UPS);
    EXPECT_TRUE(log_.HasLineWith("Newcomer joined the game."));
    zombie->Dispose();
    stone->Dispose();
}

TEST_F(JoinHandshake, AFifthPlayerIsTurnedAwayAndTheFourStay)
{
    // Ids are given from 0 in joining order, so player i holds id i, as checked further down.
    for (int i = 0; i < 4; ++i) {
        int result = -1;
        harness_.Join("player" + std::to_string(i), "", result);
        ASSERT_EQ(result, 0);
    }
    int fifth = -1;
    harness_.Join("fifth", "", fifth);
    EXPECT_EQ(fifth, JOIN_SERVER_FULL);
    // Clients keeps the refused machine too, so back() is the fifth joiner and indexes 0 to 3 are
    // the admitted ones.
    EXPECT_FALSE(harness_.Clients.back()->Act([] { return CurrentNetwork().Socket != nullptr; }))
        << "a refused join leaves no session";

    EXPECT_EQ(HostNames(), (std::vector<std::string>{"player0", "player1", "player2", "player3"}));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto& client = *harness_.Clients[static_cast<std::size_t>(i)];
        EXPECT_TRUE(client.Act([] { return ENet_SocketConnected(CurrentNetwork().Socket) == 1; }));
        EXPECT_EQ(client.Act([] { return CurrentNetwork().LocalClient->_id; }), i);
        // Each knows the three others from the client list and the later arrivals.
        EXPECT_TRUE(harness_.StepUntil([&] { return client.Act([] { return CurrentNetwork().ClientList.Count(); }) == 4; }));
    }
    // The refused player is logged with id 4, the next after 0 to 3, though it never enters the
    // list. Both sides log in this process, so one capture holds the host's line and the joiner's.
    EXPECT_TRUE(log_.HasLineWith("Client 4 (fifth) connection was ignored as maximum clients have already connected."));
    EXPECT_TRUE(log_.HasLineWith("Failed to connect, error code 1 was returned."));
}

TEST_F(JoinHandshake, TheFirstAdmittedJoinerBeginsTheGameARefusedOneDoesNot)
{
    NetworkConfig().Game_Password = "pw";
    NetworkConfig().Game_StartMap = "start";
    int refused = -1;
    harness_.Join("wrong", "nope", refused);
    EXPECT_EQ(refused, JOIN_WRONG_PASSWORD);
    // A refusal leaves the host idle, with CurrentMap still empty although Game_StartMap is set:
    // the map is named once a player is admitted.
    EXPECT_EQ(harness_.Host.Act([] { return CurrentNetwork().IsGameRunning(); }), 0);
    EXPECT_EQ(harness_.Host.Act([] { return CurrentNetwork().CurrentMap; }), "");

    int admitted = -1;
    harness_.Join("right", "PW", admitted);
    EXPECT_EQ(admitted, 0);
    EXPECT_EQ(harness_.Host.Act([] { return CurrentNetwork().IsGameRunning(); }), 1);
    EXPECT_EQ(harness_.Host.Act([] { return CurrentNetwork().CurrentMap; }), "start");

    // The last one leaving finishes the game; the next joiner begins another.
    harness_.Clients.back()->Act([] { CurrentNetwork().Close(); });
    // The host learns of the closed connection as it steps, so its list has to be empty before the
    // game's state is read.
    ASSERT_TRUE(harness_.StepUntil([&] { return harness_.Host.Act([] { return CurrentNetwork().ClientList.IsEmpty(); }); }));
    EXPECT_EQ(harness_.Host.Act([] { return CurrentNetwork().IsGameRunning(); }), 0);
    int again = -1;
    harness_.Join("again", "pw", again);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(harness_.Host.Act([] { return CurrentNetwork().IsGameRunning(); }), 1);

    const auto lines = log_.Lines();
    // Finds the first line holding the words, or end() when there is none. end() lies behind any
    // found line, so a line missing on the left of EXPECT_LT fails the check; "Finishing game ..."
    // stands on the right and is therefore also compared with end().
    auto at = [&](const std::string& words) {
        return std::find_if(lines.begin(), lines.end(), [&](const auto& line) { return line.find(words) != std::string::npos; });
    };
    // Both players appear as client 0, because the refused one leaves the id free for the next.
    EXPECT_LT(at("Client 0 (wrong) connection was ignored"), at("Begining new game ..."));
    EXPECT_LT(at("Client 0 (right) disconnected."), at("right left the game."));
    EXPECT_LT(at("right left the game."), at("Finishing game ..."));
    EXPECT_NE(at("Finishing game ..."), lines.end());
}

TEST_F(JoinHandshake, NamesAreKeptCleanAndShort)
{
    TRawPeer peer(harness_.Port);
    // The name mixes a tag, a bell character and a terminal escape sequence, and still fills the
    // limit once cleaned.
    const auto reply = Ask(peer, JoinRequestBytes("[c=255,0,0]Host\x07\x1b[2J speaking now!", "fp", "", {}));
    ASSERT_EQ(ReplyCode(reply), 0);
    const auto names = HostNames();
    ASSERT_EQ(names.size(), 1u);
    // The limit counts code points, not bytes, so the UTF-8 text is decoded before its length is
    // compared.
    const std::u32string name = Utf8ToCodePoints(names[0]);
    EXPECT_EQ(name.size(), TNetworkClient::MAX_NAME_LENGTH);
    EXPECT_EQ(name.find(U'['), std::u32string::npos) << "tags cannot form";
    EXPECT_TRUE(std::none_of(name.begin(), name.end(), [](char32_t c) { return c < 32; }));
    EXPECT_EQ(names[0], CleanPeerText("[c=255,0,0]Host\x07\x1b[2J speaking now!", TNetworkClient::MAX_NAME_LENGTH));
    EXPECT_TRUE(log_.HasLineWith(names[0] + " joined the game."));
}

struct THostileJoin {
    const char* Name;
    int PacketID;
    std::vector<uint8_t> Payload;
    const char* LogWords;
};

// Takes a copy of a request built with no archives and overwrites its count in little-endian
// order: 1000000 (0x000F4240) becomes 40 42 0F 00, and -1 becomes FF FF FF FF. The request must
// hold at least four bytes, or the index wraps below zero.
std::vector<uint8_t> WithArchiveCount(std::vector<uint8_t> request, int32_t count)
{
    // The archive count is the request's last four bytes when it names none.
    for (int i = 0; i < 4; ++i) request[request.size() - 4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i));
    return request;
}

TEST_F(JoinHandshake, AHostileFirstPacketCostsOnlyTheConnection)
{
    auto request = JoinRequestBytes("hostile", "fp", "", {});
    auto otherType = request;
    // Byte 0 is the request's type. Type 1 is a known one: the case that sends a lone 1 is refused
    // for being cut short, not for its type.
    otherType[0] = 2;
    const std::vector<THostileJoin> cases = {
        {"a ping before the join", PACKET_PING, {1, 0, 0, 0}, "its first packet was not a join request"},
        {"a join of another type", PACKET_CONNECT, otherType, "its join request was of an unknown type"},
        {"only the type byte", PACKET_CONNECT, {1}, "its join request was cut short"},
        {"a record cut short", PACKET_CONNECT, std::vector<uint8_t>(request.begin(), request.begin() + 12),
         "its join request does not hold what it announces"},
        {"a million archives", PACKET_CONNECT, WithArchiveCount(request, 1000000),
         "its join request does not hold what it announces"},
        {"a negative archive count", PACKET_CONNECT, WithArchiveCount(request, -1),
         "its join request does not hold what it announces"},
    };
    // The same host takes the six peers in turn, so each later case also shows that it survived
    // the one before.
    for (const auto& hostile : cases) {
        SCOPED_TRACE(hostile.Name);
        TLogCapture log("hostile-case.log");
        TRawPeer peer(harness_.Port);
        // Sent directly rather than through Ask, which would wait for a reply that must not come.
        peer.Send(hostile.PacketID, hostile.Payload);
        EXPECT_TRUE(harness_.StepUntil([&] { return !peer.StillConnected(); }, 3000));
        peer.Collect();
        EXPECT_TRUE(peer.Received.empty()) << "no reply, no session packet";
        EXPECT_TRUE(log.HasLineWith(hostile.LogWords));
        EXPECT_TRUE(HostNames().empty());
    }
}

TEST_F(JoinHandshake, ASilentConnectionIsDroppedAfterFourSeconds)
{
    int64_t now = 1000;
    // The source captures a local by reference, so it has to be removed before the test returns.
    // The checks in between are EXPECTs, which do not leave early.
    SetClockSource([&] { return now; });
    TRawPeer peer(harness_.Port);
    // The host must hold the pending socket before the clock moves, or the delay would not be
    // measured from 1000.
    harness_.StepUntil([&] { return harness_.Host.Act([] { return CurrentNetwork().PendingSockets.size(); }) == 1; });
    // The clock goes from 1000 to 5000, exactly on the limit, where the socket is still kept; the
    // next millisecond, 5001, puts it past.
    now += TPendingSocket::TIMEOUT_DELAY;
    harness_.Step();
    EXPECT_EQ(harness_.Host.Act([] { return CurrentNetwork().PendingSockets.size(); }), 1u) << "4000 ms is still in time";
    now += 1;
    EXPECT_TRUE(harness_.StepUntil([&] { return !peer.StillConnected(); }, 3000));
    EXPECT_TRUE(log_.HasLineWith("Client disconnected, failed to send connection packet before timeout ("));
    SetClockSource(nullptr);
}

// The bytes of a packet's frame.
TBank Frame(const std::shared_ptr<TPacket>& packet)
{
    // Sending into a memory stream yields the raw bytes, which ENet_WritePacket can then put on
    // the wire in the order the test chooses.
    TBankStream frame(std::make_shared<TBank>());
    packet->Send(frame, 1, PacketChannel(packet->ID), 1);
    return *frame.Bank();
}

TEST(JoinReply, WhatOvertakesTheReplyOnAnotherChannelIsKeptForTheSession)
{
    RegisterNetTestClasses();
    // Listen is not called on this harness: the test's own listener takes its port, and just the
    // joining side is used.
    TSessionHarness harness;
    // This test answers the join itself: a world event first, as a lossy network may deliver
    // the host's first event (its channel is ordered apart) before the reply.
    auto listener = ENet_CreateTCPSocket(0, 0);
    ENet_BindSocket(listener, harness.Port);
    ASSERT_EQ(ENet_SocketListen(listener), 1);
    std::shared_ptr<TENetSocket> joiner;
    bool answered = false;
    const auto pump = EngineServices().Network.PumpSockets;
    // Join comes back with a result, so the answer has to be given while it waits, from inside the
    // pump. The hook captures locals by reference, so the saved pump must be restored before they
    // go out of scope.
    EngineServices().Network.PumpSockets = [&] {
        pump();
        if (!joiner) joiner = ENet_SocketAccept(listener);
        // Nothing is sent until a packet from the joiner has been read, and the answered flag
        // keeps later passes from sending the pair again.
        if (!joiner || answered || !ENet_ReadPacket(joiner)) return;
        auto event = TPacket::Create(PACKET_WORLD_EVENT);
        event->Stream->WriteByte(5);
        event->Stream->WriteInt(0);
        event->Stream->WriteInt(10);
        event->Stream->WriteShort(0);
        auto reply = TPacket::Create(PACKET_CONNECT);
        reply->Stream->WriteByte(JOIN_ACCEPTED);
        TNetworkClient record;
        // A host counting from 0 would not give this id to its first joiner, so finding 3 in the
        // session proves that it came from this record.
        record._id = 3;
        record._username = "Early";
        record.Save(*reply->Stream);
        // The first two values sit where the newcomer test reads Game_TickRate and System_UPS.
        for (int32_t value : {50, 60, 0, 0}) reply->Stream->WriteInt(value);
        ENet_WritePacket(joiner, Frame(event), 1, PacketChannel(PACKET_WORLD_EVENT));
        ENet_WritePacket(joiner, Frame(reply), 1, PacketChannel(PACKET_CONNECT));
        answered = true;
    };
    int result = -1;
    TMachine& client = harness.Join("Early", "", result);
    EngineServices().Network.PumpSockets = pump;
    EXPECT_EQ(result, JOIN_ACCEPTED);
    client.Act([] {
        TNetwork& session = CurrentNetwork();
        EXPECT_EQ(session.LocalClient->_id, 3);
        // A failed ASSERT leaves just this lambda, so the listener is still closed afterwards.
        ASSERT_TRUE(session.Stream);
        session.Stream->Update(1);
        const auto kept = session.Stream->PopPacket();
        ASSERT_TRUE(kept) << "the event that came first waits for the session";
        EXPECT_EQ(kept->ID, PACKET_WORLD_EVENT);
    });
    listener->Close();
}

}  // namespace
