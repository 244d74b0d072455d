#pragma once
// A real IRC server (ngircd) on 127.0.0.1 and a free port, with a temporary configuration,
// started and stopped by the test; and a scripted channel member that speaks raw lines.
#include "net/socket_stream.h"
#include "net/tcp_socket.h"
#include "platform/process.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

class TNgircdServer {
public:
    explicit TNgircdServer(const std::filesystem::path& folder)
    {
        {
            auto probe = TTcpSocket::Listen("127.0.0.1", 0);
            if (probe) port_ = probe->LocalPort();
        }
        const auto config = folder / "ngircd.conf";
        std::ofstream(config) << "[Global]\nName = irc.drovask.test\nInfo = Drovask test server\n"
                                 "Listen = 127.0.0.1\nPorts = "
                              << port_
                              << "\nMotdPhrase = test\n[Limits]\nMaxNickLength = 30\n[Options]\nPAM = no\nIdent = no\nDNS = no\n";
        process_ = TProcess::Create({"ngircd", "-n", "-f", config.string()});
        for (int i = 0; i < 500 && process_; ++i) {
            process_->ReadAvailableOutput();
            if (TTcpSocket::Connect("127.0.0.1", port_)) {
                ready_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~TNgircdServer()
    {
        if (process_) process_->Terminate();
    }
    bool Ready() const { return ready_; }
    int Port() const { return port_; }
    // The server logs to its output; taking it keeps the pipe from filling.
    void Drain()
    {
        if (process_) process_->ReadAvailableOutput();
    }

private:
    std::shared_ptr<TProcess> process_;
    int port_ = 0;
    bool ready_ = false;
};

// A channel member driven line by line by the test.
class TIrcMember {
public:
    TIrcMember(int port, const std::string& nick)
    {
        socket_ = TTcpSocket::Connect("127.0.0.1", port);
        if (!socket_) return;
        stream_ = std::make_shared<TSocketStream>(socket_, 1 << 20, 1 << 20);
        Send("NICK " + nick);
        Send("USER " + nick + " test test :" + nick);
    }
    void Send(const std::string& line)
    {
        if (!stream_) return;
        stream_->WriteLine(line);
        stream_->Flush();
    }
    // Everything received so far.
    const std::string& Received()
    {
        if (stream_) {
            stream_->Pump();
            const int64_t waiting = stream_->Available();
            if (waiting > 0) received_ += stream_->ReadString(waiting);
        }
        return received_;
    }
    bool Has(const std::string& text) { return Received().find(text) != std::string::npos; }

private:
    std::shared_ptr<TTcpSocket> socket_;
    std::shared_ptr<TSocketStream> stream_;
    std::string received_;
};
