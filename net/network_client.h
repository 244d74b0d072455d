#pragma once
// One participant of the game session. On the host each joined player has one, holding that
// player's connection: it dispatches the player's packets, spawns and despawns the player's
// avatar and can kick the player. On a client the records describe the local participant
// (_isSelf) and the others, without connections.
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TAuxSocketStream;
class TENetSocket;
class TEntity;
class TGeoIPResult;
class TPacket;
class TParticipantProfile;
class TStream;

class TNetworkClient : public TObject {
public:
    static constexpr int KICK_DISCONNECT_DELAY = 10000;
    static constexpr int TIMEOUT_DURATION = 15000;
    // What a name may hold, as the profile's name field does.
    static constexpr std::size_t MAX_NAME_LENGTH = 20;
    // The longest chat line (bytes) the host relays.
    static constexpr std::size_t MAX_CHAT_LENGTH = 512;
    // "No spawner" in packet 11.
    static constexpr uint8_t NO_SPAWNER = 254;

    std::shared_ptr<TENetSocket> _socket;        // host: the player's peer socket
    std::shared_ptr<TAuxSocketStream> _stream;   // host: the packet queue over it
    int32_t _id = 0;
    std::string _username;
    std::vector<std::string> _usergroups;
    std::string _fingerprint;  // this machine's at creation
    float _ping = 0;
    float _pingAverage = 0;
    std::shared_ptr<TGeoIPResult> _geoIPResult;
    std::string _remoteIP;
    int32_t _isSelf = 0;
    Ref<TEntity> _player;
    int32_t _fakePing = -1;
    int32_t _fakeJitter = -1;
    int32_t _fakeJitterCurrent = 0;
    int32_t _snapshotCount = 0;  // snapshots sent since joining or the last map change
    // Host: from a map change until the client's spawn request, the one packet it sends once
    // it has loaded the next map, its world events are about the map it leaves.
    int32_t _leavingMap = 0;
    int64_t _deadTimer = 0;
    int32_t _spawnRequested = 0;
    std::shared_ptr<TParticipantProfile> _profile;
    int32_t _hasSpawned = 0;
    int32_t _score = 0;
    int32_t _kicked = 0;
    int64_t _kickTimer = 0;

    TNetworkClient();
    // A new record, appended to the current session's ClientList.
    static std::shared_ptr<TNetworkClient> Create();
    // The first record of the current session with that id, or null.
    static std::shared_ptr<TNetworkClient> FindByID(int32_t id);

    // Host: takes the accepted peer socket, makes its packet queue and notes its address.
    void FromSocket(std::shared_ptr<TENetSocket> socket);
    // The smallest id from 0 upward that no other record of the session has.
    void GenerateUniqueID();
    bool InUsergroup(const std::string& name) const;

    // The client record. Packets 4 and 6 carry others' records without their fingerprints.
    void Save(TStream& stream, bool withFingerprint = true) const;
    // Reads a record (bounded: TStreamReadException or TMalformedPacket when it does not fit);
    // a loopback address becomes this machine's external one, and its country is looked up.
    void Load(TStream& stream);
    // The changing state every game-state block carries: the score, modulo 65536.
    void SaveState(TStream& stream) const;
    void LoadState(TStream& stream);
    void ResetState();

    // Host: tells the player why and drops the record 10000 ms later at the latest.
    void Kick(const std::string& reason);
    // Host, once per pass: 1 keeps the record, 0 drops it.
    int Update();
    // Host: one packet from this participant.
    void ProcessPacket(TPacket& packet);
    // Host: the spawn rules of a spawn request. One that was there when the map started is
    // honoured whenever it comes; a late joiner's only within the map's spawn timeslot.
    void RequestSpawn(bool thereAtMapStart = false);
    void SpawnAtStart();
    void SpawnPlayer(int32_t x, int32_t y, int32_t layer, int32_t direction, TNetworkClient* spawner);
    void InvokeDespawnPlayer();
    void DespawnPlayer();
    // Host: a chat line to this participant, shown here too with showLocally.
    void SendChat(const std::string& text, int32_t to, int32_t from, int32_t action, int showLocally);
    // Closes the connection, leaves the session's ClientList and loses the avatar.
    void Close();

    // "id (name)", as log lines name a participant.
    std::string Describe() const;

private:
    void RecieveWorldEventPacket(TPacket& packet);
    void RecieveChat(TPacket& packet);
    void RecieveNameChange(TPacket& packet);
    void RecieveRankChange(TPacket& packet);
    void RecieveAchievement(TPacket& packet);
};

// A name or text a peer gave, as the host keeps and shows it: no control characters, tags
// escaped, at most maxLength characters (0: any length).
std::string CleanPeerText(const std::string& text, std::size_t maxLength = 0);
