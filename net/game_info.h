#pragma once
// One game server as the server browser lists it, and the game's whole client of the
// master server: the one master connection and a blocking call per request.
#include "net/geoip.h"
#include "net/master_connection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TGameInfo : public TObject {
public:
    // The game's own protocol version and the platform name it reports.
    static constexpr int32_t GAME_VERSION = 323;
    static constexpr const char* PLATFORM_NAME = "LINUX";
    static constexpr int REPLY_TIMEOUT = 10000;
    // After a lost master connection: the wait before the first attempt to connect again,
    // doubled after each failed one up to the last.
    static constexpr int64_t FIRST_RECONNECT_DELAY = 1000;
    static constexpr int64_t MAX_RECONNECT_DELAY = 60000;

    std::string Name;
    std::string MapName;
    int32_t PlayerCount = 0;
    int32_t MaxPlayerCount = 0;
    std::string IP;
    int32_t Port = 0;
    int32_t Ping = -2;
    int32_t PasswordProtected = 0;
    std::string Password;
    std::shared_ptr<TGeoIPResult> IPLookupResult;  // the country of IP

    static int Connect(const std::string& host, int port);
    // Ends the connection on purpose: nothing connects again.
    static int Disconnect();
    // Once per main-loop pass; 1 while there is no connection. A lost connection is logged
    // and connected again in the background, its server registration sent again.
    static int Poll();
    // Whether the master connection is up (the server browser says so when it is not).
    static bool MasterReachable();
    static int RegisterClient();
    static int UploadCrash(const std::string& text);
    // The password itself stays here: the master only learns whether there is one.
    static int RegisterServer(const std::string& name, const std::string& map, int currentPlayers, int totalPlayers,
                              int localPort, const std::string& password, int doNotAdvertise, int dedicated);
    static int UnregisterServer();
    static std::vector<std::shared_ptr<TGameInfo>> GetGames(const std::vector<std::shared_ptr<TGameInfo>>& current);
    static std::string GetUpdateInfo();
    static std::vector<std::string> GetPlayerUsergroup(const std::string& fingerprint);
    static std::string GetModLink();
    static int RequestHolePunch(int32_t serverHost, int32_t serverPort, int32_t ownHost, int32_t ownPort);
};

// The game's one master connection; null until Connect succeeds.
extern std::shared_ptr<TMasterConnection> MasterConnection;

// The server list of a reply turned into records, reusing the records of current whose IP
// matches (their ping reset and a new ping test queued); ownExternalIP is listed as
// "127.0.0.1".
std::vector<std::shared_ptr<TGameInfo>> ParseServerList(const std::string& serverList,
                                                        const std::vector<std::shared_ptr<TGameInfo>>& current,
                                                        const std::string& ownExternalIP);

// What the game does with the messages the master sends it.
class TGameSideHandler : public TMasterMessageHandler {
public:
    using TMasterMessageHandler::Handle;
    void Handle(TBannedMessage& message, TMasterConnection& connection) override;
    void Handle(TStartPunchRequestMessage& message, TMasterConnection& connection) override;
};
