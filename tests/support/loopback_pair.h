#pragma once
// Two ends of one TCP connection over 127.0.0.1, for tests of what travels between them.
#include "net/tcp_socket.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

struct TLoopbackPair {
    std::shared_ptr<TTcpSocket> Client;
    std::shared_ptr<TTcpSocket> Server;

    TLoopbackPair()
    {
        auto listener = TTcpSocket::Listen("127.0.0.1", 0);
        if (!listener) throw std::runtime_error("cannot listen on 127.0.0.1");
        Client = TTcpSocket::Connect("127.0.0.1", listener->LocalPort());
        for (int i = 0; i < 1000 && !Server; ++i) {
            Server = listener->Accept();
            if (!Server) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!Client || !Server) throw std::runtime_error("cannot connect over 127.0.0.1");
    }
};

// Sends all bytes from a socket, waiting while the peer's buffer is full.
inline void SendAll(TTcpSocket& socket, const std::string& bytes)
{
    std::size_t sent = 0;
    for (int i = 0; i < 10000 && sent < bytes.size(); ++i) {
        sent += static_cast<std::size_t>(socket.SendSome(bytes.data() + sent, static_cast<int64_t>(bytes.size() - sent)));
        if (sent < bytes.size()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Polls until the condition holds or about two seconds pass.
template <class Condition, class Step>
bool PollUntil(Condition condition, Step step)
{
    for (int i = 0; i < 2000; ++i) {
        if (condition()) return true;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}
