#pragma once
// One participant of the game session. On the host each joined player has one, holding that
// player's connection; on a client the records describe the local participant and the others.
// Here: what sending, snapshots and world events need of it.
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <string>

class TAuxSocketStream;
class TENetSocket;
class TPacket;

class TNetworkClient : public TObject {
public:
    std::shared_ptr<TENetSocket> _socket;        // host: the player's peer socket
    std::shared_ptr<TAuxSocketStream> _stream;   // host: the packet queue over it
    int32_t _id = 0;
    std::string _username;
    int32_t _isSelf = 0;
    int32_t _snapshotCount = 0;  // snapshots sent since joining or the last map change

    // A new record, appended to the current session's ClientList.
    static std::shared_ptr<TNetworkClient> Create();
    // The first record of the current session with that id, or null.
    static std::shared_ptr<TNetworkClient> FindByID(int32_t id);

    // Host: takes the accepted peer socket and makes its packet queue.
    void FromSocket(std::shared_ptr<TENetSocket> socket);
    // Host, once per pass: 1 keeps the record, 0 drops it (its connection is gone).
    int Update();
    // Host: one packet from this participant.
    void ProcessPacket(TPacket& packet);
    // Closes the connection and leaves the session's ClientList.
    void Close();

    // "id (name)", as log lines name a participant.
    std::string Describe() const;

private:
    void RecieveWorldEventPacket(TPacket& packet);
};
