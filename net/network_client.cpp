/*
 * Keeps one participant's record in the session: its identity on the wire, its connection on the
 * host, and the upkeep that decides whether it stays. Create puts a record in the current
 * session's ClientList, FromSocket gives it a connection, and from then on Update services the
 * stream, hands queued packets to ProcessPacket and carries out a waiting spawn request. Save and
 * Load mirror each other field by field, so a change to one needs the same change in the other.
 * Kick marks the record and sends the reason; a later Update closes it.
 */
#include "net/network_client.h"

#include "engine/game_ini_file.h"
#include "engine/graphics/text_tags.h"
#include "engine/log.h"
#include "net/aux_socket_stream.h"
#include "net/enet_socket.h"
#include "net/geoip.h"
#include "net/inet_interfaces.h"
#include "net/nat_result.h"
#include "net/network.h"
#include "net/network_game_interface.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/participant_profile.h"
#include "net/peer_text.h"
#include "net/tcp_socket.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/text.h"

#include <algorithm>

TNetworkClient::TNetworkClient()
{
    const TGameINIFile& config = NetworkConfig();
    _fingerprint = GetHardwareFingerprint();
    _fakePing = config.Game_FakePing;
    _fakeJitter = config.Game_FakeJitter;
    _deadTimer = MilliSecs();
    _kickTimer = MilliSecs();
    // With no factory registered _profile stays null, which is why Save and Load test it.
    if (const auto& makeProfile = ParticipantProfileServices().New) _profile = makeProfile();
}

std::shared_ptr<TNetworkClient> TNetworkClient::Create()
{
    auto client = std::make_shared<TNetworkClient>();
    CurrentNetwork().ClientList.AddLast(client);
    return client;
}

std::shared_ptr<TNetworkClient> TNetworkClient::FindByID(int32_t id)
{
    std::shared_ptr<TNetworkClient> found;
    CurrentNetwork().ClientList.ForEach([&](const std::shared_ptr<TNetworkClient>& client) {
        if (client->_id != id) return true;
        found = client;
        return false;
    });
    return found;
}

void TNetworkClient::FromSocket(std::shared_ptr<TENetSocket> socket)
{
    _socket = std::move(socket);
    // This and the next line read _socket because the parameter is empty after the move.
    _stream = TAuxSocketStream::CreateAux(_socket, 1);
    _remoteIP = DottedIP(ENet_SocketRemoteIP(_socket));
}

void TNetworkClient::GenerateUniqueID()
{
    const auto clients = CurrentNetwork().ClientList.ToVector();
    // A record made by Create is already in the list with _id 0, so it must skip itself or 0 would
    // look taken. With others at 0, 1 and 3 the result is 2.
    auto taken = [&](int32_t id) {
        return std::any_of(clients.begin(), clients.end(),
                           [&](const auto& other) { return other.get() != this && other->_id == id; });
    };
    int32_t id = 0;
    while (taken(id)) ++id;
    _id = id;
}

bool TNetworkClient::InUsergroup(const std::string& name) const
{
    return std::any_of(_usergroups.begin(), _usergroups.end(),
                       [&](const std::string& group) { return EqualsIgnoreCase(group, name); });
}

void TNetworkClient::Save(TStream& stream, bool withFingerprint) const
{
    stream.WriteByte(static_cast<uint8_t>(_id));
    WriteWireText(stream, _username, TLengthWidth::Short);
    WriteWireText(stream, _remoteIP, TLengthWidth::Byte);
    // The count has to fit one byte: of 300 groups the first 255 go out, and the loop uses the
    // same limit so that Load reads as many as were written.
    const std::size_t groups = std::min<std::size_t>(_usergroups.size(), 0xFF);
    stream.WriteByte(static_cast<uint8_t>(groups));
    for (std::size_t i = 0; i < groups; ++i) WriteWireText(stream, _usergroups[i], TLengthWidth::Byte);
    // A withheld fingerprint still goes out as an empty text, since Load reads one here in any
    // case.
    WriteWireText(stream, withFingerprint ? _fingerprint : std::string(), TLengthWidth::Byte);
    SaveState(stream);
    // Nothing in the record tells whether profile state follows, so both ends must agree on having
    // a profile.
    if (_profile) _profile->SaveState(stream);
}

void TNetworkClient::Load(TStream& stream)
{
    _id = stream.ReadByte();
    _username = ReadWireText(stream, TLengthWidth::Short);
    _remoteIP = ReadWireText(stream, TLengthWidth::Byte);
    const int groups = stream.ReadByte();
    _usergroups.clear();
    for (int i = 0; i < groups; ++i) _usergroups.push_back(ReadWireText(stream, TLengthWidth::Byte));
    _fingerprint = ReadWireText(stream, TLengthWidth::Byte);
    LoadState(stream);
    if (_profile) _profile->LoadState(stream);
    // Whoever sits on the other machine's loopback is this machine as seen from outside.
    if (_remoteIP == "localhost" || _remoteIP == "127.0.0.1") _remoteIP = StartupNatResult()->ExternalHost;
    // Comes after the loopback replacement, so the lookup gets the external address.
    _geoIPResult = TGeoIP::LookupIP(_remoteIP);
}

// A score of 70000 travels as 4464.
void TNetworkClient::SaveState(TStream& stream) const { stream.WriteShort(static_cast<uint16_t>(_score)); }

void TNetworkClient::LoadState(TStream& stream) { _score = stream.ReadShort(); }

void TNetworkClient::ResetState() { _score = 0; }

void TNetworkClient::Kick(const std::string& reason)
{
    _kicked = 1;
    _kickTimer = MilliSecs();
    if (!_stream) return;
    auto packet = TPacket::Create(PACKET_KICK);
    WriteWireText(*packet->Stream, reason, TLengthWidth::Int);
    _stream->SendPacket(*packet, 1, PacketChannel(PACKET_KICK));
    // Once _kicked is set, Update returns before it reaches the stream, so the notice has to be
    // pushed out here.
    _stream->Update(1);
    ENet_FlushSocket(_socket);
}

static_assert(TENetSocket::PEER_TIMEOUT_MS >= TNetworkClient::TIMEOUT_DURATION,
              "the transport keeps a silent participant at least as long as the session does");

int TNetworkClient::Update()
{
    if (!_socket) return 1;
    if (!ENet_SocketConnected(_socket)) return 0;
    const int64_t now = MilliSecs();
    if (_kicked) {
        // During the delay the record stays, but its packets are no longer processed.
        if (now - _kickTimer <= KICK_DISCONNECT_DELAY) return 1;
        Close();
        return 0;
    }
    // Silence counts what the transport hears too: a player whose map load outlasts the limit
    // on a slow machine still answers its pings.
    if (now - _socket->LastHeardTime() > TIMEOUT_DURATION) {
        Log("Heard nothing from client " + Describe() + " for " + std::to_string(now - _socket->LastHeardTime()) + " ms.");
        Close();
        return 0;
    }
    _stream->_fakePing = _fakePing;
    _stream->_fakeJitter = _fakeJitterCurrent;
    _stream->Update(0);
    // A packet may cost the connection (too many refused ones): the rest is dropped with it.
    for (auto stream = _stream; stream && _stream == stream;) {
        auto packet = stream->PopPacket();
        if (!packet) break;
        ProcessPacket(*packet);
    }
    if (_fakeJitterCurrent != -1) _fakeJitterCurrent = Rand(0, _fakeJitter);
    TNetwork& network = CurrentNetwork();
    const auto& manual = NetworkGameServices().ManualSpawning;
    // With a SpawnDelay of 3000 the request waits at 3000 ms and is met at 3001; the default of -1
    // lets it through at once. Under manual spawning it stays pending.
    if (_spawnRequested == 1 && now - network.MapStartTime > network.SpawnDelay && !(manual && manual())) {
        SpawnAtStart();
        _spawnRequested = 0;
    }
    return 1;
}

void TNetworkClient::Close()
{
    if (_socket) ENet_CloseSocket(_socket);
    _socket = nullptr;
    _stream = nullptr;
    CurrentNetwork().ClientList.Remove(this);
    DespawnPlayer();
}

std::string TNetworkClient::Describe() const { return std::to_string(_id) + " (" + _username + ")"; }

std::string CleanPeerText(const std::string& text, std::size_t maxLength)
{
    // The limit counts code points, so no multibyte character is split. Escaping comes after the
    // cut, so no escape is split either, and the result may be longer than maxLength.
    std::u32string characters = Utf8ToCodePoints(PrintableText(text));
    if (maxLength > 0 && characters.size() > maxLength) characters.resize(maxLength);
    return EscapeBBCode(CodePointsToUtf8(characters));
}
