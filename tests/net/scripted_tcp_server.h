#pragma once
// A TCP server on 127.0.0.1 whose replies a test writes by hand, for peers that answer in
// ways a real server would not (wrong lengths, endless bodies, stalls, odd lines). It runs
// on its own thread; each accepted connection is handed to the test's script, which can
// read what the client sent and write, wait or close as it likes until the server stops.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TScriptedConnection {
public:
    TScriptedConnection(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}

    // Reads until the text holds marker (or the peer closes, or the server stops); what
    // was read so far, marker included, is returned and kept in Received.
    std::string ReadUntil(const std::string& marker)
    {
        while (Received.find(marker) == std::string::npos && ReadSome(50)) {
        }
        return Received;
    }
    // Reads an HTTP request head and the body its Content-Length announces.
    std::string ReadHttpRequest()
    {
        ReadUntil("\r\n\r\n");
        const std::size_t headEnd = Received.find("\r\n\r\n");
        if (headEnd == std::string::npos) return Received;
        std::string lower = Received.substr(0, headEnd);
        for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::size_t at = lower.find("content-length:");
        const std::size_t length = at == std::string::npos ? 0 : std::stoul(lower.substr(at + 15));
        while (Received.size() < headEnd + 4 + length && ReadSome(50)) {
        }
        return Received;
    }
    // False once the peer has closed or the server is stopping.
    bool ReadSome(int waitMs)
    {
        if (stopping_) return false;
        pollfd watch{fd_, POLLIN, 0};
        if (poll(&watch, 1, waitMs) <= 0) return !stopping_;
        char buffer[65536];
        const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0) return false;
        Received.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    // False once the peer is gone or the server is stopping.
    bool Send(const std::string& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            if (stopping_) return false;
            pollfd watch{fd_, POLLOUT, 0};
            if (poll(&watch, 1, 50) <= 0) continue;
            const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Waits, ending early when the server stops; false then.
    bool Pause(int ms)
    {
        for (int waited = 0; waited < ms; waited += 5) {
            if (stopping_) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return !stopping_;
    }
    bool Stopping() const { return stopping_; }

    std::string Received;

private:
    int fd_;
    const std::atomic<bool>& stopping_;
};

class TScriptedTcpServer {
public:
    using Script = std::function<void(TScriptedConnection&)>;

    explicit TScriptedTcpServer(Script script) : script_(std::move(script))
    {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 16);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~TScriptedTcpServer()
    {
        stopping_ = true;
        thread_.join();
        close(listener_);
    }

    int Port() const { return port_; }
    std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // What every connection so far received, in order of acceptance.
    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

    // Requests() once count connections have ended, or after about two seconds.
    std::vector<std::string> WaitForRequests(std::size_t count)
    {
        for (int i = 0; i < 400 && Requests().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return Requests();
    }

private:
    void Serve()
    {
        while (!stopping_) {
            pollfd watch{listener_, POLLIN, 0};
            if (poll(&watch, 1, 20) <= 0) continue;
            const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            TScriptedConnection connection(fd, stopping_);
            script_(connection);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(connection.Received);
            }
            close(fd);
        }
    }

    Script script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

// An HTTP/1.1 reply head with the given status and header lines.
inline std::string HttpHead(const std::string& status, const std::vector<std::string>& headers = {})
{
    std::string head = "HTTP/1.1 " + status + "\r\n";
    for (const auto& line : headers) head += line + "\r\n";
    return head + "\r\n";
}
