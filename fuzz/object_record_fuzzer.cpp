// Object records as peers send them (a buff inside a world event): read against an allowed
// base, and a record that is accepted writes back to as many bytes, which read back the same.
#include "engine/object_record.h"
#include "fuzz_support.h"
#include "platform/reflection.h"
#include "platform/stream.h"

namespace {

class TFuzzRecordBuff : public TObject {
public:
    int32_t Duration = 0;
    int32_t ItemFrame = 0;
    int32_t Timer = 0;
};

// Every kind a record stores, a nested record, and kinds it leaves out.
class TFuzzRecordAllKinds : public TFuzzRecordBuff {
public:
    uint8_t Byte = 0;
    uint16_t Short = 0;
    int64_t Long = 0;
    float Float = 0;
    double Double = 0;
    std::string Text;
    std::shared_ptr<TObject> Child;
    std::vector<int32_t> Ints;
};

// Known to reflection but outside the allowed base: never to be made from a record.
class TFuzzRecordOutsider : public TObject {
public:
    TFuzzRecordOutsider() { FuzzCheckFailed("a record made a class outside its allowed base"); }
};

void RegisterRecordClasses()
{
    static const bool registered = [] {
        RegisterGameClassesForFuzzing();
        RegisterType<TFuzzRecordBuff>("TFuzzRecordBuff")
            .Field("Duration", &TFuzzRecordBuff::Duration)
            .Field("ItemFrame", &TFuzzRecordBuff::ItemFrame)
            .Field("Timer", &TFuzzRecordBuff::Timer, {{"DoNotSerialize", "1"}});
        RegisterType<TFuzzRecordAllKinds, TFuzzRecordBuff>("TFuzzRecordAllKinds")
            .Field("Byte", &TFuzzRecordAllKinds::Byte)
            .Field("Short", &TFuzzRecordAllKinds::Short)
            .Field("Long", &TFuzzRecordAllKinds::Long)
            .Field("Float", &TFuzzRecordAllKinds::Float)
            .Field("Double", &TFuzzRecordAllKinds::Double)
            .Field("Text", &TFuzzRecordAllKinds::Text)
            .Field("Child", &TFuzzRecordAllKinds::Child)
            .Field("Ints", &TFuzzRecordAllKinds::Ints);
        RegisterType<TFuzzRecordOutsider>("TFuzzRecordOutsider");
        return true;
    }();
    (void)registered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    RegisterRecordClasses();
    TMemoryStream input(data, static_cast<int64_t>(size));
    auto object = ReadObject<TFuzzRecordBuff>(input);
    if (!object) return 0;

    // Class names are found without regard to case, so the record written back may spell
    // them otherwise; it is as long as the bytes read, and reads and writes back unchanged.
    auto written = std::make_shared<TBank>();
    TBankStream output(written);
    WriteObject(output, *object);
    FUZZ_CHECK(static_cast<int64_t>(written->Size()) == input.Pos());
    TBankStream reread(written);
    auto again = ReadObject<TFuzzRecordBuff>(reread);
    FUZZ_CHECK(again);
    auto rewritten = std::make_shared<TBank>();
    TBankStream output2(rewritten);
    WriteObject(output2, *again);
    FUZZ_CHECK(rewritten->Bytes == written->Bytes);
    return 0;
}
