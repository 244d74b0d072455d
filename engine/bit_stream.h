#pragma once
// A stream that reads and writes single bits and short integers over any other stream.
// Bits fill a byte from the least significant bit up; the byte goes to the wrapped stream
// when its eighth bit is written or the bits are flushed.
//
// Encodings:
// - WriteBitInt(value, n), n from 1 to 32: n of 1 is bit 0 of value; otherwise the low n - 1
//   bits of the magnitude |value|, least significant first, then a sign bit (1 when
//   negative). Every value whose magnitude fits n - 1 bits reads back unchanged.
// - Read and Write of bytes carry each byte as its 8 plain bits, least significant first,
//   so every byte 0-255 round-trips, and on a byte boundary the bytes pass through as they are.
#include "platform/stream.h"

#include <cstdint>
#include <memory>

class TBitStream : public TStream {
public:
    explicit TBitStream(std::shared_ptr<TStream> stream) : _base(std::move(stream)) {}
    static std::shared_ptr<TBitStream> Create(std::shared_ptr<TStream> stream);

    // The wrapped stream's position or size, plus 1 while written bits are pending.
    int64_t Pos() override;
    int64_t Size() override;
    // Flushes pending bits first; reads stop early, returning the bytes read, at the end.
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    // Flushes pending bits and starts the next read on a fresh byte.
    int64_t Seek(int64_t pos) override;
    // Flushes pending bits, then closes the wrapped stream.
    void Close() override;

    // Raises TStreamReadException when the wrapped stream has no byte left.
    int32_t ReadBit();
    void WriteBit(int32_t bit);
    int32_t ReadBitInt(int n);
    void WriteBitInt(int32_t value, int n);
    // Sends a partly filled byte (its upper bits zero) to the wrapped stream.
    void FlushBits();

private:
    uint32_t ReadRawBits(int n);
    void WriteRawBits(uint32_t bits, int n);

    std::shared_ptr<TStream> _base;
    int32_t _bitByte = 0;
    int32_t _bitMask = 1;
    int32_t _pendingBits = 0;
};

std::shared_ptr<TBitStream> CreateBitStream(std::shared_ptr<TStream> stream);

void WriteBit(TBitStream& stream, int32_t bit);
int32_t ReadBit(TBitStream& stream);
void WriteBitInt(TBitStream& stream, int32_t value, int n);
int32_t ReadBitInt(TBitStream& stream, int n);
