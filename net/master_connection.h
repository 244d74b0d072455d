#pragma once
// One TCP connection carrying master-server messages: reads frames as their bytes arrive,
// hands each complete message to the receiving end's handler, keeps the link alive with
// pings, and lets a caller wait for the reply to a request. The master side keeps what it
// learns about its peer in the fields below the reading state.
#include "net/master_messages.h"
#include "net/socket_stream.h"
#include "net/tcp_socket.h"

#include <cstdint>
#include <memory>
#include <string>

class TMasterConnection : public TObject {
public:
    static constexpr int WAITING_FOR_MESSAGE = 0;
    static constexpr int WAITING_FOR_MESSAGE_PAYLOAD = 1;
    static constexpr int PING_INTERVAL = 20000;
    static constexpr int PONG_TIMEOUT = 60000;
    // Unsent output beyond this means the peer has stopped reading.
    static constexpr int64_t MAX_PENDING_OUTPUT = 8 * 1024 * 1024;

    std::shared_ptr<TTcpSocket> Socket;
    std::shared_ptr<TSocketStream> SocketStream;
    std::shared_ptr<TMasterMessage> Message;
    int32_t MessagePayloadSize = 0;
    int State = WAITING_FOR_MESSAGE;
    int DisposedOf = 0;
    int64_t LastPingRecievedTime;
    int64_t LastPongRecievedTime;
    int64_t PingTimer;
    int32_t RemoteHost = 0;
    int32_t RemotePort = 0;
    std::shared_ptr<TMasterMessage> LastMessage;
    int32_t WaitingForReplyID = 0;
    std::shared_ptr<TMasterMessage> ReplyMessage;

    // Master side: the peer's registration, advertised server, usergroups and mod upload.
    std::string GameName;
    int32_t GameVersion = 0;
    std::string Platform;
    std::string Username;
    std::string Fingerprint;
    std::string ClientLocalIP;
    int32_t ClientLocalPort = 0;
    std::string ClientRemoteIP;
    int32_t ClientRemotePort = 0;
    int32_t NatType = 0;
    int IsServer = 0;
    std::string ServerName;
    std::string ServerMap;
    std::string ServerIP;
    int32_t ServerPort = 0;
    int32_t ServerCurrentPlayers = 0;
    int32_t ServerTotalPlayers = 0;
    std::string ServerPassword;
    int32_t ServerDoNotAdvertise = 0;
    int32_t ServerDedicated = 0;
    std::string UserGroups;
    std::shared_ptr<TStream> ModFile;
    std::string ModFileInternalURL;
    std::string ModFileExternalURL;
    int64_t ModFileSize = 0;

    // handler: what this end does with the messages it receives (shared, not owned alone).
    TMasterConnection(std::shared_ptr<TTcpSocket> socket, std::shared_ptr<TMasterMessageHandler> handler);
    static std::shared_ptr<TMasterConnection> Create(std::shared_ptr<TTcpSocket> socket,
                                                     std::shared_ptr<TMasterMessageHandler> handler = nullptr);

    bool IsAlive() const;
    void Dispose() override;
    void Setup() {}
    void ParseMessage(const std::shared_ptr<TMasterMessage>& message);
    // Sends a request and polls until its reply arrives; null after timeoutMs.
    std::shared_ptr<TMasterMessage> SendAndAwaitReply(const std::shared_ptr<TMasterMessage>& message, int timeoutMs);
    // One reading step, then the keep-alive unless noPing; true when a message step was made.
    // A frame that cannot be decoded drops the connection with a log line.
    bool Poll(int noPing);

    // Sends a message (answering: the request it replies to); on a closed link it logs a
    // line and sends nothing.
    void SendMessage(TMasterMessage& message, const TMasterMessage* answering = nullptr);
    // "a.b.c.d:port" of the peer, for log lines.
    std::string RemoteAddress() const;
    TMasterMessageHandler& Handler() { return *handler_; }

private:
    bool ReadStep();
    bool HasBufferedStep() const;

    std::shared_ptr<TMasterMessageHandler> handler_;
};
