#pragma once
// The catalogue of master-server messages. Each class is its field list (registered in
// declaration order by RegisterMasterClasses) and a Process that hands it to the handler
// of the end that received it (the game's or the master's).
#include "net/master_message.h"

#include <cstdint>
#include <string>

class TMasterConnection;
class TMasterMessageHandler;

// Finds the handler of the end a connection belongs to (defined with the connection).
TMasterMessageHandler& MessageHandlerOf(TMasterConnection& connection);

template <class Self>
class TMasterMessageOf : public TMasterMessage {
public:
    void Process(TMasterConnection& connection) override;
};

class TPingMessage : public TMasterMessageOf<TPingMessage> {};
class TPongMessage : public TMasterMessageOf<TPongMessage> {};

class TClientRegistrationMessage : public TMasterMessageOf<TClientRegistrationMessage> {
public:
    std::string GameName;
    int32_t GameVersion = 0;
    std::string Platform;
    std::string Username;
    std::string Fingerprint;
    std::string LocalIP;
    int32_t LocalPort = 0;
    std::string RemoteIP;
    int32_t RemotePort = 0;
    int32_t NatType = 0;
};

class TCrashUploadMessage : public TMasterMessageOf<TCrashUploadMessage> {
public:
    // Longest report either end takes; the rest is cut off.
    static constexpr std::size_t MAX_DATA_SIZE = 256 * 1024;

    std::string Data;
};

class TServerRegistrationMessage : public TMasterMessageOf<TServerRegistrationMessage> {
public:
    std::string Name;
    std::string Map;
    int32_t Port = 0;
    std::string IP;
    int32_t CurrentPlayers = 0;
    int32_t TotalPlayers = 0;
    // "1" when the server has a password, "" when not; the password itself never leaves the game.
    std::string Password;
    int32_t DoNotAdvertise = 0;
    int32_t Dedicated = 0;
};

class TServerDeregistrationMessage : public TMasterMessageOf<TServerDeregistrationMessage> {};
class TServerListMessage : public TMasterMessageOf<TServerListMessage> {};

class TServerListReplyMessage : public TMasterMessageOf<TServerListReplyMessage> {
public:
    std::string ServerList;
};

class TBannedMessage : public TMasterMessageOf<TBannedMessage> {};
class TUpdateInfoMessage : public TMasterMessageOf<TUpdateInfoMessage> {};

class TUpdateInfoReplyMessage : public TMasterMessageOf<TUpdateInfoReplyMessage> {
public:
    int32_t Version = -1;
    std::string File;
};

class TPlayerUsergroupMessage : public TMasterMessageOf<TPlayerUsergroupMessage> {
public:
    std::string Fingerprint;
};

class TPlayerUsergroupReplyMessage : public TMasterMessageOf<TPlayerUsergroupReplyMessage> {
public:
    std::string Usergroups;
};

class TModLinkMessage : public TMasterMessageOf<TModLinkMessage> {};

class TModLinkReplyMessage : public TMasterMessageOf<TModLinkReplyMessage> {
public:
    std::string Link;
};

class TModLinkChunkMessage : public TMasterMessageOf<TModLinkChunkMessage> {
public:
    std::string Data;
    int32_t Completed = 0;
};

class THolePunchRequestMessage : public TMasterMessageOf<THolePunchRequestMessage> {
public:
    int32_t ServerExternalHost = 0;
    int32_t ServerExternalPort = 0;
    int32_t LocalExternalHost = 0;
    int32_t LocalExternalPort = 0;
};

class TStartPunchRequestMessage : public TMasterMessageOf<TStartPunchRequestMessage> {
public:
    int32_t ExternalHost = 0;
    int32_t ExternalPort = 0;
    int32_t Success = 0;
};

// What one end does with each message it receives. Ping and pong are the same on both
// ends; every other message does nothing unless the end's handler says otherwise.
class TMasterMessageHandler {
public:
    virtual ~TMasterMessageHandler() = default;

    virtual void Handle(TPingMessage& message, TMasterConnection& connection);
    virtual void Handle(TPongMessage& message, TMasterConnection& connection);
    virtual void Handle(TClientRegistrationMessage&, TMasterConnection&) {}
    virtual void Handle(TCrashUploadMessage&, TMasterConnection&) {}
    virtual void Handle(TServerRegistrationMessage&, TMasterConnection&) {}
    virtual void Handle(TServerDeregistrationMessage&, TMasterConnection&) {}
    virtual void Handle(TServerListMessage&, TMasterConnection&) {}
    virtual void Handle(TServerListReplyMessage&, TMasterConnection&) {}
    virtual void Handle(TBannedMessage&, TMasterConnection&) {}
    virtual void Handle(TUpdateInfoMessage&, TMasterConnection&) {}
    virtual void Handle(TUpdateInfoReplyMessage&, TMasterConnection&) {}
    virtual void Handle(TPlayerUsergroupMessage&, TMasterConnection&) {}
    virtual void Handle(TPlayerUsergroupReplyMessage&, TMasterConnection&) {}
    virtual void Handle(TModLinkMessage&, TMasterConnection&) {}
    virtual void Handle(TModLinkReplyMessage&, TMasterConnection&) {}
    virtual void Handle(TModLinkChunkMessage&, TMasterConnection&) {}
    virtual void Handle(THolePunchRequestMessage&, TMasterConnection&) {}
    virtual void Handle(TStartPunchRequestMessage&, TMasterConnection&) {}
};

template <class Self>
void TMasterMessageOf<Self>::Process(TMasterConnection& connection)
{
    MessageHandlerOf(connection).Handle(static_cast<Self&>(*this), connection);
}

// Text cut to at most maxBytes bytes without splitting a character.
std::string CutText(const std::string& text, std::size_t maxBytes);

// Registers the message classes, TGameInfo and TInet with the class registry; a second
// call does nothing.
void RegisterMasterClasses();
