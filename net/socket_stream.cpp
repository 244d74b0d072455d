/*
 * Moves bytes between a TCP socket and two buffers, each a vector with a position in front of its
 * unconsumed bytes. Pump fills the input buffer and drains the output buffer; Read and Write touch
 * only the buffers, apart from Write closing the socket at the output limit. Written bytes
 * therefore leave on a later Pump, Flush or Close.
 */
#include "net/socket_stream.h"

#include <algorithm>
#include <cstring>

namespace {

// Consumed bytes at the front of a buffer are dropped once they outweigh the rest.
void Compact(std::vector<uint8_t>& buffer, std::size_t& pos)
{
    // At 100 bytes a position of 49 is left alone and one of 50 drops the front half, so an erase
    // moves about as many bytes as it removes, at most.
    if (pos == 0 || pos < buffer.size() / 2) return;
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(pos));
    pos = 0;
}

}  // namespace

TSocketStream::TSocketStream(std::shared_ptr<TTcpSocket> socket, int64_t inputLimit, int64_t outputLimit)
    : socket_(std::move(socket)), inputLimit_(inputLimit), outputLimit_(outputLimit)
{
}

bool TSocketStream::Pump()
{
    const bool received = ReceiveAll();
    const bool sent = SendPending();
    return received || sent;
}

bool TSocketStream::ReceiveAll()
{
    bool any = false;
    uint8_t chunk[16384];
    while (socket_ && Available() < inputLimit_) {
        // Room is capped by the limit, so unread input never exceeds it; the rest stays in the
        // socket until Read makes space.
        const int64_t room = std::min<int64_t>(sizeof chunk, inputLimit_ - Available());
        const int64_t got = socket_->Receive(chunk, room);
        if (got <= 0) break;
        Compact(input_, inputPos_);
        input_.insert(input_.end(), chunk, chunk + got);
        any = true;
    }
    return any;
}

bool TSocketStream::SendPending()
{
    bool any = false;
    while (socket_ && HasPendingOutput()) {
        const int64_t sent = socket_->SendSome(output_.data() + outputPos_, static_cast<int64_t>(output_.size() - outputPos_));
        if (sent <= 0) break;
        outputPos_ += static_cast<std::size_t>(sent);
        any = true;
    }
    if (!HasPendingOutput()) {
        output_.clear();
        outputPos_ = 0;
    }
    return any;
}

int64_t TSocketStream::Read(void* buffer, int64_t count)
{
    const int64_t n = std::min(count, Available());
    if (n <= 0) return 0;
    std::memcpy(buffer, input_.data() + inputPos_, static_cast<std::size_t>(n));
    inputPos_ += static_cast<std::size_t>(n);
    if (inputPos_ == input_.size()) {
        input_.clear();
        inputPos_ = 0;
    }
    return n;
}

int64_t TSocketStream::Write(const void* buffer, int64_t count)
{
    if (!socket_ || !socket_->Connected() || count <= 0) return 0;
    // Counts only unsent bytes: with a limit of 100 and 60 waiting, 40 more are queued while 41
    // close the socket.
    if (static_cast<int64_t>(output_.size() - outputPos_) + count > outputLimit_) {
        socket_->Close();
        return 0;
    }
    Compact(output_, outputPos_);
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    output_.insert(output_.end(), bytes, bytes + count);
    return count;
}

void TSocketStream::Flush()
{
    SendPending();
}

void TSocketStream::Close()
{
    if (socket_) {
        // A single attempt: what the socket does not take now is not sent.
        SendPending();
        socket_->Close();
    }
    socket_.reset();
    input_.clear();
    inputPos_ = 0;
}
