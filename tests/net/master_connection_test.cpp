/*
 * Checks how TMasterConnection frames, dispatches and times out messages by driving it over a
 * loopback TCP pair. A test writes raw bytes, or sends through a second TMasterConnection, on one
 * end and calls Poll on the other until the outcome shows. A frame is a message id and a payload
 * length, both little-endian 32-bit integers, then the payload. In the payload an integer field is
 * its id and four bytes, and a string field is its id, a length and the bytes.
 */
#include "net/master_connection.h"

#include "support/loopback_pair.h"
#include "platform/clock.h"
#include "platform/reflection.h"

#include <gtest/gtest.h>

namespace {

// Casting to unsigned before the shift keeps negative values well defined: 5 becomes 05 00 00 00
// and -5 becomes FB FF FF FF.
std::string LE(int32_t value)
{
    std::string out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 255));
    return out;
}

// Counts what arrives.
class TRecordingHandler : public TMasterMessageHandler {
public:
    using TMasterMessageHandler::Handle;
    // Overriding some overloads would hide the base's other Handle methods, hence the using
    // declaration above.
    void Handle(TServerListMessage&, TMasterConnection&) override { ++lists; }
    void Handle(TModLinkChunkMessage& message, TMasterConnection&) override { chunks.push_back(message.Data); }
    int lists = 0;
    std::vector<std::string> chunks;
};

class MasterConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterPlatformClasses();
        RegisterMasterClasses();
        handler = std::make_shared<TRecordingHandler>();
        // Only the server end is wrapped. The client end stays a bare socket, so a test can write
        // any bytes to it.
        connection = TMasterConnection::Create(pair.Server, handler);
    }

    TLoopbackPair pair;
    std::shared_ptr<TRecordingHandler> handler;
    std::shared_ptr<TMasterConnection> connection;
};

TEST_F(MasterConnectionTest, EmptyOrNegativePayloadDispatchesInTheHeaderStep)
{
    // Neither length leaves a payload to wait for, so the handler has to run without a payload
    // step and the state has to return to WAITING_FOR_MESSAGE.
    for (int32_t length : {0, -5}) {
        SendAll(*pair.Client, LE(TMasterMessage::WireId("TServerListMessage")) + LE(length));
        // The count carries over between the two rounds, so it is read anew: 1 is expected first,
        // then 2.
        const int expected = handler->lists + 1;
        ASSERT_TRUE(PollUntil([&] { return handler->lists == expected; }, [&] { connection->Poll(1); })) << length;
        EXPECT_EQ(connection->State, TMasterConnection::WAITING_FOR_MESSAGE);
    }
}

TEST_F(MasterConnectionTest, SplitHeaderWaitsForAllEightBytes)
{
    const std::string header = LE(TMasterMessage::WireId("TServerListMessage")) + LE(0);
    // Five bytes hold the whole id and one byte of the length.
    SendAll(*pair.Client, header.substr(0, 5));
    for (int i = 0; i < 20; ++i) connection->Poll(1);
    EXPECT_EQ(handler->lists, 0);
    SendAll(*pair.Client, header.substr(5));
    EXPECT_TRUE(PollUntil([&] { return handler->lists == 1; }, [&] { connection->Poll(1); }));
}

TEST_F(MasterConnectionTest, HeaderAndPayloadTakeTwoSteps)
{
    // An integer field of 8 bytes and a string field of 10 make a payload of 18.
    const std::string payload = LE(TMasterMessage::WireId("TransactionID")) + LE(5) +
                                LE(TMasterMessage::WireId("Data")) + LE(2) + "hi";
    SendAll(*pair.Client, LE(TMasterMessage::WireId("TModLinkChunkMessage")) + LE(static_cast<int32_t>(payload.size())) + payload);
    ASSERT_TRUE(PollUntil([&] { return connection->State == TMasterConnection::WAITING_FOR_MESSAGE_PAYLOAD; },
                          [&] { connection->Poll(1); }));
    EXPECT_TRUE(handler->chunks.empty());
    // The payload went out together with the header, so a single further Poll has to dispatch it.
    connection->Poll(1);
    ASSERT_EQ(handler->chunks.size(), 1u);
    EXPECT_EQ(handler->chunks[0], "hi");
    EXPECT_EQ(connection->LastMessage->TransactionID, 5);
}

TEST_F(MasterConnectionTest, HostileFramesDropOnlyThatConnection)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The first three frames have no payload bytes, so the header alone must cause the drop. In
    // the last, the length 6 matches the bytes sent, but Completed has two of its four value
    // bytes. Its explicit size 2 keeps the zero byte in the string.
    const Case cases[] = {
        {"unknown message id", LE(777) + LE(0)},
        {"payload over the limit", LE(TMasterMessage::WireId("TCrashUploadMessage")) + LE(TMasterMessage::MAX_PAYLOAD_SIZE + 1)},
        {"huge payload", LE(TMasterMessage::WireId("TCrashUploadMessage")) + LE(0x7fffffff)},
        {"unknown field", LE(TMasterMessage::WireId("TCrashUploadMessage")) + LE(8) + LE(99) + LE(1)},
        {"truncated value", LE(TMasterMessage::WireId("TModLinkChunkMessage")) + LE(6) +
                                LE(TMasterMessage::WireId("Completed")) + std::string("\x01\x00", 2)},
    };
    for (const Case& c : cases) {
        // A drop ends the connection, so each case needs its own pair.
        TLoopbackPair hostile;
        auto victim = TMasterConnection::Create(hostile.Server, handler);
        SendAll(*hostile.Client, c.bytes);
        EXPECT_TRUE(PollUntil([&] { return !victim->IsAlive(); }, [&] { victim->Poll(1); })) << c.name;
    }
    EXPECT_TRUE(connection->IsAlive());
}

TEST_F(MasterConnectionTest, PingIsAnsweredWithPongOfTheSameTransaction)
{
    auto other = TMasterConnection::Create(pair.Client);
    TPingMessage ping;
    ping.TransactionID = 4242;
    other->WaitingForReplyID = 4242;
    other->SendMessage(ping);
    // One thread serves both ends: connection must read the ping and answer before other can read
    // the pong.
    ASSERT_TRUE(PollUntil([&] { return other->ReplyMessage != nullptr; }, [&] {
        connection->Poll(1);
        other->Poll(1);
    }));
    EXPECT_NE(std::dynamic_pointer_cast<TPongMessage>(other->ReplyMessage), nullptr);
}

TEST_F(MasterConnectionTest, LateReplyDoesNotSatisfyTheNextRequest)
{
    auto client = TMasterConnection::Create(pair.Client);
    // Nobody answers: the first wait times out.
    EXPECT_EQ(client->SendAndAwaitReply(std::make_shared<TServerListMessage>(), 30), nullptr);
    // The id outlives the timeout, which lets the test build a reply that matches the abandoned
    // request.
    const int32_t lateID = client->WaitingForReplyID;
    TServerListReplyMessage late;
    late.TransactionID = lateID;
    // This shares its socket with the fixture's connection, which is not polled here and so takes
    // none of the bytes.
    auto master = TMasterConnection::Create(pair.Server);
    master->SendMessage(late);
    ASSERT_TRUE(PollUntil([&] { return client->ReplyMessage != nullptr; }, [&] { client->Poll(1); }));
    // ReplyMessage is already set at this point, so a null result shows that the old reply was not
    // handed out.
    EXPECT_EQ(client->SendAndAwaitReply(std::make_shared<TServerListMessage>(), 30), nullptr);
}

TEST_F(MasterConnectionTest, APeersPingWithTheAwaitedIdIsNoReply)
{
    auto client = TMasterConnection::Create(pair.Client);
    auto master = TMasterConnection::Create(pair.Server);
    client->WaitingForReplyID = 777;
    TPingMessage ping;
    ping.TransactionID = 777;
    // TCP keeps the order, so the ping arrives first. Were it taken as the reply, polling would
    // stop there and the cast below would fail.
    master->SendMessage(ping);
    TServerListReplyMessage reply;
    reply.TransactionID = 777;
    master->SendMessage(reply);
    ASSERT_TRUE(PollUntil([&] { return client->ReplyMessage != nullptr; }, [&] { client->Poll(1); }));
    EXPECT_NE(std::dynamic_pointer_cast<TServerListReplyMessage>(client->ReplyMessage), nullptr);
}

TEST_F(MasterConnectionTest, SilentPeerIsDroppedAfterThePongTimeout)
{
    int64_t now = 1000;
    SetClockSource([&] { return now; });
    auto client = TMasterConnection::Create(pair.Client);
    client->Poll(0);
    now += TMasterConnection::PONG_TIMEOUT + 1;
    client->Poll(0);
    EXPECT_FALSE(client->IsAlive());
    // The clock source refers to the local variable now, so it must be removed before the test
    // returns.
    SetClockSource(nullptr);
}

TEST_F(MasterConnectionTest, ClosedPeerEndsTheConnectionAndDisposeTwiceIsHarmless)
{
    pair.Client->Close();
    EXPECT_TRUE(PollUntil([&] { return !connection->IsAlive(); }, [&] { connection->Poll(1); }));
    connection->Dispose();
    connection->Dispose();
    EXPECT_EQ(connection->DisposedOf, 1);
}

TEST_F(MasterConnectionTest, MessagesSentBeforeThePeerClosedAreStillDelivered)
{
    // The frame and the close are both pending before the first Poll, so the close must not
    // discard bytes still unread.
    SendAll(*pair.Client, LE(TMasterMessage::WireId("TServerListMessage")) + LE(0));
    pair.Client->Close();
    EXPECT_TRUE(PollUntil([&] { return handler->lists == 1; }, [&] { connection->Poll(1); }));
}

}  // namespace
