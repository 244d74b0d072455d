#pragma once
// A stream over a TCP socket that never waits: what arrives is gathered in an input buffer
// (so a message larger than the system's receive buffer can still complete), and what is
// written waits in an output buffer until the peer takes it.
#include "net/tcp_socket.h"
#include "platform/stream.h"

#include <cstdint>
#include <memory>
#include <vector>

class TSocketStream : public TStream {
public:
    // inputLimit: the input buffer stops taking bytes at this size; outputLimit: more
    // unsent output than this means the peer has stopped reading, and the socket is closed.
    TSocketStream(std::shared_ptr<TTcpSocket> socket, int64_t inputLimit, int64_t outputLimit);

    // Takes what the socket has received and sends what the peer will take; returns true
    // when bytes moved either way.
    bool Pump();
    // Bytes received and not yet read.
    int64_t Available() const { return static_cast<int64_t>(input_.size() - inputPos_); }
    bool HasPendingOutput() const { return outputPos_ < output_.size(); }

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Pos() override { return 0; }
    int64_t Size() override { return Available(); }
    int64_t Seek(int64_t) override { return -1; }
    bool Eof() override { return Available() == 0; }
    // Sends what it can now; the rest goes out on later pumps.
    void Flush() override;
    void Close() override;

private:
    bool ReceiveAll();
    bool SendPending();

    std::shared_ptr<TTcpSocket> socket_;
    int64_t inputLimit_;
    int64_t outputLimit_;
    std::vector<uint8_t> input_;
    std::size_t inputPos_ = 0;
    std::vector<uint8_t> output_;
    std::size_t outputPos_ = 0;
};
