/*
 * Answers pings for both ends of a master connection and describes the messages to the class
 * registry. A received message goes through its Process to the Handle overload for its own class,
 * in the handler of the receiving end; the two defined here keep the connection's times and send
 * the pong. RegisterMasterClasses names the fields by member pointer, with the base class first.
 * CutText stands apart and shares no state with the rest.
 */
#include "net/master_messages.h"

#include "net/game_info.h"
#include "net/inet_interfaces.h"
#include "net/master_connection.h"
#include "platform/clock.h"
#include "platform/reflection.h"

// The time is stored before the reply goes out, so the ping counts as received whatever becomes of
// the pong. The ping is passed along as the message being answered.
void TMasterMessageHandler::Handle(TPingMessage& message, TMasterConnection& connection)
{
    connection.LastPingRecievedTime = MilliSecs();
    auto pong = std::make_shared<TPongMessage>();
    connection.SendMessage(*pong, &message);
}

// The content of the pong is not looked at, so one that matches no ping still renews the time.
void TMasterMessageHandler::Handle(TPongMessage&, TMasterConnection& connection)
{
    connection.LastPongRecievedTime = MilliSecs();
}

std::string CutText(const std::string& text, std::size_t maxBytes)
{
    // Past this line text is longer than maxBytes, which keeps text[end] below in range.
    if (text.size() <= maxBytes) return text;
    // end is the first byte to drop, not the last one kept. Take the bytes 61 C3 A9 (a letter,
    // then a two-byte character) and maxBytes 2: text[2] is A9, a continuation byte, so end falls
    // to 1, where C3 starts a character, and only 61 is returned. With maxBytes 0 the result is
    // empty.
    std::size_t end = maxBytes;
    // Back off continuation bytes so the cut falls between characters.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

void RegisterMasterClasses()
{
    // The base message stands for the whole list: registering it anywhere else first would leave
    // all the others unregistered.
    if (TypeIdOf<TMasterMessage>()) return;

    // Field order is the wire order: keep it as declared.
    RegisterType<TMasterMessage>("TMasterMessage").Field("TransactionID", &TMasterMessage::TransactionID);
    // TMasterMessage is given as the direct base; the TMasterMessageOf template in between is not
    // known to the registry. Classes without a Field call add nothing to the inherited
    // TransactionID.
    RegisterType<TPingMessage, TMasterMessage>("TPingMessage");
    RegisterType<TPongMessage, TMasterMessage>("TPongMessage");
    RegisterType<TClientRegistrationMessage, TMasterMessage>("TClientRegistrationMessage")
        .Field("GameName", &TClientRegistrationMessage::GameName)
        .Field("GameVersion", &TClientRegistrationMessage::GameVersion)
        .Field("Platform", &TClientRegistrationMessage::Platform)
        .Field("Username", &TClientRegistrationMessage::Username)
        .Field("Fingerprint", &TClientRegistrationMessage::Fingerprint)
        .Field("LocalIP", &TClientRegistrationMessage::LocalIP)
        .Field("LocalPort", &TClientRegistrationMessage::LocalPort)
        .Field("RemoteIP", &TClientRegistrationMessage::RemoteIP)
        .Field("RemotePort", &TClientRegistrationMessage::RemotePort)
        .Field("NatType", &TClientRegistrationMessage::NatType);
    RegisterType<TCrashUploadMessage, TMasterMessage>("TCrashUploadMessage").Field("Data", &TCrashUploadMessage::Data);
    RegisterType<TServerRegistrationMessage, TMasterMessage>("TServerRegistrationMessage")
        .Field("Name", &TServerRegistrationMessage::Name)
        .Field("Map", &TServerRegistrationMessage::Map)
        .Field("Port", &TServerRegistrationMessage::Port)
        .Field("IP", &TServerRegistrationMessage::IP)
        .Field("CurrentPlayers", &TServerRegistrationMessage::CurrentPlayers)
        .Field("TotalPlayers", &TServerRegistrationMessage::TotalPlayers)
        .Field("Password", &TServerRegistrationMessage::Password)
        .Field("DoNotAdvertise", &TServerRegistrationMessage::DoNotAdvertise)
        .Field("Dedicated", &TServerRegistrationMessage::Dedicated);
    RegisterType<TServerDeregistrationMessage, TMasterMessage>("TServerDeregistrationMessage");
    RegisterType<TServerListMessage, TMasterMessage>("TServerListMessage");
    RegisterType<TServerListReplyMessage, TMasterMessage>("TServerListReplyMessage")
        .Field("ServerList", &TServerListReplyMessage::ServerList);
    RegisterType<TBannedMessage, TMasterMessage>("TBannedMessage");
    RegisterType<TUpdateInfoMessage, TMasterMessage>("TUpdateInfoMessage");
    // Version is -1 in a fresh reply, so one that was not filled in differs from version 0.
    RegisterType<TUpdateInfoReplyMessage, TMasterMessage>("TUpdateInfoReplyMessage")
        .Field("Version", &TUpdateInfoReplyMessage::Version)
        .Field("File", &TUpdateInfoReplyMessage::File);
    RegisterType<TPlayerUsergroupMessage, TMasterMessage>("TPlayerUsergroupMessage")
        .Field("Fingerprint", &TPlayerUsergroupMessage::Fingerprint);
    RegisterType<TPlayerUsergroupReplyMessage, TMasterMessage>("TPlayerUsergroupReplyMessage")
        .Field("Usergroups", &TPlayerUsergroupReplyMessage::Usergroups);
    RegisterType<TModLinkMessage, TMasterMessage>("TModLinkMessage");
    RegisterType<TModLinkReplyMessage, TMasterMessage>("TModLinkReplyMessage").Field("Link", &TModLinkReplyMessage::Link);
    RegisterType<TModLinkChunkMessage, TMasterMessage>("TModLinkChunkMessage")
        .Field("Data", &TModLinkChunkMessage::Data)
        .Field("Completed", &TModLinkChunkMessage::Completed);
    // Hosts are 32-bit numbers here, while the registration messages carry them as strings.
    RegisterType<THolePunchRequestMessage, TMasterMessage>("THolePunchRequestMessage")
        .Field("ServerExternalHost", &THolePunchRequestMessage::ServerExternalHost)
        .Field("ServerExternalPort", &THolePunchRequestMessage::ServerExternalPort)
        .Field("LocalExternalHost", &THolePunchRequestMessage::LocalExternalHost)
        .Field("LocalExternalPort", &THolePunchRequestMessage::LocalExternalPort);
    RegisterType<TStartPunchRequestMessage, TMasterMessage>("TStartPunchRequestMessage")
        .Field("ExternalHost", &TStartPunchRequestMessage::ExternalHost)
        .Field("ExternalPort", &TStartPunchRequestMessage::ExternalPort)
        .Field("Success", &TStartPunchRequestMessage::Success);

    // TGameInfo and TInet are registered without a base, so to the registry they are plain
    // records, not messages.
    RegisterType<TGameInfo>("TGameInfo")
        .Field("Name", &TGameInfo::Name)
        .Field("MapName", &TGameInfo::MapName)
        .Field("PlayerCount", &TGameInfo::PlayerCount)
        .Field("MaxPlayerCount", &TGameInfo::MaxPlayerCount)
        .Field("IP", &TGameInfo::IP)
        .Field("Port", &TGameInfo::Port)
        .Field("Ping", &TGameInfo::Ping)
        .Field("PasswordProtected", &TGameInfo::PasswordProtected)
        .Field("Password", &TGameInfo::Password);
    RegisterType<TInet>("TInet")
        .Field("name", &TInet::name)
        .Field("address", &TInet::address)
        .Field("MACAddress", &TInet::MACAddress)
        .Field("MACAddressString", &TInet::MACAddressString)
        .Field("netmask", &TInet::netmask)
        .Field("broadcast", &TInet::broadcast)
        .Field("flags", &TInet::flags);
}
