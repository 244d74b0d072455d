/*
 * Reduces all transfers to single bits: integers and bytes go through the raw-bit loops to ReadBit
 * and WriteBit, which exchange whole bytes with the wrapped stream. One byte buffer and one mask
 * serve both directions, so after writing bits call FlushBits before reading bits, and after
 * reading call Seek before writing.
 */
#include "engine/bit_stream.h"

#include <stdexcept>
#include <string>

namespace {
void CheckBitCount(int n)
{
    if (n < 1 || n > 32) throw std::invalid_argument("Bit count out of range 1-32: " + std::to_string(n));
}
}  // namespace

std::shared_ptr<TBitStream> TBitStream::Create(std::shared_ptr<TStream> stream)
{
    return std::make_shared<TBitStream>(std::move(stream));
}

std::shared_ptr<TBitStream> CreateBitStream(std::shared_ptr<TStream> stream) { return TBitStream::Create(std::move(stream)); }

int64_t TBitStream::Pos() { return _base->Pos() + (_pendingBits > 0 ? 1 : 0); }
int64_t TBitStream::Size() { return _base->Size() + (_pendingBits > 0 ? 1 : 0); }

void TBitStream::WriteBit(int32_t bit)
{
    if (bit != 0) _bitByte |= _bitMask;
    _bitMask <<= 1;
    ++_pendingBits;
    // The mask passes 128 once the eighth bit is in, so a full byte leaves at once and is never
    // pending.
    if (_bitMask > 128) FlushBits();
}

void TBitStream::FlushBits()
{
    if (_pendingBits == 0) return;
    _base->WriteByte(static_cast<uint8_t>(_bitByte));
    _bitByte = 0;
    _bitMask = 1;
    _pendingBits = 0;
}

int32_t TBitStream::ReadBit()
{
    // A mask of 1 means no bit of the byte is used yet, above 128 that all eight are. The next
    // byte is fetched only when its first bit is wanted, so reading the last bit of the stream
    // does not raise.
    if (_bitMask == 1 || _bitMask > 128) {
        _bitByte = _base->ReadByte();
        _bitMask = 1;
    }
    int32_t bit = (_bitByte & _bitMask) ? 1 : 0;
    _bitMask <<= 1;
    return bit;
}

uint32_t TBitStream::ReadRawBits(int n)
{
    uint32_t bits = 0;
    for (int i = 0; i < n; ++i)
        if (ReadBit()) bits |= 1u << i;
    return bits;
}

void TBitStream::WriteRawBits(uint32_t bits, int n)
{
    for (int i = 0; i < n; ++i) WriteBit(static_cast<int32_t>((bits >> i) & 1));
}

void TBitStream::WriteBitInt(int32_t value, int n)
{
    CheckBitCount(n);
    // One bit leaves no room for a sign: -1 is written as 1 and reads back as 1.
    if (n == 1) {
        WriteBit(value & 1);
        return;
    }
    const auto raw = static_cast<uint32_t>(value);
    // Negating as unsigned stays defined for the lowest int32_t too. With n = 4, -5 has magnitude
    // 5 and goes out as bits 1, 0, 1, then sign 1; a magnitude above 7 would lose its upper bits.
    const uint32_t magnitude = value < 0 ? 0u - raw : raw;
    WriteRawBits(magnitude, n - 1);
    WriteBit(value < 0 ? 1 : 0);
}

int32_t TBitStream::ReadBitInt(int n)
{
    CheckBitCount(n);
    if (n == 1) return ReadBit();
    const uint32_t magnitude = ReadRawBits(n - 1);
    const bool negative = ReadBit() != 0;
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

int64_t TBitStream::Read(void* buffer, int64_t count)
{
    // Only written bits are flushed. After bit reads nothing is pending, so the partly read byte
    // stays and the bytes below are assembled across its boundary.
    FlushBits();
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (int64_t i = 0; i < count; ++i) {
        // Every byte, aligned or not, needs one more byte of the wrapped stream.
        if (_base->Eof()) return i;
        bytes[i] = static_cast<uint8_t>(ReadRawBits(8));
    }
    return count;
}

int64_t TBitStream::Write(const void* buffer, int64_t count)
{
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    for (int64_t i = 0; i < count; ++i) WriteRawBits(bytes[i], 8);
    return count;
}

int64_t TBitStream::Seek(int64_t pos)
{
    FlushBits();
    // FlushBits returns early when nothing was written, so the unread rest of a byte must be
    // dropped here.
    _bitByte = 0;
    _bitMask = 1;
    return _base->Seek(pos);
}

void TBitStream::Close()
{
    FlushBits();
    _base->Close();
}

void WriteBit(TBitStream& stream, int32_t bit) { stream.WriteBit(bit); }
int32_t ReadBit(TBitStream& stream) { return stream.ReadBit(); }
void WriteBitInt(TBitStream& stream, int32_t value, int n) { stream.WriteBitInt(value, n); }
int32_t ReadBitInt(TBitStream& stream, int n) { return stream.ReadBitInt(n); }
