/*
 * Computes MD5, SHA-1 and SHA-256 digests of text, and MD5 of streams and files, as hexadecimal
 * text. BlockHasher gathers input into 64-byte blocks and passes each full one to the derived
 * class's Compress, which mixes it into that class's state. Finish pads the message, which
 * compresses the last block or two, and then prints the state. A hasher therefore serves one
 * message: calls to Update, then a single Finish.
 */
#include "engine/digest.h"

#include "engine/hex_bytes.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::size_t kBlockBytes = 64;

// Hashes a message block by block; the padding appends 0x80, zeros and the bit length.
template <class Derived>
class BlockHasher {
public:
    // Input may come in pieces of any size; the digest depends only on the bytes in order. On
    // return filled_ is below 64, which Pad relies on. A size of 0 changes nothing.
    void Update(const uint8_t* data, std::size_t size)
    {
        bitLength_ += static_cast<uint64_t>(size) * 8;
        while (size > 0) {
            std::size_t take = std::min(size, kBlockBytes - filled_);
            std::memcpy(block_.data() + filled_, data, take);
            filled_ += take;
            data += take;
            size -= take;
            if (filled_ == kBlockBytes) {
                // The call is resolved at compile time without a virtual function, so Compress has
                // to be public in the derived class.
                static_cast<Derived*>(this)->Compress(block_.data());
                filled_ = 0;
            }
        }
    }

protected:
    // Pads the message; the length goes in little-endian for MD5, big-endian for SHA.
    void Pad(bool bigEndianLength)
    {
        // Taken before padding, because the Update calls below add to bitLength_ as well.
        uint64_t bits = bitLength_;
        static const uint8_t kZeros[kBlockBytes] = {0x80};
        // Fills up to 8 bytes short of a block's end. With 3 bytes held, 53 are added to reach 56;
        // with 56 held the length no longer fits, so 64 are added, running 56 bytes into another
        // block. At least one byte is added, so the 0x80 mark is never left out.
        std::size_t padding = (filled_ < 56) ? 56 - filled_ : 120 - filled_;
        Update(kZeros, padding);
        uint8_t length[8];
        for (int i = 0; i < 8; ++i) {
            int shift = bigEndianLength ? 56 - 8 * i : 8 * i;
            length[i] = static_cast<uint8_t>(bits >> shift);
        }
        // These 8 bytes complete the block, so the last Compress runs here and the state is final.
        Update(length, 8);
    }

private:
    std::array<uint8_t, kBlockBytes> block_{};
    std::size_t filled_ = 0;
    uint64_t bitLength_ = 0;
};

std::string HexBigEndianWords(const uint32_t* words, int count)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    // Takes the highest four bits first, so leading zeros stay and each word gives 8 digits.
    for (int w = 0; w < count; ++w)
        for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(words[w] >> shift) & 15];
    return out;
}

class Md5Hasher : public BlockHasher<Md5Hasher> {
public:
    void Compress(const uint8_t* block)
    {
        static constexpr uint32_t kSines[64] = {
            0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
            0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
            0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
            0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
            0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
            0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
            0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
            0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
        static constexpr int kShifts[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};
        uint32_t m[16];
        for (int i = 0; i < 16; ++i) m[i] = static_cast<uint32_t>(LEPeekInt(block, i * 4));
        uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
        for (int i = 0; i < 64; ++i) {
            uint32_t f;
            int g;
            // Each group of 16 steps has its own mixing function and its own order of reading the
            // words. Step 17 is in group 1: it reads word (5 * 17 + 1) % 16 = 6 and rotates by
            // kShifts[5], which is 9.
            switch (i / 16) {
            case 0: f = (b & c) | (~b & d); g = i; break;
            case 1: f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
            case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
            default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
            }
            uint32_t rotated = std::rotl(a + f + kSines[i] + m[g], kShifts[(i / 16) * 4 + i % 4]);
            a = d;
            d = c;
            c = b;
            b += rotated;
        }
        state_[0] += a;
        state_[1] += b;
        state_[2] += c;
        state_[3] += d;
    }

    std::string Finish()
    {
        Pad(false);
        std::string out;
        for (uint32_t word : state_) out += LEHex(static_cast<int32_t>(word));
        return ToLower(out);
    }

private:
    uint32_t state_[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
};

uint32_t PeekBigEndian(const uint8_t* p)
{
    // Widened before shifting, since a byte promotes to signed int and 0x80 << 24 would not fit.
    // Bytes 12 34 56 78 (hex) give 0x12345678.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

class Sha1Hasher : public BlockHasher<Sha1Hasher> {
public:
    void Compress(const uint8_t* block)
    {
        uint32_t w[80];
        for (int i = 0; i < 16; ++i) w[i] = PeekBigEndian(block + i * 4);
        // Stretches the 16 message words to 80, each built from four earlier ones, so the order
        // must be ascending.
        for (int i = 16; i < 80; ++i) w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
        for (int i = 0; i < 80; ++i) {
            uint32_t f, k;
            if (i < 20) { f = (b & c) | (~b & d); k = 0x5a827999; }
            else if (i < 40) { f = b ^ c ^ d; k = 0x6ed9eba1; }
            else if (i < 60) { f = (b & c) | (b & d) | (c & d); k = 0x8f1bbcdc; }
            else { f = b ^ c ^ d; k = 0xca62c1d6; }
            // Computed from the old five values before they move along by one place.
            uint32_t t = std::rotl(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = std::rotl(b, 30);
            b = a;
            a = t;
        }
        state_[0] += a;
        state_[1] += b;
        state_[2] += c;
        state_[3] += d;
        state_[4] += e;
    }

    std::string Finish()
    {
        Pad(true);
        return HexBigEndianWords(state_, 5);
    }

private:
    uint32_t state_[5] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
};

class Sha256Hasher : public BlockHasher<Sha256Hasher> {
public:
    void Compress(const uint8_t* block)
    {
        static constexpr uint32_t kRounds[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
            0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
            0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
            0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
            0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
            0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
            0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
        uint32_t w[64];
        for (int i = 0; i < 16; ++i) w[i] = PeekBigEndian(block + i * 4);
        for (int i = 16; i < 64; ++i) {
            uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t v[8];
        // The rounds work on a copy, because the old state must still be there to be added at the
        // end.
        std::memcpy(v, state_, sizeof v);
        for (int i = 0; i < 64; ++i) {
            uint32_t s1 = std::rotr(v[4], 6) ^ std::rotr(v[4], 11) ^ std::rotr(v[4], 25);
            uint32_t choose = (v[4] & v[5]) ^ (~v[4] & v[6]);
            uint32_t t1 = v[7] + s1 + choose + kRounds[i] + w[i];
            uint32_t s0 = std::rotr(v[0], 2) ^ std::rotr(v[0], 13) ^ std::rotr(v[0], 22);
            uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            uint32_t t2 = s0 + majority;
            // Moves each value one place up, with memmove because the ranges overlap. v[4] then
            // holds the old v[3] and takes t1, and v[0] is replaced. Both sums are made before the
            // move, as they need the old v[7] and v[0].
            std::memmove(v + 1, v, 7 * sizeof(uint32_t));
            v[4] += t1;
            v[0] = t1 + t2;
        }
        for (int i = 0; i < 8; ++i) state_[i] += v[i];
    }

    std::string Finish()
    {
        Pad(true);
        return HexBigEndianWords(state_, 8);
    }

private:
    uint32_t state_[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
};

template <class Hasher>
std::string DigestOfText(const std::string& text)
{
    // The length hashed is that of the narrowed bytes, not of the original text.
    std::string bytes = NarrowToBytes(text);
    Hasher hasher;
    hasher.Update(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return hasher.Finish();
}

}  // namespace

std::string MD5(const std::string& text) { return DigestOfText<Md5Hasher>(text); }
std::string SHA1(const std::string& text) { return DigestOfText<Sha1Hasher>(text); }
std::string SHA256(const std::string& text) { return DigestOfText<Sha256Hasher>(text); }

std::string FileMD5(TStream& stream, int blockSize)
{
    if (blockSize <= 0) throw std::invalid_argument("FileMD5 block size must be positive");
    // The block size only bounds the buffer: a small file gets a small one, so hashing every
    // mod archive at start does not claim 4 MB each time. The digest is the same.
    const int64_t left = std::max<int64_t>(stream.Size() - stream.Pos(), 0);
    // With a blockSize of 4194304, 1000 bytes left give a buffer of 65536, 100000 left give
    // 100001, and 10000000 left give the full 4194304. A blockSize under 65536 is used as it is.
    const auto bufferSize = static_cast<std::size_t>(std::min<int64_t>(blockSize, std::max<int64_t>(left + 1, 65536)));
    std::vector<uint8_t> buffer(bufferSize);
    Md5Hasher hasher;
    for (;;) {
        int64_t got = stream.Read(buffer.data(), static_cast<int64_t>(buffer.size()));
        // Reads may return less than asked; only a result of zero or less ends the loop. An empty
        // stream gives the digest of an empty message.
        if (got <= 0) break;
        hasher.Update(buffer.data(), static_cast<std::size_t>(got));
    }
    return hasher.Finish();
}

std::string FileMD5(const std::string& path, int blockSize)
{
    std::shared_ptr<TStream> stream = ReadStream(path);
    // Tested before the block size is looked at, so a path that cannot be opened gives "" even
    // with a blockSize of 0.
    if (!stream) return "";
    std::string digest = FileMD5(*stream, blockSize);
    stream->Close();
    return digest;
}
