#pragma once
// stund, the STUN server of Debian's stun-server package, on loopback: it answers on
// 127.0.0.1 and, for change requests, from 127.0.0.2.
#include "net/nat_punch.h"
#include "net/udp_socket.h"
#include "support/deadlines.h"
#include "support/x_server.h"
#include "platform/process.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

class StunServer {
public:
    // On free ports, or on the given ones (inside a namespace of a test's own).
    bool Start(int port = 0, int otherPort = 0)
    {
        if (!OnPath("stund")) return false;
        port_ = port ? port : FreePort();
        if (!otherPort) otherPort = FreePort();
        process_ = TProcess::Create({"stund", "-h", "127.0.0.1", "-a", "127.0.0.2", "-p", std::to_string(port_),
                                     "-o", std::to_string(otherPort)});
        auto client = TUdpSocket::Bind("127.0.0.1");
        if (!process_ || !client) return false;
        // Until stund has opened its port, the port refuses the request at once; on a loaded
        // machine that took longer than the ten seconds a count of tries once allowed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PROGRAM_START_DEADLINE_MS);
        while (process_->Running() && std::chrono::steady_clock::now() < deadline) {
            if (TNATPunch::DoTransaction(TSTUNMessage(), *client, 0x7F000001, port_)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    ~StunServer()
    {
        if (process_) process_->Terminate();
    }
    int Port() const { return port_; }

private:
    static int FreePort()
    {
        auto probe = TUdpSocket::Bind("127.0.0.1");
        return probe ? probe->LocalPort() : 0;
    }
    std::shared_ptr<TProcess> process_;
    int port_ = 0;
};
