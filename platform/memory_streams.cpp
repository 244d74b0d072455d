/*
 * Reads, writes and seeks over bytes in memory, with pos_ as the position shared by these calls. A
 * read past the end is shortened; a bank write past it enlarges the bank.
 */
#include "platform/stream.h"

#include <algorithm>
#include <cstring>

int64_t TBankStream::Read(void* buffer, int64_t count)
{
    int64_t size = Size();
    // With size 10 and position 8, a count of 5 becomes 2. The min keeps the upper bound from
    // going negative if the bank has shrunk below the position.
    count = std::clamp<int64_t>(count, 0, size - std::min(pos_, size));
    if (count > 0) std::memcpy(buffer, bank_->Buf() + pos_, static_cast<std::size_t>(count));
    pos_ += count;
    return count;
}

int64_t TBankStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0) return 0;
    if (pos_ + count > Size()) bank_->Resize(static_cast<std::size_t>(pos_ + count));
    std::memcpy(bank_->Buf() + pos_, buffer, static_cast<std::size_t>(count));
    pos_ += count;
    return count;
}

int64_t TBankStream::Seek(int64_t pos)
{
    if (pos < 0 || pos > Size()) return -1;
    pos_ = pos;
    return pos_;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count)
{
    count = std::clamp<int64_t>(count, 0, size_ - pos_);
    if (count > 0) std::memcpy(buffer, data_ + pos_, static_cast<std::size_t>(count));
    pos_ += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t pos)
{
    if (pos < 0 || pos > size_) return -1;
    pos_ = pos;
    return pos_;
}
