#include "engine/bank_codec.h"

#include "engine/hex_bytes.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <stdexcept>
#include <zlib.h>

namespace {
constexpr std::size_t kSizePrefix = 4;
// zlib cannot inflate more than about 1032 bytes out of one stored byte, so a declared size
// beyond that is a lie, refused before its memory is claimed.
constexpr uint64_t kMaxInflateRatio = 1032;

void PokeUint32(TBank& bank, uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) bank.Bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A deflate stream kept per thread and level: making one claims and clears a few hundred
// kilobytes, which cost more than compressing a packet. Reset, it writes what a new one would.
struct TDeflater {
    z_stream Stream{};
    bool Ready = false;
    ~TDeflater()
    {
        if (Ready) deflateEnd(&Stream);
    }
};

z_stream& DeflaterFor(int level)
{
    constexpr int kLowest = Z_DEFAULT_COMPRESSION, kHighest = Z_BEST_COMPRESSION;
    if (level < kLowest || level > kHighest)
        throw std::runtime_error("zlib compression failed (" + std::to_string(Z_STREAM_ERROR) + ")");
    thread_local std::array<TDeflater, kHighest - kLowest + 1> deflaters;
    TDeflater& deflater = deflaters[static_cast<std::size_t>(level - kLowest)];
    if (!deflater.Ready) {
        const int result = deflateInit(&deflater.Stream, level);
        if (result != Z_OK) throw std::runtime_error("zlib compression failed (" + std::to_string(result) + ")");
        deflater.Ready = true;
    } else {
        deflateReset(&deflater.Stream);
    }
    return deflater.Stream;
}
}  // namespace

std::shared_ptr<TBank> CompressBank(const TBank& bank, int level)
{
    const std::size_t size = bank.Size();
    if (size > std::numeric_limits<uint32_t>::max())
        throw std::runtime_error("Bank too large to compress: " + std::to_string(size) + " bytes");
    const uLong capacity = compressBound(static_cast<uLong>(size));
    auto out = TBank::Create(kSizePrefix + capacity);
    z_stream& stream = DeflaterFor(level);
    // The bound holds the whole stream, so one call finishes it unless the input is beyond
    // what one call takes; then the loop feeds the rest.
    stream.next_out = out->Buf() + kSizePrefix;
    stream.avail_out = 0;
    stream.next_in = const_cast<Bytef*>(bank.Buf());
    stream.avail_in = 0;
    uLong outLeft = capacity, inLeft = static_cast<uLong>(size);
    constexpr uLong kMaxChunk = std::numeric_limits<uInt>::max();
    int result = Z_OK;
    do {
        if (stream.avail_out == 0) {
            stream.avail_out = static_cast<uInt>(std::min(outLeft, kMaxChunk));
            outLeft -= stream.avail_out;
        }
        if (stream.avail_in == 0) {
            stream.avail_in = static_cast<uInt>(std::min(inLeft, kMaxChunk));
            inLeft -= stream.avail_in;
        }
        result = deflate(&stream, inLeft ? Z_NO_FLUSH : Z_FINISH);
    } while (result == Z_OK);
    if (result != Z_STREAM_END) throw std::runtime_error("zlib compression failed (" + std::to_string(result) + ")");
    PokeUint32(*out, static_cast<uint32_t>(size));
    out->Resize(kSizePrefix + stream.total_out);
    return out;
}

std::shared_ptr<TBank> DecompressBank(const TBank& bank, std::size_t maxSize)
{
    if (bank.Size() < kSizePrefix) return nullptr;
    const auto declared = static_cast<uint32_t>(LEPeekInt(bank.Buf(), 0));
    if (declared > maxSize || declared > uint64_t{bank.Size() - kSizePrefix} * kMaxInflateRatio + 64) return nullptr;
    auto out = TBank::Create(declared);
    uLongf length = declared;
    // zlib wants a non-null destination even for an empty result.
    uint8_t emptyTarget = 0;
    Bytef* target = declared > 0 ? out->Buf() : &emptyTarget;
    int result = uncompress(target, &length, bank.Buf() + kSizePrefix, static_cast<uLong>(bank.Size() - kSizePrefix));
    if (result != Z_OK || length != declared) return nullptr;
    return out;
}

std::shared_ptr<TBank> EncryptBank(const TBank& bank, const std::string& key)
{
    auto out = TBank::Create(bank.Size());
    if (bank.Size() == 0) return out;
    const std::string keyBytes = NarrowToBytes(key);
    if (keyBytes.empty()) throw std::invalid_argument("Cannot scramble a bank with an empty key");
    for (std::size_t i = 0; i < bank.Size(); ++i)
        out->Bytes[i] = bank.Bytes[i] ^ static_cast<uint8_t>(keyBytes[i % keyBytes.size()]);
    return out;
}

std::shared_ptr<TBank> DecryptBank(const TBank& bank, const std::string& key) { return EncryptBank(bank, key); }

std::shared_ptr<TBank> IntToBank(int32_t value)
{
    auto out = TBank::Create(kSizePrefix);
    PokeUint32(*out, static_cast<uint32_t>(value));
    return out;
}
