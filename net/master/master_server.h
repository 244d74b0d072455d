#pragma once
// The master server: accepts TCP connections, keeps the list of live ones, polls them all
// without waiting on any single one, and runs the master's message handlers with its
// settings and database.
#include "net/master/master_database.h"
#include "net/master/master_settings.h"
#include "net/master_connection.h"
#include "net/peer_text.h"

#include <memory>
#include <string>
#include <vector>

class TMasterServer : public TObject {
public:
    // Largest mod upload one peer may store.
    static constexpr int64_t MAX_MOD_SIZE = 256LL * 1024 * 1024;
    // Tries at picking an unused mod file name before giving up.
    static constexpr int MOD_NAME_ATTEMPTS = 16;

    TMasterServer(TMasterServerConfig settings, std::shared_ptr<TMasterDatabase> database);

    // Opens the listening socket on the settings' address and port; false when it cannot.
    bool Listen();
    int ListeningPort() const;

    // Takes a connection over an accepted socket into the list.
    std::shared_ptr<TMasterConnection> AddConnection(std::shared_ptr<TTcpSocket> socket);
    // One pass: waits up to waitMs for activity, accepts, polls every connection, drops
    // the dead ones.
    void Step(int waitMs);

    std::vector<std::shared_ptr<TMasterConnection>> MasterServerConnections;
    TMasterServerConfig MasterServerSettings;
    std::shared_ptr<TMasterDatabase> Database;

private:
    void AcceptPending();
    bool PollConnection(TMasterConnection& connection);
    void WaitForActivity(int waitMs);

    std::shared_ptr<TTcpSocket> listener_;
    std::shared_ptr<TMasterMessageHandler> handler_;
    bool busy_ = false;
};

// What the master does with the messages its peers send.
class TMasterSideHandler : public TMasterMessageHandler {
public:
    explicit TMasterSideHandler(TMasterServer& server) : server_(server) {}

    using TMasterMessageHandler::Handle;
    void Handle(TClientRegistrationMessage& message, TMasterConnection& connection) override;
    void Handle(TCrashUploadMessage& message, TMasterConnection& connection) override;
    void Handle(TServerRegistrationMessage& message, TMasterConnection& connection) override;
    void Handle(TServerDeregistrationMessage& message, TMasterConnection& connection) override;
    void Handle(TServerListMessage& message, TMasterConnection& connection) override;
    void Handle(TUpdateInfoMessage& message, TMasterConnection& connection) override;
    void Handle(TPlayerUsergroupMessage& message, TMasterConnection& connection) override;
    void Handle(TModLinkMessage& message, TMasterConnection& connection) override;
    void Handle(TModLinkChunkMessage& message, TMasterConnection& connection) override;
    void Handle(THolePunchRequestMessage& message, TMasterConnection& connection) override;

    // The master-side registration step: reads and records the user, and turns away a
    // banned one.
    void LoadUserInfo(TMasterConnection& connection);
    // The server list text the connection would be sent.
    std::string BuildServerList(const TMasterConnection& requester) const;

private:
    TMasterServer& server_;
};

// Text from a peer made safe for one field of a server-list line: no "|", no line breaks.
std::string ListFieldText(const std::string& text);
