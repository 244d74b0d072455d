/*
 * Writes objects as binary records and reads them back by way of the registered type information.
 * Record and Read wrap WriteObject and ReadObject around a bank in memory, and Le32 spells out
 * integers for records built by hand. The classes must be registered before either is used, which
 * the fixture does ahead of each test. A record starts with its class name, and reading accepts it
 * only when that class fits the base the caller allows.
 */
#include "engine/ini_classes.h"
#include "engine/object_record.h"
#include "log_capture.h"
#include "platform/stream.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

class TRecordTestBuff : public TObject {
public:
    int32_t Duration = 0;
    int32_t ItemFrame = 0;
    // Differs from the 42 that the test writes, so a reader can tell a default from a stored
    // value.
    int32_t Timer = 77;
};

class TRecordSpeedBuff : public TRecordTestBuff {
public:
    float Modifier = 0;
};

class TRecordAllKinds : public TObject {
public:
    uint8_t Byte = 0;
    uint16_t Short = 0;
    int32_t Int = 0;
    int64_t Long = 0;
    float Float = 0;
    double Double = 0;
    std::string Text;
    std::shared_ptr<TObject> Child;
    // Starts out filled, so that finding the 7 again after a read proves the field was never
    // touched.
    std::vector<int32_t> Ints{7};
    std::shared_ptr<TRecordSpeedBuff> Specific;
};

// Counts its constructions, which shows whether a refused class was turned into an object before
// it was turned down.
class TRecordForbidden : public TObject {
public:
    TRecordForbidden() { ++Constructed; }
    static inline int Constructed = 0;
};

void RegisterTestClasses()
{
    RegisterIniClasses();
    // Registered types outlive a single test while SetUp runs before each one, so the first class
    // stands as the mark for all of them. A new test class belongs below this line.
    if (TypeIdOf<TRecordTestBuff>()) return;
    // Fields are written in the order they are listed here, so moving one changes the bytes of the
    // record. DoNotSerialize keeps Timer out of it.
    RegisterType<TRecordTestBuff>("TRecordTestBuff")
        .Field("Duration", &TRecordTestBuff::Duration)
        .Field("ItemFrame", &TRecordTestBuff::ItemFrame)
        .Field("Timer", &TRecordTestBuff::Timer, {{"DoNotSerialize", "1"}});
    // The second type names the base, whose fields come before Modifier in the record.
    RegisterType<TRecordSpeedBuff, TRecordTestBuff>("TRecordSpeedBuff").Field("Modifier", &TRecordSpeedBuff::Modifier);
    RegisterType<TRecordAllKinds>("TRecordAllKinds")
        .Field("Byte", &TRecordAllKinds::Byte)
        .Field("Short", &TRecordAllKinds::Short)
        .Field("Int", &TRecordAllKinds::Int)
        .Field("Long", &TRecordAllKinds::Long)
        .Field("Float", &TRecordAllKinds::Float)
        .Field("Double", &TRecordAllKinds::Double)
        .Field("Text", &TRecordAllKinds::Text)
        .Field("Child", &TRecordAllKinds::Child)
        .Field("Ints", &TRecordAllKinds::Ints)
        .Field("Specific", &TRecordAllKinds::Specific);
    RegisterType<TRecordForbidden>("TRecordForbidden");
}

std::string Record(const TObject& object)
{
    auto bank = std::make_shared<TBank>();
    TBankStream stream(bank);
    WriteObject(stream, object);
    // Built from a range, because a record may hold zero bytes that would end a plain C string.
    return std::string(bank->Bytes.begin(), bank->Bytes.end());
}

std::shared_ptr<TObject> Read(const std::string& bytes, const TTypeId* allowedBase)
{
    TBankStream stream(std::make_shared<TBank>(std::vector<uint8_t>(bytes.begin(), bytes.end())));
    return ReadObject(stream, allowedBase);
}

std::string Le32(uint32_t value)
{
    // Lowest byte first: 1000 is 0x3E8 and becomes E8 03 00 00.
    return {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF), char(value >> 24)};
}

class ObjectRecordTest : public testing::Test {
protected:
    void SetUp() override { RegisterTestClasses(); }
    TTempDir dir_;
};

TEST_F(ObjectRecordTest, BuffRecordIsByteExactAndSkipsDoNotSerialize)
{
    TRecordSpeedBuff buff;
    buff.Duration = 1000;
    buff.ItemFrame = 3;
    buff.Timer = 42;
    buff.Modifier = 1.5f;
    // The name is led by its length, 16, and followed by three values of four bytes, 29 bytes in
    // all. 0x3FC00000 is the bit pattern of 1.5f.
    const std::string expected = std::string("\x10TRecordSpeedBuff") + Le32(1000) + Le32(3) + Le32(0x3FC00000);
    ASSERT_EQ(Record(buff), expected);

    TBankStream stream(std::make_shared<TBank>(std::vector<uint8_t>(expected.begin(), expected.end())));
    // Asks for the base class and gets the derived one, since the name in the record decides which
    // class is made.
    auto copy = std::dynamic_pointer_cast<TRecordSpeedBuff>(ReadObject<TRecordTestBuff>(stream));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Duration, 1000);
    EXPECT_EQ(copy->ItemFrame, 3);
    // The default from the class, not the 42 of the written object.
    EXPECT_EQ(copy->Timer, 77);
    EXPECT_EQ(copy->Modifier, 1.5f);
}

TEST_F(ObjectRecordTest, EveryStoredKindRoundTrips)
{
    // The child is of the same class as its parent, so the nested record goes through every kind
    // of field too.
    auto child = std::make_shared<TRecordAllKinds>();
    child->Text = "";
    TRecordAllKinds all;
    all.Byte = 255;
    // The highest value of the type, which would come back negative if it were read as signed.
    all.Short = 65535;
    all.Int = -5;
    // Too large for 32 bits, so a shortened value would be noticed.
    all.Long = -9000000000000;
    all.Float = 0.25f;
    all.Double = -1e300;
    all.Text = "caf\xC3\xA9";
    all.Child = child;
    all.Ints = {1, 2};
    // Filled in only to show that it does not come back.
    all.Specific = std::make_shared<TRecordSpeedBuff>();

    const std::string record = Record(all);
    // The empty string of the nested record is four zero bytes, and its null child one.
    EXPECT_EQ(record.substr(record.size() - 5), std::string("\0\0\0\0\0", 5));

    auto copy = std::dynamic_pointer_cast<TRecordAllKinds>(Read(record, TypeIdOf<TObject>()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Byte, 255);
    EXPECT_EQ(copy->Short, 65535);
    EXPECT_EQ(copy->Int, -5);
    EXPECT_EQ(copy->Long, -9000000000000);
    EXPECT_EQ(copy->Float, 0.25f);
    EXPECT_EQ(copy->Double, -1e300);
    EXPECT_EQ(copy->Text, "caf\xC3\xA9");
    auto nested = std::dynamic_pointer_cast<TRecordAllKinds>(copy->Child);
    ASSERT_TRUE(nested);
    EXPECT_FALSE(nested->Child);
    EXPECT_EQ(copy->Ints, std::vector<int32_t>{7});  // arrays and typed object fields are not stored
    EXPECT_FALSE(copy->Specific);
}

TEST_F(ObjectRecordTest, HostileRecordsGiveNothing)
{
    const std::string buffName = "\x10TRecordSpeedBuff";
    const std::string allName = "\x0fTRecordAllKinds";
    // The numeric fields ahead of Text, all zero: 1 + 2 + 4 + 8 + 4 + 8 = 27 bytes. What a case
    // appends next is read as the length of Text.
    const std::string numbers = std::string(1, '\0') + std::string(2, '\0') + Le32(0) + std::string(8, '\0') +
                                Le32(0) + std::string(8, '\0');
    std::string deep;
    // Each round is a record with an empty Text, whose Child is the record of the next round. The
    // single zero byte after the loop is the null child that ends the chain, so the bytes are
    // complete and only their depth is at fault.
    for (int i = 0; i < 40; ++i) deep += allName + numbers + Le32(0);
    deep += '\0';

    struct Case {
        const char* what;
        std::string bytes;
        const TTypeId* base;
    };
    const Case cases[] = {
        {"empty stream", "", TypeIdOf<TRecordTestBuff>()},
        {"unknown class", "\x07TNoSuch", TypeIdOf<TRecordTestBuff>()},
        {"class outside the allowed base", "\x10TRecordForbidden", TypeIdOf<TRecordTestBuff>()},
        {"configuration as a buff", "\x0cTGameINIFile", TypeIdOf<TRecordTestBuff>()},
        {"no base allowed", buffName + Le32(1) + Le32(2) + Le32(3), nullptr},
        {"negative string length", allName + numbers + Le32(0xFFFFFFFF), TypeIdOf<TObject>()},
        {"huge string length", allName + numbers + Le32(0x7FFFFFFF) + "abc", TypeIdOf<TObject>()},
        {"string longer than the record", allName + numbers + Le32(10) + "abc", TypeIdOf<TObject>()},
        {"nesting too deep", deep, TypeIdOf<TObject>()},
    };
    for (const Case& c : cases) EXPECT_FALSE(Read(c.bytes, c.base)) << c.what;
    // The class has to be refused by its type alone, before an object of it exists.
    EXPECT_EQ(TRecordForbidden::Constructed, 0);

    TRecordSpeedBuff buff;
    const std::string whole = Record(buff);
    // Tries each length from 0 to 28 of the 29 bytes, so a cut inside the name, between fields and
    // inside a field all give nothing.
    for (std::size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_FALSE(Read(whole.substr(0, cut), TypeIdOf<TRecordTestBuff>())) << "cut at " << cut;
}

TEST_F(ObjectRecordTest, RejectedRecordIsLogged)
{
    TLogCapture log;
    EXPECT_FALSE(Read("\x07TNoSuch", TypeIdOf<TRecordTestBuff>()));
    // The name is whole, but only one of the four bytes of Duration follows it.
    EXPECT_FALSE(Read("\x10TRecordSpeedBuff\x01", TypeIdOf<TRecordTestBuff>()));
    EXPECT_TRUE(log.Contains("[ERROR]Object record names an unknown class: TNoSuch."));
    EXPECT_TRUE(log.Contains("[ERROR]Object record is cut short."));
}

}  // namespace
