/*
 * Builds the typed and whole-buffer helpers of TStream on the virtual Read and Write. Numbers and
 * fixed-length strings pass through ReadBytes or WriteBytes, which repeat partial transfers and
 * throw when no progress is made. ReadAll and ReadLine call Read directly and take a failed read
 * as the end, so they return what they got instead of throwing.
 */
#include "platform/stream.h"

#include <cstring>

namespace {
constexpr int64_t kChunk = 64 * 1024;

// Assembles the value by shifts, lowest byte first: the bytes 34 12 read as a uint16_t give
// 0x1234.
template <class V>
V ReadLittleEndian(TStream& stream)
{
    uint8_t bytes[sizeof(V)];
    stream.ReadBytes(bytes, sizeof bytes);
    uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(V); ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    V out;
    if constexpr (sizeof(V) == 8) {
        std::memcpy(&out, &value, sizeof out);
    } else {
        // Cut down to the value's own width first, so that memcpy takes the right bytes whatever
        // the host's byte order; a float receives its bits unchanged.
        auto narrow = static_cast<std::conditional_t<sizeof(V) == 4, uint32_t, std::conditional_t<sizeof(V) == 2, uint16_t, uint8_t>>>(value);
        std::memcpy(&out, &narrow, sizeof out);
    }
    return out;
}

template <class V>
void WriteLittleEndian(TStream& stream, V value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    uint8_t bytes[sizeof(V)];
    for (std::size_t i = 0; i < sizeof(V); ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    stream.WriteBytes(bytes, sizeof bytes);
}
}  // namespace

// A count of 0 returns without touching the stream. On a throw the bytes read so far stay
// consumed.
void TStream::ReadBytes(void* buffer, int64_t count)
{
    if (count < 0) throw TStreamReadException();
    auto* out = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        int64_t got = Read(out, count);
        if (got <= 0) throw TStreamReadException();
        out += got;
        count -= got;
    }
}

void TStream::WriteBytes(const void* buffer, int64_t count)
{
    if (count < 0) throw TStreamWriteException();
    const auto* in = static_cast<const uint8_t*>(buffer);
    while (count > 0) {
        int64_t put = Write(in, count);
        if (put <= 0) throw TStreamWriteException();
        in += put;
        count -= put;
    }
}

std::vector<uint8_t> TStream::ReadAll()
{
    std::vector<uint8_t> bytes;
    for (;;) {
        std::size_t used = bytes.size();
        bytes.resize(used + kChunk);
        int64_t got = Read(bytes.data() + used, kChunk);
        // Trims the chunk to the bytes that arrived; a short read is not yet the end, which a
        // result of 0 or less marks.
        bytes.resize(used + static_cast<std::size_t>(got > 0 ? got : 0));
        if (got <= 0) return bytes;
    }
}

uint8_t TStream::ReadByte() { return ReadLittleEndian<uint8_t>(*this); }
uint16_t TStream::ReadShort() { return ReadLittleEndian<uint16_t>(*this); }
int32_t TStream::ReadInt() { return ReadLittleEndian<int32_t>(*this); }
int64_t TStream::ReadLong() { return ReadLittleEndian<int64_t>(*this); }
float TStream::ReadFloat() { return ReadLittleEndian<float>(*this); }
double TStream::ReadDouble() { return ReadLittleEndian<double>(*this); }

std::string TStream::ReadString(int64_t length)
{
    if (length < 0) throw TStreamReadException();
    // Grows with the bytes really read, so a huge length from bad data allocates nothing.
    std::string bytes;
    while (length > 0) {
        // A length of 100000 is read as 65536 and then 34464 bytes.
        int64_t piece = length < kChunk ? length : kChunk;
        std::size_t used = bytes.size();
        bytes.resize(used + static_cast<std::size_t>(piece));
        ReadBytes(bytes.data() + used, piece);
        length -= piece;
    }
    return bytes;
}

// Reads one byte at a time, so the stream stands just after the LF on return. An empty line and
// the end of the stream both give an empty string; a caller must check Eof beforehand to tell them
// apart.
std::string TStream::ReadLine()
{
    std::string line;
    char c;
    while (Read(&c, 1) == 1 && c != '\n') line.push_back(c);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void TStream::WriteByte(uint8_t value) { WriteLittleEndian(*this, value); }
void TStream::WriteShort(uint16_t value) { WriteLittleEndian(*this, value); }
void TStream::WriteInt(int32_t value) { WriteLittleEndian(*this, value); }
void TStream::WriteLong(int64_t value) { WriteLittleEndian(*this, value); }
void TStream::WriteFloat(float value) { WriteLittleEndian(*this, value); }
void TStream::WriteDouble(double value) { WriteLittleEndian(*this, value); }
void TStream::WriteString(const std::string& bytes) { WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size())); }
void TStream::WriteLine(const std::string& bytes) { WriteString(bytes + "\r\n"); }
