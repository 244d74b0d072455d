// Whole text files decoded by byte-order mark (UTF-16 LE/BE, UTF-8, else Latin-1): whatever
// the bytes, the result is well-formed UTF-8, the program's one text form.
#include "fuzz_support.h"
#include "platform/stream.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string text;
    FUZZ_CHECK(LoadText(ServeBytes("fuzz.txt", data, size), text));
    FUZZ_CHECK(CodePointsToUtf8(Utf8ToCodePoints(text)) == text);
    Utf8ToUtf16(text);
    NarrowToBytes(text);
    return 0;
}
