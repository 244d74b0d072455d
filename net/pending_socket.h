#pragma once
// A connection on the host that has not joined yet: it must send its join request (packet
// 100) within TIMEOUT_DELAY, and the host checks version, archives, password, room, ban and
// profile before it admits it as a participant. ConnectToServer is the joining side.
#include "net/join_request.h"
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <string>

class TAuxSocketStream;
class TENetSocket;
class TPacket;

class TPendingSocket : public TObject {
public:
    static constexpr int TIMEOUT_DELAY = 4000;
    static constexpr int REPLY_TIMEOUT = 30000;

    int64_t ConnectTime = 0;
    std::shared_ptr<TENetSocket> Socket;
    std::shared_ptr<TAuxSocketStream> Stream;
    int32_t _connectType = 0;
    int32_t _version = 0;

    static std::shared_ptr<TPendingSocket> Create(std::shared_ptr<TENetSocket> socket);
    void FromSocket(std::shared_ptr<TENetSocket> socket);
    // Host, once per pass: 0 while waiting, 1 when admitted, -1 when refused or given up
    // (the connection is then closed).
    int Update();
    // Host: the checks after the version; 1 admitted, -1 refused.
    int PerformConnect(TJoinRequest& request);

    // Joining side, once connected: sends the request and waits for the reply. 0 admitted,
    // the host's code when refused, JOIN_NO_REPLY when none came (or Escape gave up).
    static int ConnectToServer(const std::shared_ptr<TENetSocket>& socket, const std::shared_ptr<TAuxSocketStream>& stream,
                               const std::string& password);

private:
    void Admit(const std::shared_ptr<TNetworkClient>& client);
    std::string Address() const;
};

// The host's reply with only a refusal code.
void SendJoinRefusal(TAuxSocketStream& stream, int32_t code);
