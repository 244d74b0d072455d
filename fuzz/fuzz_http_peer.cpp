/*
 * Plays the server's side of HTTP connections on one thread, moving every open connection on a
 * little each time Serve is called. The constructor takes the replies in the order they go out,
 * and nextReply_ marks the next one. The harness has to alternate Serve with the reader's own
 * steps, as a reply may need several calls.
 */
#include "fuzz_http_peer.h"

#include "fuzz_support.h"
#include "net/tcp_socket.h"

#include <sys/socket.h>

TFuzzHttpPeer::TFuzzHttpPeer(std::vector<std::string> replies) : replies_(std::move(replies))
{
    // A connection an earlier input left behind gets nothing from this one.
    while (auto stale = FuzzListener().Accept()) stale->Close();
}

TFuzzHttpPeer::~TFuzzHttpPeer()
{
    for (auto& connection : connections_) connection.Socket->Close();
}

std::string TFuzzHttpPeer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(FuzzListener().LocalPort()) + path;
}

void TFuzzHttpPeer::Serve()
{
    while (auto socket = FuzzListener().Accept()) {
        if (nextReply_ >= replies_.size()) {
            socket->Close();
            continue;
        }
        connections_.push_back({socket, replies_[nextReply_++]});
    }
    char sink[65536];
    // Request bytes are read and dropped; their arrival only sets Asked.
    for (auto& connection : connections_) {
        TTcpSocket& socket = *connection.Socket;
        while (socket.Receive(sink, sizeof sink) > 0) connection.Asked = true;
        if (!connection.Asked || connection.Finished || !socket.Connected()) continue;
        const std::string& reply = connection.Reply;
        // SendSome may take part of the reply, so Sent remembers where the next call goes on.
        if (connection.Sent < reply.size())
            connection.Sent += static_cast<std::size_t>(
                socket.SendSome(reply.data() + connection.Sent, static_cast<int64_t>(reply.size() - connection.Sent)));
        if (connection.Sent == reply.size()) {
            // Ends only the sending direction, so the reader sees the end of the reply while its
            // remaining bytes can still be received. Finished keeps this from being repeated.
            shutdown(socket.Handle(), SHUT_WR);
            connection.Finished = true;
        }
    }
}

std::string HttpReplyWithBody(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
}
