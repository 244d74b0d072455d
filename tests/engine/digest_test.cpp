/*
 * Checks the text digests against known values and the file digest against the text digest of the
 * same contents. FileMD5 is tried both on a file and on a stream that delivers only a few bytes at
 * a time, as the result must not depend on how the data is split.
 */
#include "engine/digest.h"

#include "platform/stream.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// One text with its expected digests in lower-case hex. Padding adds at least one byte and an
// eight-byte length: 55 + 1 + 8 = 64 just fills a block, while 56 spills into a second.
struct DigestCase {
    std::string text;
    const char* md5;
    const char* sha1;
    const char* sha256;
};

// Lengths 55, 56 and 64 sit on the padding boundaries.
const DigestCase kDigestCases[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
     "84983e441c3bd26ebaae4aa1f95129e5e54670f1", "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a", "50abf5706a150990a08b2c5ea40fa0e585554732",
     "f371bc4a311f2b009eef952dd83ca80e2b60026c8e935592d0f9c308453c813e"},
    {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65", "c1c8bbdc22796e28c0e15163d20899b65621d65a",
     "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
    {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218", "c2db330f6083854c99d4b5bfb6e8f29f201be699",
     "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
    {std::string(64, 'a'), "014842d480b571495a4a0363793f7367", "0098ba824b5c16427bd7a1122a5a442a25ec644d",
     "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
};

TEST(DigestTest, MatchesStandardVectors)
{
    for (const auto& c : kDigestCases) {
        // The length identifies the failing case, as the long texts would be hard to tell apart.
        SCOPED_TRACE("length " + std::to_string(c.text.size()));
        EXPECT_EQ(MD5(c.text), c.md5);
        EXPECT_EQ(SHA1(c.text), c.sha1);
        EXPECT_EQ(SHA256(c.text), c.sha256);
    }
}

TEST(DigestTest, CharactersCountByTheirLowEightBits)
{
    EXPECT_EQ(MD5("\xC5\x81"), MD5("A"));  // U+0141 narrows to 0x41
    EXPECT_EQ(MD5("\xC3\xA9"), "3406877694691ddd1dfb0aca54681407");  // U+00E9 is hashed as the one byte 0xE9
}

// Hands out at most a few bytes per read, as pipes and archive entries may.
class TTricklingStream : public TStream {
public:
    explicit TTricklingStream(std::string bytes) : bytes_(std::move(bytes)) {}
    int64_t Read(void* buffer, int64_t count) override
    {
        // Gives the smallest of the request, 10 and what is left. At position 120 of 129 a request
        // for 64 yields 9 bytes, and the next one yields 0, which marks the end.
        int64_t n = std::min<int64_t>({count, 10, static_cast<int64_t>(bytes_.size()) - pos_});
        std::copy_n(bytes_.data() + pos_, n, static_cast<char*>(buffer));
        pos_ += n;
        return n;
    }
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Pos() override { return pos_; }
    int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }
    int64_t Seek(int64_t pos) override { return pos_ = pos; }

private:
    std::string bytes_;
    int64_t pos_ = 0;
};

TEST(DigestTest, FileMD5EqualsMD5OfTheContents)
{
    TTempDir dir;
    // Chosen around the buffer size of 64: nothing, one full buffer and a part, exactly two
    // buffers, and one byte more than two.
    for (std::size_t length : {0u, 100u, 128u, 129u}) {
        SCOPED_TRACE("length " + std::to_string(length));
        std::string contents;
        // The letters repeat every 26 bytes, which does not divide 64, so a buffer that was
        // repeated or swapped would change the digest.
        for (std::size_t i = 0; i < length; ++i) contents += static_cast<char>('a' + i % 26);
        ASSERT_TRUE(SaveBytes("data.bin", contents.data(), contents.size()));
        EXPECT_EQ(FileMD5("data.bin", 64), MD5(contents));

        TTricklingStream trickle(contents);
        // A read shorter than requested must not be taken for the end of the data.
        EXPECT_EQ(FileMD5(trickle, 64), MD5(contents));
    }
}

TEST(DigestTest, FileMD5OfAMissingFileIsEmpty)
{
    TTempDir dir;
    // An empty result tells a missing file from an empty one, which has a digest of its own.
    EXPECT_EQ(FileMD5("no such file", 64), "");
}

}  // namespace
