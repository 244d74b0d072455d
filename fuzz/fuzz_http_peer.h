#pragma once
// An HTTP server on 127.0.0.1 played by a harness, served from the harness's own thread
// between the reader's steps: each connection that arrives gets the next of the replies,
// once its request has begun to come in, and is then closed for sending. A connection that
// finds no reply left is closed at once.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class TTcpSocket;

class TFuzzHttpPeer {
public:
    explicit TFuzzHttpPeer(std::vector<std::string> replies);
    ~TFuzzHttpPeer();
    TFuzzHttpPeer(const TFuzzHttpPeer&) = delete;
    TFuzzHttpPeer& operator=(const TFuzzHttpPeer&) = delete;

    // "http://127.0.0.1:<port>" followed by path.
    std::string Url(const std::string& path) const;
    // Accepts what connected, reads what the requests sent, sends what the replies have left.
    void Serve();

private:
    struct TConnection {
        std::shared_ptr<TTcpSocket> Socket;
        std::string Reply;
        std::size_t Sent = 0;
        bool Asked = false;
        bool Finished = false;
    };
    std::vector<std::string> replies_;
    std::size_t nextReply_ = 0;
    std::vector<TConnection> connections_;
};

// A reply of status 200 carrying body, with its length.
std::string HttpReplyWithBody(const std::string& body);
