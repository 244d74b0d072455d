/*
 * Checks how master messages are laid out as bytes and read back. A frame is a four-byte hash of
 * the class name, a four-byte payload length and then records, each a field name hash followed by
 * its value, with integers low byte first. Sending writes the frame through a stream into a memory
 * bank. Receiving takes two calls in order: the header yields an object of the matching class and
 * the payload size, then that object reads its payload. The fixture registers the classes before
 * each test; the closing text-cutting test needs none.
 */
#include "net/master_messages.h"

#include "platform/reflection.h"
#include "platform/stream.h"

#include <gtest/gtest.h>

namespace {

class MasterMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterPlatformClasses();
        RegisterMasterClasses();
        // The second call is deliberate: registering again must add no duplicates, or the subclass
        // count of 18 expected below would grow.
        RegisterMasterClasses();
    }

    // Returns the whole frame, header included. Writing leaves the stream at its end, so it is
    // rewound before reading. The message is not const because Send may set its TransactionID.
    static std::string Frame(TMasterMessage& message)
    {
        auto bank = std::make_shared<TBank>();
        TBankStream stream(bank);
        message.Send(stream);
        stream.Seek(0);
        return stream.ReadString(stream.Size());
    }

    // Builds the expected bytes independently of the stream classes. The cast to unsigned makes
    // the shift well defined for negative values: -1 gives four FF bytes.
    static std::string LE(int32_t value)
    {
        std::string out;
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 255));
        return out;
    }
};

TEST_F(MasterMessageTest, PingFrameIsSixteenBytesExactly)
{
    TPingMessage ping;
    ping.TransactionID = 1234567;
    // The explicit 16 is needed because the text holds zero bytes; without it the string would end
    // after the first five. The payload length is 8: four bytes of field hash and four of value.
    const std::string expected("\x41\xdd\x05\x5d"  // hash of "TPingMessage"
                               "\x08\x00\x00\x00"  // payload length
                               "\x59\xcc\x56\x4a"  // hash of "TransactionID"
                               "\x87\xd6\x12\x00",  // 1234567
                               16);
    EXPECT_EQ(Frame(ping), expected);
}

TEST_F(MasterMessageTest, WireIdsAreTheNameHashes)
{
    // Each step multiplies by 31 and adds the next character: (97 * 31 + 98) * 31 + 99 = 96354.
    EXPECT_EQ(TMasterMessage::WireId("abc"), 96354);
    EXPECT_EQ(TMasterMessage::WireId("TPingMessage"), 1560665409);
}

TEST_F(MasterMessageTest, EveryCatalogueClassIsADirectSubclass)
{
    EXPECT_EQ(TypeIdOf<TMasterMessage>()->DerivedTypes().size(), 18u);
}

TEST_F(MasterMessageTest, StringsTravelAsLengthAndLowBytes)
{
    TModLinkReplyMessage message;
    message.TransactionID = 1;
    message.Link = "a\xC4\x80z";  // U+0100 arrives as its low 8 bits, 0
    const std::string payload = message.EncodePayload();
    // The first 8 bytes are the TransactionID record, hash and value, which substr skips. The
    // length is 3 because it counts characters, not the four UTF-8 bytes held in Link.
    EXPECT_EQ(payload.substr(8), LE(TMasterMessage::WireId("Link")) + LE(3) + std::string("a\0z", 3));

    TModLinkReplyMessage empty;
    EXPECT_EQ(empty.EncodePayload().substr(8), LE(TMasterMessage::WireId("Link")) + LE(0));
}

TEST_F(MasterMessageTest, FieldsComeBackInAnyOrderAndTheLastRecordWins)
{
    TUpdateInfoReplyMessage message;
    const std::string payload = LE(TMasterMessage::WireId("File")) + LE(2) + "ab" +
                                LE(TMasterMessage::WireId("Version")) + LE(7) +
                                LE(TMasterMessage::WireId("Version")) + LE(400);
    // TransactionID has no record here, so a payload need not name every field. Version is read as
    // 7 first and then overwritten by 400.
    message.DecodePayload(payload);
    EXPECT_EQ(message.Version, 400);
    EXPECT_EQ(message.File, "ab");
}

TEST_F(MasterMessageTest, RoundTripKeepsEveryField)
{
    TClientRegistrationMessage sent;
    sent.GameName = "Drovask";
    sent.GameVersion = 323;
    sent.Username = "\xC3\xA9lise";  // é is one byte on the wire and one character back
    sent.NatType = -2;
    sent.LocalPort = 40000;
    auto bank = std::make_shared<TBank>();
    TBankStream stream(bank);
    sent.Send(stream);
    stream.Seek(0);
    int32_t size = 0;
    // The header alone decides which class is created, so the result is cast back and checked
    // before use. The size it stores must be passed on to RecvPayload.
    auto received = std::dynamic_pointer_cast<TClientRegistrationMessage>(TMasterMessage::RecvHeader(stream, size));
    ASSERT_TRUE(received);
    received->RecvPayload(stream, size);
    EXPECT_EQ(received->TransactionID, sent.TransactionID);
    EXPECT_EQ(received->GameName, "Drovask");
    EXPECT_EQ(received->GameVersion, 323);
    EXPECT_EQ(received->Username, "\xC3\xA9lise");
    EXPECT_EQ(received->NatType, -2);
    EXPECT_EQ(received->LocalPort, 40000);
}

TEST_F(MasterMessageTest, ReplyCarriesTheRequestsTransactionID)
{
    TServerListMessage request;
    TServerListReplyMessage reply;
    auto bank = std::make_shared<TBank>();
    TBankStream stream(bank);
    // Passing the request makes Send replace the reply's own TransactionID, in the object as well
    // as in what it writes.
    reply.Send(stream, &request);
    EXPECT_EQ(reply.TransactionID, request.TransactionID);
}

TEST_F(MasterMessageTest, TransactionIDsStayInRange)
{
    for (int i = 0; i < 200; ++i) {
        TPingMessage ping;
        EXPECT_GE(ping.TransactionID, 0);
        EXPECT_LE(ping.TransactionID, 9999999);
    }
}

TEST_F(MasterMessageTest, BadStringLengthsKeepTheFieldAndDecodingGoesOn)
{
    struct Case {
        const char* name;
        int32_t length;
    };
    for (const Case& c : {Case{"negative", -1}, Case{"past the end", 1000}}) {
        TModLinkChunkMessage message;
        message.Data = "kept";
        // The length word is followed directly by the Completed record.
        const std::string payload = LE(TMasterMessage::WireId("Data")) + LE(c.length) +
                                    LE(TMasterMessage::WireId("Completed")) + LE(1);
        // Neither length consumes any text: after it only 8 bytes remain, so 1000 cannot fit.
        // Decoding resumes right behind the length word and still finds Completed.
        message.DecodePayload(payload);
        EXPECT_EQ(message.Data, "kept") << c.name;
        EXPECT_EQ(message.Completed, 1) << c.name;
    }
}

TEST_F(MasterMessageTest, MalformedPayloadsAreRejected)
{
    struct Case {
        const char* name;
        std::string payload;
    };
    // Unlike a complete but impossible string length, an unknown field or a word cut short of its
    // four bytes ends decoding with an exception. Explicit string sizes keep the zero bytes.
    const Case cases[] = {
        {"unknown field id", LE(12345) + LE(1)},
        {"truncated int", LE(TMasterMessage::WireId("Completed")) + std::string("\x01\x00", 2)},
        {"truncated field id", std::string("\x01\x02", 2)},
        {"truncated string length", LE(TMasterMessage::WireId("Data")) + std::string("\x05", 1)},
    };
    for (const Case& c : cases) {
        TModLinkChunkMessage message;
        EXPECT_THROW(message.DecodePayload(c.payload), TMasterProtocolError) << c.name;
    }
}

TEST_F(MasterMessageTest, UnknownMessageIdIsRejected)
{
    const std::string header = LE(42) + LE(0);
    TMemoryStream stream(reinterpret_cast<const uint8_t*>(header.data()), static_cast<int64_t>(header.size()));
    int32_t size = 0;
    EXPECT_THROW(TMasterMessage::RecvHeader(stream, size), TMasterProtocolError);
}

}  // namespace

namespace {

// The limit counts bytes, and the result may be shorter than it: a limit of 2 yields one byte
// here, since half a character is never kept.
TEST(CutTextTest, CutsBetweenCharacters)
{
    EXPECT_EQ(CutText("abc", 5), "abc");
    EXPECT_EQ(CutText("abcdef", 3), "abc");
    EXPECT_EQ(CutText("a\xC3\xA9z", 2), "a");  // é is two bytes and does not fit
    EXPECT_EQ(CutText("a\xC3\xA9z", 3), "a\xC3\xA9");
}

}  // namespace
