/*
 * Builds text in a caller's fixed buffer and writes finished text to a descriptor. The other
 * append methods go through Append(char), which alone checks the room, so the text stays
 * zero-terminated however much is added.
 */
#include "engine/crash/safe_text.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

TSafeText& TSafeText::Append(char c)
{
    // One place is kept for the terminator: a capacity of 8 holds 7 characters.
    if (length_ + 1 < capacity_) {
        buffer_[length_++] = c;
        buffer_[length_] = 0;
    }
    return *this;
}

TSafeText& TSafeText::Append(const char* text)
{
    while (*text) Append(*text++);
    return *this;
}

TSafeText& TSafeText::AppendHex(uintptr_t value, int digits)
{
    char reversed[2 * sizeof(uintptr_t)];
    int count = 0;
    // Digits come out lowest first, at least one even for zero. 0x2F with digits 4 stores F, 2,
    // then pads two zeros and gives 002F.
    do {
        reversed[count++] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0 && count < static_cast<int>(sizeof(reversed)));
    for (int pad = count; pad < digits; ++pad) Append('0');
    while (count > 0) Append(reversed[--count]);
    return *this;
}

TSafeText& TSafeText::AppendDecimal(uint64_t value, int digits)
{
    // The largest 64-bit value has 20 decimal digits.
    char reversed[20];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int pad = count; pad < digits; ++pad) Append('0');
    while (count > 0) Append(reversed[--count]);
    return *this;
}

void TSafeText::Clear()
{
    length_ = 0;
    buffer_[0] = 0;
}

bool WriteText(int fd, const char* text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = write(fd, text, left);
        if (written < 0) {
            // A signal that interrupts the write before any byte went out is no failure.
            if (errno == EINTR) continue;
            return false;
        }
        text += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

bool WriteText(int fd, const TSafeText& text) { return WriteText(fd, text.Text()); }
