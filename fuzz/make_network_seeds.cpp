// Starting inputs of the network, profile and update harnesses, made by the game's own
// writers: the packets each end of a session sends (one file each and all in one), join
// requests and replies, world events and snapshots of the harness session's entities, STUN
// answers, chat lines, HTTP and gateway replies, a saved profile and an update archive.
#include "network_seeds.h"

#include "engine/digest.h"
#include "frontend/profile/profile.h"
#include "fuzz_session.h"
#include "net/join_request.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/peer_text.h"
#include "net/stun_message.h"
#include "net/world_event.h"
#include "net/world_snapshot.h"
#include "support/pak_bytes.h"
#include "world/entity.h"
#include "world/entity_lists.h"

#include <fstream>
#include <functional>

namespace fs = std::filesystem;

// Creates missing parent folders and replaces a file of the same name. Binary mode matters because
// seeds hold zero bytes and line ends that must reach the harness unchanged. The temporary stream
// closes at the end of its statement, so the file is complete on return.
void WriteSeedFile(const fs::path& folder, const std::string& name, const std::string& bytes)
{
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Puts the two-byte little-endian length in front that SplitPayloads reads back. A payload of 600
// bytes (0x0258) starts with 58 02. The length is cut to 16 bits, so a payload has to stay within
// 65535 bytes for the split to find its end.
std::string Prefixed(const std::string& payload)
{
    const auto length = static_cast<uint16_t>(payload.size());
    return std::string{static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)} + payload;
}

// Copies the packet's data as it stands, for harnesses that take a payload directly; FrameOf is
// the one to use where the harness expects what travels over the socket.
std::string PayloadOf(const TPacket& packet)
{
    return std::string(reinterpret_cast<const char*>(packet.Data->Buf()), packet.Data->Size());
}

namespace {

using TWriter = std::function<void(TStream&)>;

// A null writer is allowed and adds nothing to the packet's stream, which suits packets such as
// the ping or a yes vote, whose id says it all.
std::shared_ptr<TPacket> PacketOf(int id, const TWriter& write)
{
    auto packet = TPacket::Create(id);
    if (write) write(*packet->Stream);
    return packet;
}

// Searches the current world's entity list to its end, so a session must be open. Returns null
// when no entity has the id.
std::shared_ptr<TEntity> EntityWithUID(int32_t uid)
{
    std::shared_ptr<TEntity> found;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        if (entity->UniqueID == uid) found = entity;
    });
    return found;
}

// Builds an event whose own payload is a single int. The target is looked up by id at the time of
// the call, so the session that holds the entity has to be current.
std::shared_ptr<TPacket> EventPacket(int id, int32_t uid, int32_t amount)
{
    auto event = TWorldEvent::Create(id, EntityWithUID(uid));
    event->Stream->WriteInt(amount);
    return event->BuildPacket();
}

// Writes each packet's frame as a seed of its own and all of them as one.
void FrameSeeds(const fs::path& folder, const std::vector<std::pair<std::string, std::shared_ptr<TPacket>>>& packets)
{
    std::string all;
    // Each frame gets its length before it is appended, so every_packet splits back into the same
    // frames in list order. That order is also the order in which a harness delivers them.
    for (const auto& [name, packet] : packets) {
        const std::string frame = Prefixed(FrameOf(*packet));
        WriteSeedFile(folder, name, frame);
        all += frame;
    }
    WriteSeedFile(folder, "every_packet", all);
}

// A stand-alone record with fixed address and group and a new profile, so the records in the seeds
// differ only in id and name.
TNetworkClient ParticipantRecord(int32_t id, const std::string& name)
{
    TNetworkClient record;
    record._id = id;
    record._username = name;
    record._remoteIP = "81.2.69.160";
    record._usergroups = {"Players"};
    record._profile = std::make_shared<TProfile>();
    return record;
}

// The session has to stay open until the whole list is built, because the world event looks up
// participant 0's avatar in it.
void HostPacketSeeds(const fs::path& out)
{
    StartHostWithParticipant();
    // FrameOf compresses only when the result is smaller. A run of 600 equal letters shrinks well,
    // so this line yields a compressed frame beside the plain one of the short chat line.
    const std::string longLine(600, 'z');
    FrameSeeds(out / "host_packet",
               {{"ping", PacketOf(PACKET_PING, nullptr)},
                {"client_ping", PacketOf(PACKET_CLIENT_PING, [](TStream& s) { s.WriteInt(42); })},
                {"chat", PacketOf(PACKET_CHAT, [](TStream& s) {
                     // A chat body is the receiver, the sender, the text behind an int length and
                     // an action byte. Here the receiver is -1 and the sender is participant 0,
                     // the one the host session has joined.
                     s.WriteInt(-1);
                     s.WriteInt(0);
                     WriteWireText(s, "hello [b]all[/b]", TLengthWidth::Int);
                     s.WriteByte(0);
                 })},
                {"chat_compressed", PacketOf(PACKET_CHAT, [&](TStream& s) {
                     s.WriteInt(-1);
                     s.WriteInt(0);
                     WriteWireText(s, longLine, TLengthWidth::Int);
                     s.WriteByte(0);
                 })},
                {"name", PacketOf(PACKET_NAME_CHANGED, [](TStream& s) {
                     s.WriteInt(0);
                     WriteWireText(s, "Newcomer", TLengthWidth::Int);
                 })},
                {"spawn_request", PacketOf(PACKET_PLAYER_SPAWN_REQUEST, nullptr)},
                {"input", PacketOf(PACKET_PLAYER_INPUT, [](TStream& s) { s.WriteInt(7); })},
                {"world_event", EventPacket(FUZZ_EVENT_OWNER, FUZZ_AVATAR_UID, 5)},
                {"rank", PacketOf(PACKET_RANK_CHANGE, [](TStream& s) { s.WriteInt(5); })},
                {"achievement", PacketOf(PACKET_ACHIEVEMENT_UNLOCKED,
                                         [](TStream& s) { WriteWireText(s, "First blood", TLengthWidth::Int); })},
                {"vote", PacketOf(PACKET_VOTE_YES, nullptr)}});
    EndFuzzSession();
}

void ClientPacketSeeds(const fs::path& out)
{
    // A snapshot packet is written by a host for one participant, so it is built in a host session
    // first. The packet is held by its pointer past the end of that session and joins the client's
    // list below. The host session must close before the client one starts, since only one is
    // current at a time.
    const auto participant = StartHostWithParticipant();
    const auto snapshot = TWorldSnapshot::Create();
    const auto state = snapshot->BuildPacket(*participant);
    EndFuzzSession();

    StartClientInGame();
    // Hashed from the packed map itself, with the block size the network code uses, so seeds made
    // again after a change to the map still carry its hash. The game data must be mounted before
    // this runs.
    const std::string mapHash = FileMD5("pak::Bin\\Maps\\start.map", TNetwork::MAP_HASH_BLOCK_SIZE);
    FrameSeeds(out / "client_packet",
               {{"pong", PacketOf(PACKET_PONG, [](TStream& s) { s.WriteInt(123456); })},
                {"client_ping", PacketOf(PACKET_CLIENT_PING, [](TStream& s) {
                     // Towards a client the packet names the participant before the value: 1, then
                     // 80. The participant's own packet in HostPacketSeeds carries the value
                     // alone. The rank packets differ between the two ends in the same way.
                     s.WriteInt(1);
                     s.WriteInt(80);
                 })},
                {"connected", PacketOf(PACKET_CLIENT_CONNECTED,
                                       [](TStream& s) { ParticipantRecord(2, "Joiner").Save(s, false); })},
                {"disconnected", PacketOf(PACKET_CLIENT_DISCONNECTED, [](TStream& s) { s.WriteInt(1); })},
                {"client_list", PacketOf(PACKET_CLIENT_LIST, [](TStream& s) {
                     // The count has to match the records that follow, as nothing else in the body
                     // marks where the list ends.
                     s.WriteInt(2);
                     ParticipantRecord(1, "Host").Save(s, false);
                     ParticipantRecord(2, "Other").Save(s, false);
                 })},
                {"chat", PacketOf(PACKET_CHAT, [](TStream& s) {
                     s.WriteInt(-1);
                     s.WriteInt(1);
                     WriteWireText(s, "welcome", TLengthWidth::Int);
                     s.WriteByte(2);
                 })},
                {"name", PacketOf(PACKET_NAME_CHANGED, [](TStream& s) {
                     s.WriteInt(1);
                     WriteWireText(s, "Renamed", TLengthWidth::Int);
                 })},
                {"map", PacketOf(PACKET_MAP_CHANGED, [&](TStream& s) {
                     // This body uses three widths of text length: an int for the name, a byte for
                     // the hash and a short for the three empty texts. Nothing in the bytes tells
                     // the widths apart, so order and widths must stay as the reader takes them.
                     WriteWireText(s, "start", TLengthWidth::Int);
                     s.WriteInt(10);
                     WriteWireText(s, mapHash, TLengthWidth::Byte);
                     for (int i = 0; i < 3; ++i) WriteWireText(s, "", TLengthWidth::Short);
                 })},
                {"spawn", PacketOf(PACKET_PLAYER_SPAWN, [](TStream& s) {
                     s.WriteInt(FUZZ_AVATAR_UID);
                     s.WriteByte(TNetworkClient::NO_SPAWNER);
                 })},
                {"create_object", PacketOf(PACKET_CREATE_OBJECT, [](TStream& s) { s.WriteInt(9); })},
                {"world_state", state},
                {"world_event", EventPacket(FUZZ_EVENT_ANY, FUZZ_ZOMBIE_UID, 3)},
                {"sync_state", PacketOf(PACKET_SYNC_STATE, nullptr)},
                {"set_flag", PacketOf(PACKET_SET_FLAG, [](TStream& s) {
                     WriteWireText(s, "door_open", TLengthWidth::Int);
                     WriteWireText(s, "1", TLengthWidth::Int);
                 })},
                {"rank", PacketOf(PACKET_RANK_CHANGE, [](TStream& s) {
                     s.WriteInt(1);
                     s.WriteInt(3);
                 })},
                {"dynamic_paths", PacketOf(PACKET_DYNAMIC_PATH_LIST, [](TStream& s) {
                     // The count comes first and the names follow, each behind a single length
                     // byte; a third name needs the count raised to 3.
                     s.WriteInt(2);
                     WriteWireText(s, "bridge", TLengthWidth::Byte);
                     WriteWireText(s, "gate", TLengthWidth::Byte);
                 })},
                {"despawn", PacketOf(PACKET_PLAYER_DESPAWN, [](TStream& s) { s.WriteInt(1); })},
                {"kick", PacketOf(PACKET_KICK, [](TStream& s) { WriteWireText(s, "bye", TLengthWidth::Int); })}});
    EndFuzzSession();
}

void JoinSeeds(const fs::path& out)
{
    StartEmptyClientSession();
    // Written by the game's own request writer with the archives this process has loaded, so the
    // list in the seed depends on what was mounted when the seeds were made.
    const auto request = PacketOf(PACKET_CONNECT, [](TStream& s) {
        WriteJoinRequest(s, ParticipantRecord(0, "Joiner"), "secret", LoadedPaks());
    });
    const auto chat = PacketOf(PACKET_CHAT, [](TStream& s) {
        s.WriteInt(-1);
        s.WriteInt(0);
        WriteWireText(s, "hi", TLengthWidth::Int);
        s.WriteByte(0);
    });
    const auto admitted = PacketOf(PACKET_CONNECT, [](TStream& s) {
        // An accepted reply goes on after its code with the newcomer's record, under the id the
        // host gives it, and four ints. A refusal, as below, is the code alone.
        s.WriteByte(JOIN_ACCEPTED);
        ParticipantRecord(1, "Joiner").Save(s);
        for (int32_t value : {50, 60, 1000, 500}) s.WriteInt(value);
    });
    const auto refused = PacketOf(PACKET_CONNECT, [](TStream& s) { s.WriteByte(JOIN_WRONG_PASSWORD); });
    // The first byte is the join harness's choice of side and stands outside the length-prefixed
    // frames: 0 hands them to the host's pending connection, 1 makes them the host's reply. The
    // chat frame follows the request so that the host also has something to read from a newcomer
    // it has admitted.
    WriteSeedFile(out / "join", "request", '\0' + Prefixed(FrameOf(*request)) + Prefixed(FrameOf(*chat)));
    WriteSeedFile(out / "join", "admitted", '\1' + Prefixed(FrameOf(*admitted)));
    WriteSeedFile(out / "join", "refused", '\1' + Prefixed(FrameOf(*refused)));
    EndFuzzSession();
}

void WorldEventAndSnapshotSeeds(const fs::path& out)
{
    const auto participant = StartHostWithParticipant();
    // Both sides get the same event bodies, built in the one host session; only the leading byte
    // that picks the side differs.
    for (const char side : {'\0', '\1'}) {
        std::string all(1, side);
        for (const auto& [id, uid] : {std::pair{FUZZ_EVENT_ANY, FUZZ_ZOMBIE_UID}, std::pair{FUZZ_EVENT_OWNER, FUZZ_AVATAR_UID},
                                      std::pair{FUZZ_EVENT_CHECKED, FUZZ_AVATAR_UID}}) {
            // The payload goes in without a frame. Event 1 on the host side ends up in host_1 as
            // the byte 0, the length and the body, while the combined file has the side byte once,
            // followed by all three payloads.
            const std::string payload = Prefixed(PayloadOf(*EventPacket(id, uid, 50)));
            WriteSeedFile(out / "world_event", std::string(side ? "client_" : "host_") + std::to_string(id),
                          std::string(1, side) + payload);
            all += payload;
        }
        WriteSeedFile(out / "world_event", side ? "client_all" : "host_all", all);
    }
    // The first snapshot carries every record; the next only the one that changed.
    std::string both;
    for (int tick = 0; tick < 2; ++tick) {
        auto snapshot = TWorldSnapshot::Create();
        const std::string payload = Prefixed(PayloadOf(*snapshot->BuildPacket(*participant)));
        // Added only after its packet is built, so that this tick becomes the earlier state the
        // next one is compared with. The zombie moves 16 units after that, which leaves tick 1
        // with exactly one changed record.
        CurrentNetwork().AddSnapshot(snapshot);
        // On its own, tick1 is a change whose earlier snapshot never arrived; two_ticks delivers
        // the pair in order.
        WriteSeedFile(out / "snapshot", "tick" + std::to_string(tick), payload);
        both += payload;
        EntityWithUID(FUZZ_ZOMBIE_UID)->X += 16;
    }
    WriteSeedFile(out / "snapshot", "two_ticks", both);
    EndFuzzSession();
}

void StunSeeds(const fs::path& out)
{
    // A binding response carrying one address attribute, chosen by the fields set.
    auto answer = [](int32_t TSTUNMessage::*present, int32_t TSTUNMessage::*host, int32_t TSTUNMessage::*port,
                     int32_t address, int32_t portNumber) {
        TSTUNMessage message;
        message.MsgType = TSTUNMessage::BINDING_RESPONSE;
        // The pointers to members let one lambda fill either address attribute: this field marks
        // the attribute as present, and the next two hold its address and port. The address is an
        // int with the first part in the top byte, so 0x51 stands for 81 and the last byte, 0x0A,
        // for 10.
        message.*present = 1;
        message.*host = address;
        message.*port = portNumber;
        return message.ToBytes();
    };
    const std::string mapped = answer(&TSTUNMessage::MappedAddress, &TSTUNMessage::MappedAddressHost,
                                      &TSTUNMessage::MappedAddressPort, 0x5102450A, 27015);
    const std::string changed = answer(&TSTUNMessage::ChangedAddress, &TSTUNMessage::ChangedAddressHost,
                                       &TSTUNMessage::ChangedAddressPort, 0x5102450B, 3479);
    WriteSeedFile(out / "stun", "mapped", mapped);
    WriteSeedFile(out / "stun", "changed", changed);
    TSTUNMessage error;
    error.MsgType = TSTUNMessage::BINDING_ERROR_RESPONSE;
    // Marks the error attribute as present, like the address flags above; the code itself is the
    // 400 in the next field.
    error.ErrorCode = 1;
    error.ErrorCodeCode = 400;
    error.ErrorCodeReason = "Bad Request";
    WriteSeedFile(out / "stun", "error", error.ToBytes());
    // Both address attributes in one answer: the writer puts one in each message.
    std::string both = mapped + changed.substr(20);
    // Bytes 2 and 3 of a STUN header hold the length of everything after the 20 header bytes, high
    // byte first. The joined message still has the first answer's length, which would hide the
    // second attribute. Two IPv4 address attributes of 12 bytes each make 24, written as 00 18.
    const auto attributes = static_cast<uint16_t>(both.size() - 20);
    both[2] = static_cast<char>(attributes >> 8);
    both[3] = static_cast<char>(attributes & 0xFF);
    WriteSeedFile(out / "stun", "mapped_and_changed", both);
}

void TextSeeds(const fs::path& out)
{
    // The channel and the names Boss, Player and Voiced are the ones the IRC harness gives its
    // client, so mode, nick, kick and quit lines act on users it already knows. In the mode line,
    // +ov-v uses up its three names in order: operator for Player, voice for Voiced, then voice
    // taken from Voiced again.
    WriteSeedFile(out / "irc", "channel",
                  ":irc.test 001 Player :Welcome\r\n:irc.test 353 Player = #drovask :@Boss Player +Voiced\r\n"
                  ":irc.test 366 Player #drovask :End of /NAMES list.\r\n:irc.test 332 Player #drovask :Topic\r\n"
                  ":Boss!b@h PRIVMSG #drovask :hello there\r\n:Boss!b@h PRIVMSG #drovask :\1ACTION waves\1\r\n"
                  ":Other!o@h PRIVMSG #drovask :__DVINTERNAL__ Other ranked up\r\n"
                  ":Boss!b@h PRIVMSG #drovask :__DVNOTICE__ restart soon\r\n:New!n@h JOIN :#drovask\r\n"
                  ":Boss!b@h MODE #drovask +ov-v Player Voiced Voiced\r\n:Boss!b@h NICK :Chief\r\n"
                  ":Boss!b@h KICK #drovask Player :out\r\n:Voiced!v@h QUIT :gone\r\nPING :irc.test\r\n");
    // The replies end their bodies in different ways: by a counted length (5 for hello), by a
    // chunk of size zero, and in no_length only by the server closing. A changed body needs its
    // Content-Length or chunk size changed too.
    WriteSeedFile(out / "http", "length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
    WriteSeedFile(out / "http", "chunked",
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
    WriteSeedFile(out / "http", "not_found", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!");
    WriteSeedFile(out / "http", "no_length", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nuntil the end");
    // The target is a path without a host, so a client that follows it has to resolve it against
    // the url it asked for.
    WriteSeedFile(out / "http", "redirect", "HTTP/1.1 302 Found\r\nLocation: /files/other.pak\r\nContent-Length: 0\r\n\r\n");

    // The WANIPConnection service sits in a device nested inside the gateway's own, so a reader
    // reaches it only by going down the device list. The control urls are paths that need URLBase
    // in front.
    const std::string description =
        "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\">"
        "<specVersion><major>1</major><minor>0</minor></specVersion><URLBase>http://192.168.1.1:5000/</URLBase>"
        "<device><deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType>"
        "<friendlyName>Gateway</friendlyName><manufacturer>Maker</manufacturer><modelName>Box</modelName>"
        "<UDN>uuid:1</UDN><serviceList><service><serviceType>urn:schemas-upnp-org:service:Layer3Forwarding:1"
        "</serviceType><serviceId>urn:upnp-org:serviceId:L3F</serviceId><controlURL>/ctl/L3F</controlURL>"
        "<eventSubURL>/evt/L3F</eventSubURL><SCPDURL>/L3F.xml</SCPDURL></service></serviceList><deviceList>"
        "<device><deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType><serviceList><service>"
        "<serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>"
        "<serviceId>urn:upnp-org:serviceId:WANIPConn1</serviceId><controlURL>/ctl/IPConn</controlURL>"
        "<eventSubURL>/evt/IPConn</eventSubURL><SCPDURL>/WANIPCn.xml</SCPDURL></service></serviceList></device>"
        "</deviceList></device></root>";
    WriteSeedFile(out / "upnp_description", "gateway", description);
    WriteSeedFile(out / "upnp_description", "search_reply",
                  "HTTP/1.1 200 OK\r\nST: upnp:rootdevice\r\nLOCATION: http://192.168.1.1:5000/rootDesc.xml\r\n\r\n");

    // Wraps the fields in the element that answers an action, which is the action's name with
    // Response added. AddPortMapping returns no values, so its fields are empty.
    auto envelope = [](const std::string& action, const std::string& fields) {
        return "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
               "<u:" + action + "Response xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">" + fields +
               "</u:" + action + "Response></s:Body></s:Envelope>";
    };
    auto entry = [&](int port) {
        return envelope("GetGenericPortMappingEntry",
                        "<NewRemoteHost></NewRemoteHost><NewExternalPort>" + std::to_string(port) +
                            "</NewExternalPort><NewProtocol>UDP</NewProtocol><NewInternalPort>" +
                            std::to_string(port) + "</NewInternalPort><NewInternalClient>192.168.1.5"
                            "</NewInternalClient><NewEnabled>1</NewEnabled><NewPortMappingDescription>Drovask"
                            "</NewPortMappingDescription><NewLeaseDuration>0</NewLeaseDuration>");
    };
    // Four replies in one file, each behind its own length so that they can be handed out singly:
    // the external address, the answer to a new mapping, and two listed mappings for ports 27015
    // and 27016.
    WriteSeedFile(out / "upnp_soap", "session",
                  Prefixed(envelope("GetExternalIPAddress", "<NewExternalIPAddress>81.2.69.160</NewExternalIPAddress>")) +
                      Prefixed(envelope("AddPortMapping", "")) + Prefixed(entry(27015)) + Prefixed(entry(27016)));
}

void ProfileAndUpdateSeeds(const fs::path& out)
{
    // The profile's writer saves to a path, so the seed takes a detour through the temporary
    // folder: saved there, read back whole, then removed.
    const fs::path saved = fs::temp_directory_path() / "drovask-seed-profile.dat";
    TProfile profile;
    profile.Username = "Seeder";
    profile.SetStat("zombie::kill_count", 12.0f);
    profile.Save(saved.string());
    WriteSeedFile(out / "profile", "saved", ReadWholeFile(saved));
    // A profile left there by an interrupted run makes Save refresh a backup beside it too.
    for (const char* suffix : {"", ".backup"}) fs::remove(saved.string() + suffix);

    WriteSeedFile(out / "update_archive", "release",
                  PakArchiveBytes({{"Drovask", "#!/bin/sh\n"}, {"Bin/Config/fuzz.ini", "[Game]\nName=1\n"}}, "324"));
    // 256 equal bytes give the compressor something it can clearly shrink.
    WriteSeedFile(out / "update_archive", "compressed",
                  PakArchiveBytes({{"Drovask", "#!/bin/sh\n"}, {"data/game.dat", std::string(256, 'x')}}, "324", 1));
}

}  // namespace

// The first four writers each open and close sessions of their own, so none relies on what the one
// before it left behind. The game data has to be mounted already, as the client packets hash a map
// from it.
void NetworkSeeds(const fs::path& out)
{
    HostPacketSeeds(out);
    ClientPacketSeeds(out);
    JoinSeeds(out);
    WorldEventAndSnapshotSeeds(out);
    StunSeeds(out);
    TextSeeds(out);
    ProfileAndUpdateSeeds(out);
}
