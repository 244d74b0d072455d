// Votes to restart the map, change it or kick a participant: one at a time, counted and
// decided by the host, which tells everyone; clients follow its packets.
#include "engine/log.h"
#include "engine/pak_file.h"
#include "net/aux_socket_stream.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/peer_text.h"
#include "net/vote_services.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/text.h"

#include <algorithm>

// One object for the whole program, made on the first call and returned by reference, so a handler
// set through it is seen by the vote code here.
TVoteServices& VoteServices()
{
    static TVoteServices services;
    return services;
}

namespace {

// These values travel as the type byte of a vote call, so host and clients must agree on them.
constexpr int32_t VOTE_RESTART_MAP = 1;
constexpr int32_t VOTE_CHANGE_MAP = 2;
constexpr int32_t VOTE_KICK = 3;
// Sent as the caller's id when the server itself calls the vote; no participant may have this id,
// or clients would take that one for the caller.
constexpr uint8_t NO_PARTICIPANT_ID = 255;

void PlayVoteSound(TVoteSound sound)
{
    if (const auto& play = VoteServices().PlaySound) play(sound);
}

void TellEveryone(TNetwork& network, const std::string& text) { network.SendChat(text, -1, -1, 1); }

void SendVoteToHost(TNetwork& network, const std::shared_ptr<TPacket>& packet)
{
    if (network.Stream) network.Stream->SendPacket(*packet, 1, PacketChannel(packet->ID));
}

// A client sends just these two fields. The host's broadcast adds the caller's id as a third,
// which RecieveVotePacket reads and RecieveVoteCall does not.
std::shared_ptr<TPacket> VoteCallPacket(int32_t type, const std::string& argument)
{
    auto packet = TPacket::Create(PACKET_VOTE_CALL);
    packet->Stream->WriteByte(static_cast<uint8_t>(type));
    WriteWireText(*packet->Stream, argument, TLengthWidth::Byte);
    return packet;
}

// A map the host screen offers: a ".map" file of the game's map folder, by its bare name.
bool IsOfferedMap(const std::string& name)
{
    const auto files = TPakFile::GetFiles("pak::Bin\\Maps\\");
    return std::any_of(files.begin(), files.end(), [&](const std::string& file) {
        return ToLower(ExtractExt(file)) == "map" && EqualsIgnoreCase(StripAll(file), name);
    });
}

// The participant a kick vote names by its decimal id; null for any other text.
std::shared_ptr<TNetworkClient> KickTarget(const std::string& argument)
{
    const int32_t id = TextToInt(argument);
    // The number must print back as the same text: "7" passes, while "07" or "7x" does not,
    // whatever TextToInt makes of them.
    if (std::to_string(id) != argument) return nullptr;
    return TNetworkClient::FindByID(id);
}

// An empty result means the vote may be called; other text completes the log line in
// RecieveVoteCall.
std::string VoteRefusal(int32_t type, const std::string& argument)
{
    switch (type) {
    case VOTE_RESTART_MAP: return "";
    case VOTE_CHANGE_MAP: return IsOfferedMap(argument) ? "" : "a map the server does not offer";
    case VOTE_KICK: return KickTarget(argument) ? "" : "a participant who is not here";
    default: return "an unknown kind";
    }
}

}  // namespace

std::string TNetwork::VoteIDToMnemonic(int32_t type)
{
    switch (type) {
    case VOTE_RESTART_MAP: return "Restart Map";
    case VOTE_CHANGE_MAP: return "Change Map";
    case VOTE_KICK: return "Kick Player";
    default: return "";
    }
}

// Used by the host and by clients. The caller counts as the first yes, so the tally opens at 1 to
// 0. VoteCast is set as if this machine had called; the client paths that follow another's call
// clear it afterwards.
void TNetwork::StartVote(int32_t type, const std::string& argument, TNetworkClient* caller)
{
    VoteType = type;
    VoteArgument = argument;
    // Shared ownership keeps the caller's record alive while the vote refers to it.
    VoteCaller = caller ? std::static_pointer_cast<TNetworkClient>(caller->shared_from_this()) : nullptr;
    VoteStartTime = MilliSecs();
    VoteInProgress = 1;
    VoteCast = 1;
    VoteYesCount = 1;
    VoteNoCount = 0;
    VoteVoters.clear();
    // Listed as having voted, so CastVote on the host ignores a second vote from the caller.
    if (caller) VoteVoters.push_back(caller->_id);
}

// The host starts the vote and announces it, a client's own call (no caller) starts it locally and
// asks the host, and a client given a caller only follows. The argument is not checked here;
// RecieveVoteCall does that for calls from clients.
void TNetwork::CallVote(int32_t type, const std::string& argument, TNetworkClient* caller)
{
    if (VoteInProgress == 1) return;
    StartVote(type, argument, caller);
    if (IsServer() == 1) {
        auto packet = VoteCallPacket(type, argument);
        packet->Stream->WriteByte(caller ? static_cast<uint8_t>(caller->_id) : NO_PARTICIPANT_ID);
        packet->Broadcast(-1, nullptr, 1, PacketChannel(PACKET_VOTE_CALL));
        TellEveryone(*this, (caller ? caller->_username : std::string("Server")) + " called a [c=144,238,144]" +
                                VoteIDToMnemonic(type) + "[/c] vote!");
        // With a single client there is nobody to wait for, so the vote is decided now, at 1 to 0.
        if (ClientList.Count() == 1) VoteFinished(0);
    } else if (!caller) {
        SendVoteToHost(*this, VoteCallPacket(type, argument));
    } else {
        if (caller != LocalClient.get()) VoteCast = 0;
        PlayVoteSound(TVoteSound::Called);
    }
}

void TNetwork::VoteYes(TNetworkClient* voter) { CastVote(voter, true); }
void TNetwork::VoteNo(TNetworkClient* voter) { CastVote(voter, false); }

// A null voter means this machine's own vote; otherwise a participant's vote is being counted.
void TNetwork::CastVote(TNetworkClient* voter, bool yes)
{
    if (VoteInProgress != 1) return;
    const int packetID = yes ? PACKET_VOTE_YES : PACKET_VOTE_NO;
    if (!voter) {
        if (VoteCast == 1) return;
        // A client's own vote does not touch the tally here. It is counted when the host's packet
        // comes back, so that it is not counted twice.
        VoteCast = 1;
        if (IsServer() != 1) SendVoteToHost(*this, TPacket::Create(packetID));
        return;
    }
    if (IsServer() != 1) {
        CountEchoedVote(yes);
        return;
    }
    if (std::find(VoteVoters.begin(), VoteVoters.end(), voter->_id) != VoteVoters.end()) return;
    VoteVoters.push_back(voter->_id);
    (yes ? VoteYesCount : VoteNoCount) += 1;
    auto packet = TPacket::Create(packetID);
    packet->Stream->WriteByte(static_cast<uint8_t>(voter->_id));
    packet->Broadcast(-1, nullptr, 1, PacketChannel(packetID));
    // The vote ends early once everyone has voted. With 4 clients, the caller's yes, another yes
    // and two noes make 4, and 2 to 2 fails because yes must outnumber no.
    if (VoteYesCount + VoteNoCount >= static_cast<int32_t>(ClientList.Count())) VoteFinished(0);
}

void TNetwork::CountEchoedVote(bool yes)
{
    (yes ? VoteYesCount : VoteNoCount) += 1;
    PlayVoteSound(TVoteSound::Counted);
}

void TNetwork::VoteFinished(int32_t result)
{
    if (VoteInProgress != 1) return;
    const bool host = IsServer() == 1;
    // The host decides from its own tally and ignores result, which is why its callers pass 0; a
    // client takes the host's verdict from the packet.
    const bool passed = host ? VoteYesCount > VoteNoCount : result == 1;
    if (passed)
        VoteSuccess();
    else
        VoteFail();
    // Cleared only after the outcome has been carried out, so CallVote refuses a new vote while
    // the map changes or a participant is kicked.
    VoteInProgress = 0;
    VoteVoters.clear();
    if (host) {
        auto packet = TPacket::Create(PACKET_VOTE_FINISHED);
        packet->Stream->WriteByte(passed ? 1 : 0);
        packet->Broadcast(-1, nullptr, 1, PacketChannel(PACKET_VOTE_FINISHED));
    } else {
        PlayVoteSound(TVoteSound::Finished);
    }
}

void TNetwork::VoteSuccess()
{
    if (IsServer() != 1) return;
    switch (VoteType) {
    case VOTE_RESTART_MAP:
        if (const auto& restart = VoteServices().RestartMap) restart();
        break;
    // The name is enough: on the host ChangeMap hashes the file itself and takes the other details
    // from the archive that holds it.
    case VOTE_CHANGE_MAP: ChangeMap(VoteArgument, "", "", "", "", nullptr); break;
    case VOTE_KICK:
        // Looked up again because the participant may have left since the call was accepted; then
        // nobody is kicked.
        if (const auto target = KickTarget(VoteArgument)) {
            if (target->InUsergroup("developer")) {
                TellEveryone(*this, "Developers cannot be vote kicked!");
                // Returns past the success message below, so the refusal is the only line sent.
                return;
            }
            target->Kick("You were vote-kicked from the game.");
        }
        break;
    default: break;
    }
    TellEveryone(*this, "Vote Succeeded!");
}

void TNetwork::VoteFail()
{
    if (IsServer() == 1) TellEveryone(*this, "Vote Failed!");
}

void TNetwork::UpdateVoteing()
{
    // Time running out does not mean failure: the votes cast so far decide, so a call nobody
    // answered passes at 1 to 0.
    if (IsServer() == 1 && VoteInProgress == 1 && MilliSecs() - VoteStartTime > VOTE_TIMEOUT) VoteFinished(0);
}

void TNetwork::RecieveVoteCall(TPacket& packet, TNetworkClient& caller)
{
    TStream& in = *packet.Stream;
    const int32_t type = in.ReadByte();
    const std::string argument = ReadWireText(in, TLengthWidth::Byte);
    const std::string refusal = VoteRefusal(type, argument);
    if (!refusal.empty()) {
        Log("Ignored a vote called by " + caller.Describe() + " for " + refusal + " (" + std::to_string(type) + ", '" +
            PrintableText(argument) + "').");
        return;
    }
    // If another vote is already running, CallVote drops this one without a reply.
    CallVote(type, argument, &caller);
}

void TNetwork::RecieveVotePacket(TPacket& packet)
{
    TStream& in = *packet.Stream;
    switch (packet.ID) {
    case PACKET_VOTE_CALL: {
        const int32_t type = in.ReadByte();
        const std::string argument = ReadWireText(in, TLengthWidth::Byte);
        const int32_t callerID = in.ReadByte();
        if (VoteInProgress == 1) break;  // this machine's own call coming back
        const auto caller = TNetworkClient::FindByID(callerID);
        StartVote(type, argument, caller.get());
        // The null check matters: an unknown caller and an unset LocalClient would compare equal,
        // and this machine would count as having voted.
        if (!caller || caller != LocalClient) VoteCast = 0;
        PlayVoteSound(TVoteSound::Called);
        break;
    }
    case PACKET_VOTE_YES:
    case PACKET_VOTE_NO:
        in.ReadByte();  // the voter's id; the count is what the vote shows
        // An echo that arrives when no vote is running is read but not counted.
        if (VoteInProgress == 1) CountEchoedVote(packet.ID == PACKET_VOTE_YES);
        break;
    // A 1 means passed and any other byte failed; VoteFinished does nothing when no vote is
    // running here.
    case PACKET_VOTE_FINISHED: VoteFinished(in.ReadByte()); break;
    default: break;
    }
}
