// Compressed and scrambled banks as a pak entry holds them: descrambled with a key, then
// inflated under a cap. What inflates must compress and inflate back to the same bytes.
#include "engine/bank_codec.h"
#include "fuzz_support.h"

namespace {

// A pak entry of this many stored bytes may claim far more; the cap is the reader's promise.
constexpr std::size_t kInflateCap = 64 * 1024 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // The first byte sizes the key taken from the bytes after it; the rest is the bank.
    if (size < 1) return 0;
    const std::size_t keyLength = std::min<std::size_t>(data[0] % 16, size - 1);
    const std::string key(reinterpret_cast<const char*>(data + 1), keyLength);
    const TBank stored(std::vector<uint8_t>(data + 1 + keyLength, data + size));

    if (auto plain = DecompressBank(stored, kInflateCap)) {
        auto again = DecompressBank(*CompressBank(*plain, 5), kInflateCap);
        FUZZ_CHECK(again && again->Bytes == plain->Bytes);
    }
    if (!key.empty()) {
        auto descrambled = DecryptBank(stored, key);
        FUZZ_CHECK(EncryptBank(*descrambled, key)->Bytes == stored.Bytes);
        DecompressBank(*descrambled, kInflateCap);
    }
    return 0;
}
