// Frames between the game and an ENet peer that is not its code (python3-enet with Python's own
// zlib): both ways, byte for byte, on the right channels, and what hostile frames cost.
#include "engine/log_capture.h"
#include "net/aux_socket_stream.h"
#include "net/enet_socket.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "platform/process.h"
#include "support/net_machines.h"
#include "support/python_peer.h"

#include <gtest/gtest.h>


namespace {

// Checks the packet framing against a separate process, once in each direction. One test connects
// to the script, sends the cases through a TAuxSocketStream and compares what the script prints;
// the other listens, lets the script send and pops packets from the stream. Both take their cases
// from FrameCases and their expected bytes from OurFrame. Sockets move only while
// ENet_UpdateSockets runs, so the waits for the script pump it.
const std::string PEER_SCRIPT = DROVASK_TEST_DATA_DIR "/enet_peer/enet_frame_peer.py";

// An empty payload becomes "-", so that it still counts as a word when a line of the script is
// split; without it the check for six words would fail.
std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string text;
    // High half first: 0x5A gives "5a".
    for (uint8_t byte : bytes) text += {digits[byte >> 4], digits[byte & 15]};
    return text.empty() ? "-" : text;
}

// Sends the packet into a memory bank instead of a socket, so the bank ends up holding the whole
// frame, header included, for comparison.
std::vector<uint8_t> OurFrame(int id, const std::vector<uint8_t>& payload)
{
    auto packet = TPacket::Create(id);
    packet->Stream->WriteBytes(payload.data(), static_cast<int64_t>(payload.size()));
    TBankStream out(std::make_shared<TBank>());
    packet->Send(out, 1, PacketChannel(id), 1);
    return out.Bank()->Bytes;
}

struct TFrameCase {
    const char* Name;
    int ID;
    std::vector<uint8_t> Payload;
};

// The order matters: the first test checks frames 0, 1 and 2 by position, and the second places
// cases around its hostile frames by index.
std::vector<TFrameCase> FrameCases()
{
    std::vector<uint8_t> noise(300);
    uint32_t state = 99;
    // A fixed seed gives the same bytes in every run, the first being 0x6F. The top byte is taken
    // because the low bits of such a generator repeat after short periods, which zlib could
    // compress.
    for (auto& byte : noise) byte = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 24);
    const std::string text = "hello, peer";
    return {
        {"empty payload", PACKET_PLAYER_SPAWN_REQUEST, {}},
        {"incompressible snapshot", PACKET_WORLD_STATE, noise},
        {"1000 equal bytes as a world event", PACKET_WORLD_EVENT, std::vector<uint8_t>(1000, 0x5A)},
        {"a short text", PACKET_CHAT, std::vector<uint8_t>(text.begin(), text.end())},
    };
}

class ENetPeer : public testing::Test {
protected:
    void SetUp() override { EngineServices().Network.PumpSockets = ENet_UpdateSockets; }
    // The peer has gone by now: nobody would confirm a disconnect.
    void TearDown() override
    {
        // Goes over a copy, since a disposed socket leaves the list.
        for (const auto& socket : TENetSocket::Sockets().ToVector()) socket->Dispose();
        EngineServices() = TEngineServices();
    }
};

TEST_F(ENetPeer, OurFramesReachAnotherImplementationIntactAndOnTheirChannels)
{
    const auto cases = FrameCases();
    // The script is told how many frames to expect, and picks the port itself, so the port must be
    // read before connecting.
    TPythonPeer peer(PEER_SCRIPT, {"serve", std::to_string(cases.size())});
    const int port = peer.ReadPort();
    ASSERT_GT(port, 0);
    auto socket = ENet_CreateTCPSocket(14400, 57600);
    ASSERT_EQ(ENet_ConnectSocket(socket, LOOPBACK_ADDRESS, port, 0, 0), 1);
    auto stream = TAuxSocketStream::CreateAux(socket, 1);
    for (const auto& each : cases) {
        auto packet = TPacket::Create(each.ID);
        packet->Stream->WriteBytes(each.Payload.data(), static_cast<int64_t>(each.Payload.size()));
        packet->Send(*stream, 1, PacketChannel(each.ID), 0);
    }
    // The frames queued above leave only while the sockets are pumped, hence the pump handed to
    // the wait.
    ASSERT_TRUE(peer.RunUntilDone(ENet_UpdateSockets));

    const auto received = peer.LinesStartingWith("RECV");
    ASSERT_EQ(received.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        const auto& words = received[i];  // RECV channel frame id payload reframed
        ASSERT_EQ(words.size(), 6u);
        const std::string ourFrame = Hex(OurFrame(cases[i].ID, cases[i].Payload));
        EXPECT_EQ(words[1], std::to_string(PacketChannel(cases[i].ID)));
        EXPECT_EQ(words[2], ourFrame);
        EXPECT_EQ(words[3], std::to_string(cases[i].ID)) << "the peer's reading of the ID";
        EXPECT_EQ(words[4], Hex(cases[i].Payload)) << "the peer's reading (and inflating) of the payload";
        EXPECT_EQ(words[5], ourFrame) << "the peer frames the same payload to the same bytes";
    }
    // One byte of ID (10), then a two-byte length of zero.
    EXPECT_EQ(received[0][2], "0a0000");
    EXPECT_EQ(received[1][2].substr(0, 2), "10") << "incompressible: plain ID";
    // 0x91 is 145, which is 17 + 128: the high bit of the ID marks a compressed payload.
    EXPECT_EQ(received[2][2].substr(0, 2), "91") << "1000 equal bytes: ID + 128";
}

TEST_F(ENetPeer, AnotherImplementationsFramesReadAsOursAndHostileOnesCostALogLine)
{
    TLogCapture log("enet_peer.log");
    const int port = FreeUdpPort();
    auto listener = ENet_CreateTCPSocket(0, 0);
    ENet_BindSocket(listener, port);
    ASSERT_EQ(ENet_SocketListen(listener), 1);

    const auto cases = FrameCases();
    std::vector<std::string> items;
    // Here an empty payload stays empty after the last colon, not the "-" that Hex would give.
    auto addFrame = [&](const TFrameCase& each) {
        items.push_back("frame:" + std::to_string(each.ID) + ":" + std::to_string(PacketChannel(each.ID)) + ":" +
                        (each.Payload.empty() ? "" : Hex(each.Payload)));
    };
    addFrame(cases[0]);
    addFrame(cases[1]);
    // ID 7, then the length low byte first: 0a 00 is 10, but only two bytes follow. The hostile
    // frames stand between good ones, so the later cases show that the connection outlives them.
    items.push_back("raw:0:070a000102");                  // shorter than its length
    // 87 is 7 + 128, and the length of 8 is correct; the first four of those bytes give the
    // inflated size, ffffffff.
    items.push_back("raw:0:870800ffffffff789c0300");  // compressed, declares 4 GiB
    // Length and declared size (16) are plausible, so only inflating shows the data to be bad.
    items.push_back("raw:0:87080010000000deadbeef");  // compressed, not zlib
    addFrame(cases[2]);
    addFrame(cases[3]);
    // Started only now that the listener is up, with the items passed as arguments in sending
    // order.
    TPythonPeer sender(PEER_SCRIPT, [&] {
        std::vector<std::string> arguments = {"send", std::to_string(port)};
        arguments.insert(arguments.end(), items.begin(), items.end());
        return arguments;
    }());

    std::shared_ptr<TAuxSocketStream> stream;
    std::vector<std::shared_ptr<TPacket>> packets;
    // One round of the wait: pump, accept the sender once, then take out all packets that are
    // ready. Until the sender has connected there is no stream to read.
    const auto receive = [&] {
        ENet_UpdateSockets();
        if (!stream)
            if (auto accepted = ENet_SocketAccept(listener)) stream = TAuxSocketStream::CreateAux(accepted, 1);
        if (!stream) return;
        stream->Update(0);
        while (auto packet = stream->PopPacket()) packets.push_back(packet);
    };
    PumpUntil([&] { return packets.size() >= cases.size(); }, receive, 25000);  // a loaded machine starts Python slowly
    ASSERT_EQ(packets.size(), cases.size()) << "the frames after the hostile ones still arrive";
    stream->Close();
    ASSERT_TRUE(sender.RunUntilDone(ENet_UpdateSockets));
    const auto sent = sender.LinesStartingWith("SENT");
    ASSERT_EQ(sent.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        EXPECT_EQ(packets[i]->ID, cases[i].ID);
        EXPECT_EQ(packets[i]->Data->Bytes, cases[i].Payload);
        EXPECT_EQ(sent[i][1], Hex(OurFrame(cases[i].ID, cases[i].Payload))) << "byte for byte";
    }
    const auto lines = log.Lines();
    // Matches only the start of the line, as the sender's port differs from run to run. Three
    // lines for three hostile frames also means that the good ones logged no such warning.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.rfind("[WARNING]Dropped a packet from 127.0.0.1:", 0) == 0;
                            }),
              3);
}

}  // namespace
