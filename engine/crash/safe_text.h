#pragma once
// Text built in a fixed buffer without allocating or locking, so a fault handler can format
// what it writes. Text that does not fit is cut off.
#include <cstddef>
#include <cstdint>

class TSafeText {
public:
    TSafeText(char* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) { buffer_[0] = 0; }

    TSafeText& Append(const char* text);
    TSafeText& Append(char c);
    // Upper-case hexadecimal, at least digits wide.
    TSafeText& AppendHex(uintptr_t value, int digits);
    // Decimal, zero-padded to at least digits.
    TSafeText& AppendDecimal(uint64_t value, int digits = 1);
    void Clear();

    const char* Text() const { return buffer_; }
    size_t Length() const { return length_; }

private:
    char* buffer_;
    size_t capacity_;  // the terminating zero included
    size_t length_ = 0;
};

// Writes the whole text to a file descriptor, retrying short writes; false on an error.
bool WriteText(int fd, const TSafeText& text);
bool WriteText(int fd, const char* text);
