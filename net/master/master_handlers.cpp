/*
 * Answers the messages that games and hosts send to the master server. Registration and server
 * registration copy their message into the TMasterConnection, and the later handlers work from
 * those fields and from the database, so a client has to register before its other requests can
 * give useful answers. A reply is sent together with the message it answers; a ban notice or a
 * punch order, which the receiver did not ask for, is sent without one. Client text passes through
 * PrintableText before it is logged.
 */
#include "net/master/master_server.h"

#include "engine/digest.h"
#include "engine/log.h"
#include "net/nat_result.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/random.h"
#include "platform/stream.h"
#include "platform/text.h"

#include <iostream>

namespace {

void LogField(const std::string& label, const std::string& value)
{
    Log("\t" + label + ":" + value, 3);
}

// Ends an upload, finished or not, and does nothing harmful when none is open. The two URLs stay
// set, which lets the chunk handler delete the file after closing it.
void CloseModFile(TMasterConnection& connection)
{
    if (connection.ModFile) connection.ModFile->Close();
    connection.ModFile.reset();
    connection.ModFileSize = 0;
}

}  // namespace

// The server list separates fields with "|" and rows with line ends. A server called "a|b" is
// therefore listed as "ab"; left in, the bar would shift the later fields, and a line end would
// start a false row.
std::string ListFieldText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c != '|' && c != '\n' && c != '\r') out += c;
    }
    return out;
}

void TMasterSideHandler::LoadUserInfo(TMasterConnection& connection)
{
    auto& database = *server_.Database;
    const std::string address = connection.RemoteAddress();
    const auto rows = database.FindUser(connection.Fingerprint);
    int banned = 0;
    // When the lookup itself failed, nothing is written, as it is not known whether the user needs
    // an update or an insert.
    if (rows) {
        Log("Recieved users result for " + address + " in database.", 3);
        for (const auto& row : *rows) {
            banned = row.IsBanned;
            connection.UserGroups = row.Group;
        }
        // The address recorded is the one the connection comes from, not the RemoteIP that the
        // client reported.
        const TUserActivity activity{connection.Fingerprint, DottedIP(connection.RemoteHost), connection.Username,
                                     connection.Platform, connection.NatType};
        if (!rows->empty()) {
            Log("User " + address + " exists in database, updating.", 3);
            database.UpdateUser(activity);
        } else {
            Log("User " + address + " does not exist in user list, adding.", 3);
            database.InsertUser(activity);
        }
    }
    // The activity has been stored by now, so a banned user's visit is recorded too. The notice
    // has to be sent before the connection is disposed of.
    if (banned == 1) {
        Log("User " + address + " is banned, aborting.", 3);
        TBannedMessage notice;
        connection.SendMessage(notice);
        connection.Dispose();
    }
}

void TMasterSideHandler::Handle(TClientRegistrationMessage& message, TMasterConnection& connection)
{
    // These fields steer later answers: GameVersion decides which hosts BuildServerList shows,
    // GameName and Platform select the release, and GameName also selects the usergroups.
    connection.GameName = message.GameName;
    connection.GameVersion = message.GameVersion;
    connection.Platform = message.Platform;
    connection.Username = message.Username;
    connection.Fingerprint = message.Fingerprint;
    connection.ClientLocalIP = message.LocalIP;
    connection.ClientLocalPort = message.LocalPort;
    connection.ClientRemoteIP = message.RemoteIP;
    connection.ClientRemotePort = message.RemotePort;
    connection.NatType = message.NatType;
    LogField("Game Name", PrintableText(message.GameName));
    LogField("Game Version", std::to_string(message.GameVersion));
    LogField("Platform", PrintableText(message.Platform));
    LogField("Username", PrintableText(message.Username));
    LogField("Fingerprint", PrintableText(message.Fingerprint));
    LogField("Local IP", PrintableText(message.LocalIP));
    LogField("Local Port", std::to_string(message.LocalPort));
    LogField("Remote IP", PrintableText(message.RemoteIP));
    LogField("Remote Port", std::to_string(message.RemotePort));
    LogField("Nat Type", NatTypeToString(message.NatType));
    // Has to follow the assignments above: it looks the user up by Fingerprint and stores
    // Username, Platform and NatType from the connection.
    LoadUserInfo(connection);
    Log("Registration of user " + connection.RemoteAddress() + " was completed.", 3);
}

void TMasterSideHandler::Handle(TCrashUploadMessage& message, TMasterConnection& connection)
{
    // Everything below uses the cut text; a result shorter than the message shows that something
    // was removed.
    const std::string data = CutText(message.Data, TCrashUploadMessage::MAX_DATA_SIZE);
    if (data.size() < message.Data.size())
        Log("Crash report from " + connection.RemoteAddress() + " was cut to " + std::to_string(data.size()) + " bytes.", 2);
    // The report is echoed to the console only once it is stored. The fingerprint is the one from
    // this connection's registration, as it is not taken from the crash message.
    if (server_.Database->InsertCrash(DottedIP(connection.RemoteHost), data, connection.Fingerprint))
        std::cout << "\n" << PrintableText(data, true) << "\n" << std::flush;
}

void TMasterSideHandler::Handle(TServerRegistrationMessage& message, TMasterConnection& connection)
{
    // Makes the connection a candidate for the server list and for hole punching. The message
    // overwrites what an earlier one set, so a host can send it again to refresh its map or player
    // counts.
    connection.IsServer = 1;
    connection.ServerName = message.Name;
    connection.ServerMap = message.Map;
    // Listed under the address the connection comes from: a self-reported one could point
    // players, and hole punches, at any machine.
    connection.ServerIP = DottedIP(connection.RemoteHost);
    connection.ServerPort = message.Port;
    connection.ServerCurrentPlayers = message.CurrentPlayers;
    connection.ServerTotalPlayers = message.TotalPlayers;
    // Only the fact that there is a password is kept, as "1"; the list needs no more, and the
    // password itself is not stored on the connection.
    connection.ServerPassword = message.Password.empty() ? "" : "1";
    connection.ServerDoNotAdvertise = message.DoNotAdvertise;
    connection.ServerDedicated = message.Dedicated;
    LogField("Name", PrintableText(message.Name));
    LogField("IP", connection.ServerIP);
    LogField("Port", std::to_string(message.Port));
    LogField("Map", PrintableText(message.Map));
    LogField("Players", std::to_string(message.CurrentPlayers) + "/" + std::to_string(message.TotalPlayers));
    LogField("Do Not Advertise", std::to_string(message.DoNotAdvertise));
    LogField("Dedicated", std::to_string(message.Dedicated));
}

void TMasterSideHandler::Handle(TServerDeregistrationMessage&, TMasterConnection& connection)
{
    // Clearing the flag is enough: the other server fields keep their old values, but the list and
    // the hole punch search skip a connection whose IsServer is not 1.
    connection.IsServer = 0;
}

std::string TMasterSideHandler::BuildServerList(const TMasterConnection& requester) const
{
    std::string list;
    for (const auto& server : server_.MasterServerConnections) {
        // A requester sees only hosts with exactly its own GameVersion. DoNotAdvertise hides a
        // host from this list alone; the hole punch handler does not look at it, so a player who
        // knows the address can still be introduced.
        if (!server->IsAlive() || server->IsServer != 1 || server->ServerDoNotAdvertise == 1 ||
            server->GameVersion != requester.GameVersion)
            continue;
        // The order of the fields is the format the client splits by: address, name, total
        // players, current players, map, port, password flag. Total comes before current, so 3
        // players on a server for 8 appear as "8|3".
        list += ListFieldText(server->ServerIP) + "|" + ListFieldText(server->ServerName) + "|" +
                std::to_string(server->ServerTotalPlayers) + "|" + std::to_string(server->ServerCurrentPlayers) + "|" +
                ListFieldText(server->ServerMap) + "|" + std::to_string(server->ServerPort) + "|" +
                (server->ServerPassword.empty() ? "0" : "1") + "\n";
    }
    return list;
}

void TMasterSideHandler::Handle(TServerListMessage& message, TMasterConnection& connection)
{
    TServerListReplyMessage reply;
    try {
        // The list is built in a local string, so an exception leaves no half list in the reply,
        // which is still sent and does not leave the requester waiting.
        reply.ServerList = BuildServerList(connection);
    } catch (const std::exception& error) {
        Log(std::string("Exception occured whilst trying to list servers: ") + error.what(), 1);
    }
    connection.SendMessage(reply, &message);
}

void TMasterSideHandler::Handle(TUpdateInfoMessage& message, TMasterConnection& connection)
{
    const auto update = server_.Database->NewestUpdate(connection.GameName, ToLower(connection.Platform));
    // Only a failed query ends without a reply. A game with no release is answered, with Version
    // -1 and an empty File.
    if (!update) return;
    TUpdateInfoReplyMessage reply;
    reply.Version = update->Version;
    reply.File = update->File;
    connection.SendMessage(reply, &message);
}

void TMasterSideHandler::Handle(TPlayerUsergroupMessage& message, TMasterConnection& connection)
{
    TPlayerUsergroupReplyMessage reply;
    // The fingerprint comes from the message, so the question may concern another player than the
    // sender, while the game is the sender's own. Groups "a" and "b" are joined as "a|b"; after a
    // failed query the reply goes out with no groups added.
    if (const auto groups = server_.Database->Usergroups(message.Fingerprint, connection.GameName)) {
        for (const auto& group : *groups) reply.Usergroups += (reply.Usergroups.empty() ? "" : "|") + group;
    }
    connection.SendMessage(reply, &message);
}

void TMasterSideHandler::Handle(TModLinkMessage& message, TMasterConnection& connection)
{
    // A connection has at most one mod file open, so a transfer still running is closed first,
    // which also sets the size count back to 0.
    CloseModFile(connection);
    TModLinkReplyMessage reply;
    const auto& settings = server_.MasterServerSettings;
    if (settings.Mods_Internal.empty()) {
        Log("Mod upload from " + connection.RemoteAddress() + " refused: no mod folder is set (Mods_Internal).", 1);
        connection.SendMessage(reply, &message);
        return;
    }
    for (int attempt = 0; attempt < TMasterServer::MOD_NAME_ATTEMPTS && !connection.ModFile; ++attempt) {
        // The file name takes nothing from the client, so a client cannot steer where the file
        // lands. The random offset makes it unlikely that two requests in the same millisecond get
        // the same name.
        const std::string name = SHA1(std::to_string(MilliSecs() + Rand(-9999999, 9999999))) + ".dvmod";
        const std::string internal = settings.Mods_Internal + "/" + name;
        // A name already in use costs one attempt and is passed over, so an earlier upload is not
        // overwritten. A failed WriteStream costs an attempt as well.
        if (FileType(internal) != FILETYPE_NONE) continue;
        if (auto file = WriteStream(internal)) {
            // Set together: the open file ends the loop and admits chunks, the internal path is
            // needed to delete a discarded upload, and the external one is the link sent back.
            connection.ModFile = file;
            connection.ModFileInternalURL = internal;
            connection.ModFileExternalURL = settings.Mods_External + "/" + name;
        }
    }
    if (connection.ModFile) {
        reply.Link = connection.ModFileExternalURL;
    } else {
        Log("Unable to open a mod file in '" + settings.Mods_Internal + "' for " + connection.RemoteAddress() + ".", 1);
    }
    connection.SendMessage(reply, &message);
}

void TMasterSideHandler::Handle(TModLinkChunkMessage& message, TMasterConnection& connection)
{
    // Once an upload is completed or discarded, chunks still on their way find no open file and
    // are dropped here.
    if (!connection.ModFile) return;
    if (!message.Data.empty()) {
        // The size limit and ModFileSize count these converted bytes, not the length of the
        // message text.
        const std::string bytes = NarrowToBytes(message.Data);
        // Tested before writing, so the file never grows past the limit, though it may reach it
        // exactly: with 10 bytes left, a chunk of 10 is written and one of 11 discards the whole
        // upload.
        if (connection.ModFileSize + static_cast<int64_t>(bytes.size()) > TMasterServer::MAX_MOD_SIZE) {
            Log("Mod upload from " + connection.RemoteAddress() + " is over the size limit; discarded.", 1);
            // Closing comes before deleting, because Windows normally refuses to delete a file
            // that is still open.
            CloseModFile(connection);
            DeleteFile(connection.ModFileInternalURL);
            return;
        }
        try {
            connection.ModFile->WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
            connection.ModFileSize += static_cast<int64_t>(bytes.size());
        } catch (const TStreamWriteException&) {
            Log("Unable to write mod file '" + connection.ModFileInternalURL + "'; upload discarded.", 1);
            CloseModFile(connection);
            DeleteFile(connection.ModFileInternalURL);
            return;
        }
    }
    // Comes after the write, so the final chunk may carry data and the completed mark together; an
    // empty chunk can also end the upload.
    if (message.Completed == 1) CloseModFile(connection);
}

// Introduces a client to a host: the host is ordered to punch towards the client, and the client
// is told that it may start towards the host.
void TMasterSideHandler::Handle(THolePunchRequestMessage& message, TMasterConnection& connection)
{
    // The requester is reached at the address its connection comes from, whatever it claims.
    const int32_t clientHost = connection.RemoteHost;
    std::shared_ptr<TMasterConnection> server;
    try {
        // Only a live, registered host whose address and port both match is sent an order, so a
        // request cannot direct one at an arbitrary machine. The first match wins, and an
        // exception during the search counts as no match.
        for (const auto& candidate : server_.MasterServerConnections) {
            if (candidate->IsAlive() && candidate->IsServer == 1 &&
                ResolveIPv4(candidate->ServerIP) == message.ServerExternalHost &&
                candidate->ServerPort == message.ServerExternalPort) {
                server = candidate;
                break;
            }
        }
    } catch (const std::exception& error) {
        Log(std::string("Error occured whilst trying to find server:") + error.what(), 1);
        server.reset();
    }
    TStartPunchRequestMessage reply;
    if (server) {
        TStartPunchRequestMessage order;
        // Here the external address is the client's; in the reply below it is the host's. Each
        // side gets the address of the other.
        order.ExternalHost = clientHost;
        order.ExternalPort = message.LocalExternalPort;
        order.Success = 1;
        server->SendMessage(order);
        reply.ExternalHost = message.ServerExternalHost;
        reply.ExternalPort = message.ServerExternalPort;
        reply.Success = 1;
    }
    // Sent whether or not a host was found; without one, the reply keeps the values it was
    // constructed with.
    connection.SendMessage(reply, &message);
    LogField("Server Host", DottedIP(message.ServerExternalHost) + ":" + std::to_string(message.ServerExternalPort));
    LogField("Client Host", DottedIP(clientHost) + ":" + std::to_string(message.LocalExternalPort));
}
