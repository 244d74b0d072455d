/*
 * Talks to the master server over one shared connection: it sends registrations and crash reports
 * without awaiting a reply, asks blocking questions such as the server list, and restores the link
 * when it is lost. Names, NAT results, pings and the like come from the callbacks in
 * MasterClientServices, any of which may be unset. Connect has to succeed first; without a
 * connection the requests return empty values. From then on Poll passes on incoming messages,
 * notices a lost connection and steps the reconnection whose state sits in Link(), which ends by
 * registering the client and the hosted server again.
 */
#include "net/game_info.h"

#include "engine/log.h"
#include "engine/text_format.h"
#include "net/inet_interfaces.h"
#include "net/master_client_services.h"
#include "net/nat_result.h"
#include "platform/dialogs.h"
#include "platform/clock.h"
#include "platform/text.h"

#include <algorithm>

#include <cstdlib>

std::shared_ptr<TMasterConnection> MasterConnection;

TNatEndpoints ToNatEndpoints(const TNATResult& nat)
{
    return TNatEndpoints{nat.NatType, nat.LocalHost, nat.LocalPort, nat.ExternalHost, nat.ExternalPort};
}

// Built on the first call, so the callbacks can be set and read whatever order other globals are
// initialised in.
TMasterClientServices& MasterClientServices()
{
    static TMasterClientServices services;
    return services;
}

namespace {

// Calling an empty std::function throws, so an unset service yields a value-initialised R instead,
// for example "" for a string.
template <class R>
R CallOr(const std::function<R()>& service)
{
    return service ? service() : R{};
}

// Sends a request and returns its reply when it is of the expected class.
template <class Reply>
std::shared_ptr<Reply> Exchange(const std::shared_ptr<TMasterMessage>& request)
{
    // MasterConnection is dereferenced here without a test, so each caller tests it first. The
    // cast gives null for a null reply as well as for one of another class, which leaves callers a
    // single failure case.
    return std::dynamic_pointer_cast<Reply>(MasterConnection->SendAndAwaitReply(request, TGameInfo::REPLY_TIMEOUT));
}

}  // namespace

void TGameSideHandler::Handle(TBannedMessage&, TMasterConnection&)
{
    // The notice has to come first: exit ends the process and never returns to the connection that
    // called this handler.
    Notify("You have been banned from this game, your access has been revoked.", true);
    std::exit(1);
}

void TGameSideHandler::Handle(TStartPunchRequestMessage& message, TMasterConnection&)
{
    if (message.Success != 1) return;
    if (const auto& start = MasterClientServices().StartHolePunch) start(message.ExternalHost, message.ExternalPort);
}

namespace {

// Where the game's master connection goes back to once it is lost, and when it tries next.
struct TMasterLink {
    std::string Host;
    int Port = 0;
    bool Wanted = false;  // Connect succeeded and no Disconnect since
    // Non-null only while a background attempt is running.
    std::shared_ptr<TTcpSocket> Connecting;
    // In MilliSecs time. While an attempt runs this is still the moment it was due, and its time
    // limit is counted from there.
    int64_t NextAttempt = 0;
    int64_t Delay = TGameInfo::FIRST_RECONNECT_DELAY;
    // The hosted server's last registration, sent again on a new connection.
    std::function<void()> RegisterServerAgain;
};

TMasterLink& Link()
{
    static TMasterLink link;
    return link;
}

void UseConnection(const std::shared_ptr<TTcpSocket>& socket)
{
    // The old pointer is replaced without being disposed, so this may run only after Disconnect or
    // Poll has cleared it.
    MasterConnection = TMasterConnection::Create(socket, std::make_shared<TGameSideHandler>());
}

// A step of the background reconnection: starts an attempt when its time has come, or sees
// how the running one went. On success the master hears this game again, and its server.
void StepReconnection()
{
    TMasterLink& link = Link();
    const int64_t now = MilliSecs();
    if (!link.Connecting) {
        if (now < link.NextAttempt) return;
        link.Connecting = TTcpSocket::StartConnect(link.Host, link.Port);
    }
    // 1 means connected, 0 still under way, anything else failed. A socket that could not even be
    // started counts as failed too.
    const int state = link.Connecting ? link.Connecting->FinishConnect() : -1;
    if (state == 0) {
        // A peer that never answers is given up like a refusal once the next delay has passed.
        if (now < link.NextAttempt + link.Delay) return;
        // State stays 0 here, so control falls into the failure branch below, which drops the
        // closed socket and sets the next wait.
        link.Connecting->Close();
    }
    if (state != 1) {
        link.Connecting.reset();
        // With each attempt refused at once, the waits run 1000, 2000, 4000 and so on up to 32000
        // ms; the next doubling would give 64000 and is held at 60000.
        link.Delay = std::min<int64_t>(link.Delay * 2, TGameInfo::MAX_RECONNECT_DELAY);
        link.NextAttempt = now + link.Delay;
        return;
    }
    // The connection must be in place before the registrations below, because both return without
    // sending while MasterConnection is null.
    UseConnection(link.Connecting);
    link.Connecting.reset();
    link.Delay = TGameInfo::FIRST_RECONNECT_DELAY;
    Log("Reconnected to master server.");
    TGameInfo::RegisterClient();
    // A copy: registering replaces the stored call while it runs.
    if (const auto again = link.RegisterServerAgain) again();
}

}  // namespace

int TGameInfo::Connect(const std::string& host, int port)
{
    // The old link is given up even if the new connection fails. Wanted then stays false, so a
    // failed Connect starts no background attempts.
    Disconnect();
    auto socket = TTcpSocket::Connect(host, port);
    if (!socket) return 0;
    UseConnection(socket);
    TMasterLink& link = Link();
    link.Host = host;
    link.Port = port;
    link.Wanted = true;
    link.Delay = FIRST_RECONNECT_DELAY;
    return 1;
}

int TGameInfo::Disconnect()
{
    if (MasterConnection) MasterConnection->Dispose();
    MasterConnection.reset();
    TMasterLink& link = Link();
    link.Wanted = false;
    // Dropping a half-finished attempt and the stored registration keeps both from leaking into a
    // later Connect, perhaps to another master.
    link.Connecting.reset();
    link.RegisterServerAgain = nullptr;
    return 0;
}

bool TGameInfo::MasterReachable() { return MasterConnection && MasterConnection->IsAlive(); }

// A lost master ends no game: the directory may restart while people play. The game goes on
// without it and connects again in the background, waiting longer after each failed attempt.
int TGameInfo::Poll()
{
    if (MasterReachable()) {
        MasterConnection->Poll(0);
        // Punches are polled only in passes where the master was reachable at the start.
        if (const auto& poll = MasterClientServices().PollHolePunches) poll();
        return 0;
    }
    TMasterLink& link = Link();
    // True just once per loss: the pointer is cleared here, so later passes go straight to the
    // reconnection. Clearing it also makes requests return at once instead of using a dead
    // connection.
    if (MasterConnection) {
        MasterConnection->Dispose();
        MasterConnection.reset();
        Log("Connection to master server went away.", 1);
        link.Delay = FIRST_RECONNECT_DELAY;
        link.NextAttempt = MilliSecs() + link.Delay;
    }
    if (link.Wanted) StepReconnection();
    // Tested afresh, because the step above may have connected again in this very pass.
    return MasterReachable() ? 0 : 1;
}

// Sends who and where this client is. The services are asked on each call, so a registration after
// a reconnection carries the current name and NAT endpoints, not those of the first one.
int TGameInfo::RegisterClient()
{
    if (!MasterConnection) return 0;
    const auto& services = MasterClientServices();
    const TNatEndpoints nat = CallOr(services.EngineNatResult);
    TClientRegistrationMessage message;
    message.GameName = CallOr(services.GameName);
    message.GameVersion = GAME_VERSION;
    message.Platform = PLATFORM_NAME;
    message.Username = CallOr(services.Username);
    message.Fingerprint = GetHardwareFingerprint();
    message.NatType = nat.NatType;
    message.LocalIP = nat.LocalHost;
    message.LocalPort = nat.LocalPort;
    message.RemoteIP = nat.ExternalHost;
    message.RemotePort = nat.ExternalPort;
    MasterConnection->SendMessage(message);
    return 0;
}

int TGameInfo::UploadCrash(const std::string& text)
{
    if (!MasterConnection) return 0;
    TCrashUploadMessage message;
    // Longer reports are cut to the message's limit. The 1 returned below says only that the
    // message was handed to the connection, as no reply is awaited.
    message.Data = CutText(text, TCrashUploadMessage::MAX_DATA_SIZE);
    MasterConnection->SendMessage(message);
    return 1;
}

int TGameInfo::RegisterServer(const std::string& name, const std::string& map, int currentPlayers, int totalPlayers,
                              int localPort, const std::string& password, int doNotAdvertise, int dedicated)
{
    // Stored before the connection test, so a registration made while the link is down still goes
    // out after the reconnection. Everything is captured by value, since the string references do
    // not outlive this call. The replay repeats the player counts of the last call.
    if (Link().Wanted)
        Link().RegisterServerAgain = [=] {
            RegisterServer(name, map, currentPlayers, totalPlayers, localPort, password, doNotAdvertise, dedicated);
        };
    if (!MasterConnection) return 0;
    Log("Registering server with master server ...", 3);
    // Asked at send time and not captured above, so a replay announces the endpoint valid then.
    const TNatEndpoints nat = CallOr(MasterClientServices().HostingNatResult);
    TServerRegistrationMessage message;
    message.Name = name;
    message.Map = map;
    message.Port = nat.ExternalPort;
    message.IP = nat.ExternalHost;
    message.CurrentPlayers = currentPlayers;
    message.TotalPlayers = totalPlayers;
    message.Password = password.empty() ? "" : "1";
    message.DoNotAdvertise = doNotAdvertise;
    message.Dedicated = dedicated;
    MasterConnection->SendMessage(message);
    return 0;
}

int TGameInfo::UnregisterServer()
{
    // Cleared even without a connection; otherwise the next reconnection would list a server that
    // has already been withdrawn.
    Link().RegisterServerAgain = nullptr;
    if (!MasterConnection) return 0;
    Log("Unregistering server with master server ...", 3);
    TServerDeregistrationMessage message;
    MasterConnection->SendMessage(message);
    return 0;
}

std::vector<std::shared_ptr<TGameInfo>> TGameInfo::GetGames(const std::vector<std::shared_ptr<TGameInfo>>& current)
{
    // An empty list stands for no connection and no usable reply as well as for no servers;
    // MasterReachable tells the first case apart.
    if (!MasterConnection) return {};
    Log("Downloading servers list ...", 3);
    auto reply = Exchange<TServerListReplyMessage>(std::make_shared<TServerListMessage>());
    if (!reply) return {};
    return ParseServerList(reply->ServerList, current, CallOr(MasterClientServices().ExternalIP));
}

std::vector<std::shared_ptr<TGameInfo>> ParseServerList(const std::string& serverList,
                                                        const std::vector<std::shared_ptr<TGameInfo>>& current,
                                                        const std::string& ownExternalIP)
{
    std::vector<std::shared_ptr<TGameInfo>> games;
    for (const std::string& line : SplitString(serverList, '\n', true)) {
        const auto parts = SplitString(line, '|', false);
        // The fields are address, name, maximum players, players, map, port and password flag. For
        // "...|Test|16|4|Dust|8085|1" MaxPlayerCount becomes 16 and PlayerCount 4. A name
        // containing '|' yields eight parts, so that line is skipped.
        if (parts.size() != 7) continue;
        // The own server is listed under the external address and kept under the local one:
        // it is known again by the address it is kept under, so it is pinged like any other.
        const std::string ip = !ownExternalIP.empty() && parts[0] == ownExternalIP ? "127.0.0.1" : parts[0];
        std::shared_ptr<TGameInfo> entry;
        for (const auto& known : current) {
            if (known && known->IP == ip) {
                // The record itself is reused, not copied, so whoever holds a pointer to it sees
                // the new values, and fields not set below, such as Password, survive a refresh.
                entry = known;
                break;
            }
        }
        const bool known = entry != nullptr;
        if (!entry) entry = std::make_shared<TGameInfo>();
        // Only a measured ping is reset, to the value a new record starts with; negative values
        // stay as they are.
        if (entry->Ping >= 0) entry->Ping = -2;
        entry->IP = ip;
        entry->Name = parts[1];
        entry->MaxPlayerCount = TextToInt(parts[2]);
        entry->PlayerCount = TextToInt(parts[3]);
        entry->MapName = parts[4];
        entry->Port = TextToInt(parts[5]);
        entry->PasswordProtected = TextToInt(parts[6]);
        // Looked up by the listed address, since the loopback address put in place for the own
        // server belongs to no country. The result may be null.
        entry->IPLookupResult = TGeoIP::LookupIP(parts[0]);
        // New records are not pinged here; only those the caller already held are.
        if (known) {
            if (const auto& ping = MasterClientServices().PingServer) ping(entry);
        }
        games.push_back(entry);
    }
    return games;
}

std::string TGameInfo::GetUpdateInfo()
{
    if (!MasterConnection) return "";
    auto reply = Exchange<TUpdateInfoReplyMessage>(std::make_shared<TUpdateInfoMessage>());
    // Only a strictly newer version counts: with GAME_VERSION 323, a reply of 324 and file "a.zip"
    // gives "324,a.zip", while 323 gives "".
    if (!reply || reply->Version <= GAME_VERSION) return "";
    return std::to_string(reply->Version) + "," + reply->File;
}

std::vector<std::string> TGameInfo::GetPlayerUsergroup(const std::string& fingerprint)
{
    if (!MasterConnection) return {};
    auto request = std::make_shared<TPlayerUsergroupMessage>();
    // An empty fingerprint asks about this machine.
    request->Fingerprint = fingerprint.empty() ? GetHardwareFingerprint() : fingerprint;
    auto reply = Exchange<TPlayerUsergroupReplyMessage>(request);
    if (!reply) return {};
    return SplitString(reply->Usergroups, '|', true);
}

std::string TGameInfo::GetModLink()
{
    if (!MasterConnection) return "";
    auto reply = Exchange<TModLinkReplyMessage>(std::make_shared<TModLinkMessage>());
    return reply ? reply->Link : "";
}

int TGameInfo::RequestHolePunch(int32_t serverHost, int32_t serverPort, int32_t ownHost, int32_t ownPort)
{
    if (!MasterConnection) return 0;
    auto request = std::make_shared<THolePunchRequestMessage>();
    request->ServerExternalHost = serverHost;
    request->ServerExternalPort = serverPort;
    request->LocalExternalHost = ownHost;
    request->LocalExternalPort = ownPort;
    auto reply = Exchange<TStartPunchRequestMessage>(request);
    // A missing reply reads the same as a refusal: 0.
    return reply ? reply->Success : 0;
}
