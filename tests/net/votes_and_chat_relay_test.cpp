// Votes decided by the host and followed by its clients, and the host's relay of the chat
// lines clients send: a host and clients on loopback ENet in one process, a replaced clock.
#include "engine/log_capture.h"
#include "engine/pak_file.h"
#include "platform/bank.h"
#include "net/network_game_interface.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/peer_text.h"
#include "net/vote_services.h"
#include "platform/clock.h"
#include "support/net_machines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Plays out votes and chat lines between a host and its clients and checks what each machine ends
// up showing. Start replaces the clock and hangs recorders on the global chat, restart and sound
// hooks; the hooks ask CurrentNetwork which machine is acting, so one shared list can tell the
// machines apart. A test acts as one machine through Act, lets Settle pump updates until an
// outcome is visible or moves time with PassTime, and then reads the host's vote fields or the
// recorders. Start has to come first, since it creates the session that the helpers use.
struct TShownLine {
    std::string Machine, Text;
    int32_t To, From, Action;
};

// Holds no session until Start runs, so each test picks its own number of clients and can prepare
// archives or further hooks beforehand.
class VoteSessionTest : public testing::Test {
protected:
    void Start(int clients)
    {
        // The clock is replaced before the session exists, so whatever time the machines read
        // while being set up already comes from now_.
        SetClockSource([this] { return now_; });
        session_ = std::make_unique<TLoopbackSession>(clients);
        NetworkGameServices().ShowChat = [this](const std::string& text, int32_t to, int32_t from, int32_t action) {
            shown_.push_back({session_->NameOf(&CurrentNetwork()), text, to, from, action});
        };
        VoteServices().RestartMap = [this] { ++restarts_; };
        VoteServices().PlaySound = [this](TVoteSound sound) { ++sounds_[session_->NameOf(&CurrentNetwork())][sound]; };
    }
    void TearDown() override
    {
        session_.reset();
        // The hooks are global and capture this, so they must be gone before the fixture is: a
        // later test in the same process would otherwise call into a destroyed object.
        NetworkGameServices().ShowChat = nullptr;
        VoteServices() = TVoteServices();
        SetClockSource(nullptr);
    }

    // Lets every machine take its updates until the condition holds.
    // The caller's line comes from the builtin: the standard header's own needs a newer clang.
    void Settle(const std::function<bool()>& done, int line = __builtin_LINE())
    {
        // A failed ASSERT leaves only this helper, not the test that called it. The streamed text
        // is built only on failure, so it describes the state at the moment the wait gave up.
        ASSERT_TRUE(PumpUntil(done, [this] {
            ENet_UpdateSockets();
            session_->UpdateAll();
        })) << "waited in vain at line " << line << DescribeShown();
    }
    std::string DescribeShown() const
    {
        std::string text = "\nvote " + std::to_string(session_->Host.Session->VoteInProgress) + " yes " +
                           std::to_string(session_->Host.Session->VoteYesCount) + "; shown:";
        for (const auto& line : shown_) text += "\n  " + line.Machine + ": " + line.Text;
        return text;
    }
    // A few rounds of updates for what should not happen.
    void Rounds(int count = 30)
    {
        for (int i = 0; i < count; ++i) {
            ENet_UpdateSockets();
            session_->UpdateAll();
            // Gives the loopback sockets real time to deliver. The replaced clock stands still
            // here, so waiting cannot bring a vote nearer to its time-out.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The clock moves on in half seconds, every machine updating, so the peers stay in touch.
    void PassTime(int64_t ms)
    {
        for (int64_t passed = 0; passed < ms;) {
            // The last step is cut to what is left, so the clock moves by exactly ms: 1200 gives
            // 500, 500 and 200. The time-out tests need this to stop on the limit itself and then
            // go one millisecond past it.
            const int64_t step = std::min<int64_t>(500, ms - passed);
            now_ += step;
            passed += step;
            Rounds(2);
        }
    }
    TNetwork& HostSession() { return *session_->Host.Session; }
    TNetwork& ClientSession(int id) { return *session_->Client(id).Session; }
    // The host's system lines as one client saw them.
    std::vector<std::string> LinesOn(const std::string& machine) const
    {
        std::vector<std::string> lines;
        for (const auto& line : shown_)
            if (line.Machine == machine) lines.push_back(line.Text);
        return lines;
    }
    bool Shown(const std::string& machine, const std::string& text) const
    {
        const auto lines = LinesOn(machine);
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    // Sends a ready-made packet without going through CallVote, VoteYes or VoteNo, so a test sees
    // the host's own handling, whatever the client's methods would have done first.
    void RawFromClient(int id, const std::shared_ptr<TPacket>& packet)
    {
        session_->Client(id).Act(
            [&] { CurrentNetwork().Stream->SendPacket(*packet, 1, PacketChannel(packet->ID)); });
    }

    // Milliseconds. Only PassTime moves it, so a vote called earlier starts at a known time
    // however long the sockets take.
    int64_t now_ = 1000000;
    std::unique_ptr<TLoopbackSession> session_;
    std::vector<TShownLine> shown_;
    int restarts_ = 0;
    std::map<std::string, std::map<TVoteSound, int>> sounds_;
};

// With a single client the caller's own yes is every vote there is, so the host closes the vote
// without the clock moving.
TEST_F(VoteSessionTest, TheOnlyPlayersCallPassesAtOnce)
{
    Start(1);
    session_->Client(0).Act([] { CurrentNetwork().CallVote(1, "", nullptr); });
    // Checked before any further update runs: CallVote marks the caller as having voted by itself,
    // without waiting for the host.
    EXPECT_EQ(ClientSession(0).VoteCast, 1);
    Settle([&] { return Shown("client 0", "Vote Succeeded!"); });
    EXPECT_EQ(restarts_, 1);
    EXPECT_EQ(HostSession().VoteInProgress, 0);
    EXPECT_TRUE(Shown("client 0", "client 0 called a [c=144,238,144]Restart Map[/c] vote!"));
    // The client may show the result line before its own vote state is cleared, so the two are
    // waited for separately.
    Settle([&] { return ClientSession(0).VoteInProgress == 0; });
    EXPECT_EQ(sounds_["client 0"][TVoteSound::Finished], 1);
    for (const auto& line : shown_) EXPECT_EQ(line.Action, 1) << line.Text;
}

// The caller's yes meets one no, and the third client stays silent. Not everyone has voted, so the
// vote stays open until the time-out, where one against one fails.
TEST_F(VoteSessionTest, YesNoAndSilenceFailAtTheTimeOut)
{
    Start(3);
    session_->Client(0).Act([] { CurrentNetwork().CallVote(1, "", nullptr); });
    // Client 1 must know of the vote before it can answer, and client 2 before its count of the
    // answer means anything.
    Settle([&] { return ClientSession(1).VoteInProgress == 1 && ClientSession(2).VoteInProgress == 1; });
    EXPECT_EQ(ClientSession(1).VoteCast, 0);
    EXPECT_EQ(sounds_["client 1"][TVoteSound::Called], 1);
    session_->Client(1).Act([] { CurrentNetwork().VoteNo(nullptr); });
    Settle([&] { return ClientSession(2).VoteNoCount == 1; });
    EXPECT_EQ(sounds_["client 2"][TVoteSound::Counted], 1);

    // Stops exactly on the limit, where the vote is still open; the next millisecond closes it.
    // The clock has stood still since the call, so the limit is measured from the call itself.
    PassTime(TNetwork::VOTE_TIMEOUT);
    EXPECT_EQ(HostSession().VoteInProgress, 1);
    PassTime(1);
    Settle([&] { return Shown("client 2", "Vote Failed!"); });
    EXPECT_EQ(restarts_, 0);
    Settle([&] { return ClientSession(2).VoteInProgress == 0; });
}

// Silence does not count as a no: the time-out finds one yes and nothing against it, which is
// enough.
TEST_F(VoteSessionTest, AVoteNobodyAnswersPassesOnTheCallersYes)
{
    Start(2);
    session_->Client(0).Act([] { CurrentNetwork().CallVote(1, "", nullptr); });
    Settle([&] { return HostSession().VoteInProgress == 1; });
    PassTime(TNetwork::VOTE_TIMEOUT + 1);
    Settle([&] { return Shown("client 1", "Vote Succeeded!"); });
    EXPECT_EQ(restarts_, 1);
}

// The host itself keeps track of who has voted. Of the three raw yes packets only client 1's first
// one adds to the count, which gives 2 together with the caller's.
TEST_F(VoteSessionTest, ADoubleYesCountsOnceAndASecondCallIsIgnored)
{
    Start(3);
    session_->Client(0).Act([] { CurrentNetwork().CallVote(1, "", nullptr); });
    Settle([&] { return ClientSession(1).VoteInProgress == 1; });
    // A kick vote called while the restart vote runs; VoteType staying at 1 shows that it did not
    // take over.
    session_->Client(2).Act([] { CurrentNetwork().CallVote(3, "1", nullptr); });
    RawFromClient(1, TPacket::Create(PACKET_VOTE_YES));
    RawFromClient(1, TPacket::Create(PACKET_VOTE_YES));
    RawFromClient(0, TPacket::Create(PACKET_VOTE_YES));  // the caller has voted already
    Rounds();
    EXPECT_EQ(HostSession().VoteYesCount, 2);
    EXPECT_EQ(HostSession().VoteType, 1);
    EXPECT_EQ(HostSession().VoteInProgress, 1);
    // The third yes makes three of three, which ends the vote without moving the clock.
    session_->Client(2).Act([] { CurrentNetwork().VoteYes(nullptr); });
    Settle([&] { return Shown("client 0", "Vote Succeeded!"); });
    EXPECT_EQ(HostSession().VoteYesCount, 3);
}

// Three kick votes in one session, each carried by the caller's single yes at the time-out.
// Whether the target can be kicked is settled when the vote ends, not when it is called: the vote
// against a developer opens normally and is turned down only at the end.
TEST_F(VoteSessionTest, KickVotes)
{
    Start(3);
    session_->Host.Act([] { TNetworkClient::FindByID(1)->_usergroups = {"Developer"}; });
    session_->Client(0).Act([] { CurrentNetwork().CallVote(3, "1", nullptr); });
    Settle([&] { return HostSession().VoteInProgress == 1; });
    PassTime(TNetwork::VOTE_TIMEOUT + 1);
    Settle([&] { return Shown("client 2", "Developers cannot be vote kicked!"); });
    EXPECT_FALSE(Shown("client 2", "Vote Succeeded!"));
    EXPECT_EQ(HostSession().ClientList.Count(), 3u);

    session_->Client(0).Act([] { CurrentNetwork().CallVote(3, "2", nullptr); });
    Settle([&] { return HostSession().VoteInProgress == 1; });
    PassTime(TNetwork::VOTE_TIMEOUT + 1);
    Settle([&] { return Shown("client 1", "Vote Succeeded!"); });
    EXPECT_EQ(session_->Host.Act([] { return TNetworkClient::FindByID(2)->_kicked; }), 1);

    // The target is gone before the end: the vote passes without a kick.
    shown_.clear();
    session_->Client(0).Act([] { CurrentNetwork().CallVote(3, "1", nullptr); });
    Settle([&] { return HostSession().VoteInProgress == 1; });
    // Removed only once the vote is open, because a call naming an id that no client has is
    // ignored from the start.
    session_->Host.Act([] { CurrentNetwork().ClientList.Remove(TNetworkClient::FindByID(1).get()); });
    PassTime(TNetwork::VOTE_TIMEOUT + 1);
    Settle([&] { return Shown("client 0", "Vote Succeeded!"); });
}

TEST_F(VoteSessionTest, AChangeMapVoteForAnOfferedMapChangesIt)
{
    auto maps = TPakFile::Create();
    const std::string bytes = "a map";
    // The vote names the map without folder or extension: "yard" is matched to this entry, and
    // LoadMap receives its path with pak:: in front. The entry must exist before the call, since a
    // vote for an unknown map is ignored.
    maps->AddFile("Bin\\Maps\\yard.map", std::make_shared<TBank>(std::vector<uint8_t>(bytes.begin(), bytes.end())));
    std::vector<std::string> loaded;
    // Captures loaded by reference, and TearDown does not reset this hook, so the test clears it
    // before loaded goes out of scope.
    NetworkGameServices().LoadMap = [&](const std::string& path) {
        loaded.push_back(session_->NameOf(&CurrentNetwork()) + " " + path);
    };
    Start(1);
    session_->Client(0).Act([] { CurrentNetwork().CallVote(2, "yard", nullptr); });
    // The host changes the map at once; its archive entry lives only in memory here, so the
    // client's own check of the file is left out.
    Settle([&] { return !loaded.empty(); });
    EXPECT_EQ(loaded[0], "host pak::Bin\\Maps\\yard.map");
    EXPECT_EQ(HostSession().CurrentMap, "yard");
    NetworkGameServices().LoadMap = nullptr;
    maps->Dispose();
}

// Types 0 and 4 lie outside 1 to 3, neither map name matches an offered map, no client has the id
// 7, "1x" is not wholly a number although client 1 exists, and a kick needs an id. No open vote
// and one log line per call together show that each was turned down.
TEST_F(VoteSessionTest, TheHostIgnoresVotesItCouldNotCarryOut)
{
    Start(2);
    TLogCapture log("votes_refused.log");
    const std::vector<std::pair<int, std::string>> refused = {
        {0, ""}, {4, ""}, {2, "no-such-map"}, {2, "..\\..\\secret"}, {3, "7"}, {3, "1x"}, {3, ""}};
    for (const auto& [type, argument] : refused) {
        auto packet = TPacket::Create(PACKET_VOTE_CALL);
        packet->Stream->WriteByte(static_cast<uint8_t>(type));
        WriteWireText(*packet->Stream, argument, TLengthWidth::Byte);
        RawFromClient(0, packet);
    }
    Rounds(60);
    EXPECT_EQ(HostSession().VoteInProgress, 0);
    EXPECT_TRUE(LinesOn("client 1").empty());
    int ignored = 0;
    // Adds 1 for a matching line and 0 for another, so the total has to come to seven.
    for (const auto& line : log.Lines()) ignored += line.find("Ignored a vote called by") != std::string::npos;
    EXPECT_EQ(ignored, static_cast<int>(refused.size()));
}

// The host's announcement of a vote uses these names. The types just outside the range, 0 and 4,
// give an empty text.
TEST(VoteNames, MnemonicsByType)
{
    EXPECT_EQ(TNetwork::VoteIDToMnemonic(1), "Restart Map");
    EXPECT_EQ(TNetwork::VoteIDToMnemonic(2), "Change Map");
    EXPECT_EQ(TNetwork::VoteIDToMnemonic(3), "Kick Player");
    EXPECT_EQ(TNetwork::VoteIDToMnemonic(0), "");
    EXPECT_EQ(TNetwork::VoteIDToMnemonic(4), "");
}

// Builds a chat packet field by field. The declared length is independent of the text, so a case
// can state one that does not fit, such as 900 for the five bytes of "short". A negative action
// leaves the last byte out.
std::shared_ptr<TPacket> RawChat(int32_t to, int32_t from, int32_t declaredLength, const std::string& text, int action)
{
    auto packet = TPacket::Create(PACKET_CHAT);
    packet->Stream->WriteInt(to);
    packet->Stream->WriteInt(from);
    packet->Stream->WriteInt(declaredLength);
    packet->Stream->WriteBytes(text.data(), static_cast<int64_t>(text.size()));
    if (action >= 0) packet->Stream->WriteByte(static_cast<uint8_t>(action));
    return packet;
}

TEST_F(VoteSessionTest, TheHostRelaysOnlyWhatAPlayerMaySay)
{
    Start(3);
    struct RelayCase {
        const char* what;
        std::shared_ptr<TPacket> packet;
        std::vector<std::string> reached;  // the machines that show it, with client 0 as sender
        int32_t action;
    };
    // One character over the limit and sent with its true length, so that only the limit can
    // refuse it.
    const std::string longLine(TNetworkClient::MAX_CHAT_LENGTH + 1, 'x');
    const std::vector<RelayCase> cases = {
        {"to everyone", RawChat(-1, 0, 5, "hello", 0), {"client 1", "client 2"}, 0},
        {"an action", RawChat(-1, 0, 5, "waves", 1), {"client 1", "client 2"}, 1},
        {"a forged sender", RawChat(-1, 2, 6, "forged", 0), {"client 1", "client 2"}, 0},
        {"private", RawChat(2, 0, 4, "psst", 0), {"client 2"}, 0},
        {"the host's style", RawChat(-1, 0, 5, "plain", 2), {}, 0},
        {"an unknown addressee", RawChat(7, 0, 5, "lost?", 0), {}, 0},
        {"a length past the payload", RawChat(-1, 0, 900, "short", 0), {}, 0},
        {"no kind byte", RawChat(-1, 0, 5, "nokind", -1), {}, 0},
        {"too long", RawChat(-1, 0, static_cast<int32_t>(longLine.size()), longLine, 0), {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shown_.clear();
        RawFromClient(0, c.packet);
        // Sent by the same client on the same channel, the marker arrives after the case's packet.
        // Once both other clients show it, the case has been relayed or refused, and a missing
        // line is a real absence.
        RawFromClient(0, RawChat(-1, 0, 6, "marker", 0));
        Settle([&] { return Shown("client 1", "marker") && Shown("client 2", "marker"); });
        std::vector<std::string> reached;
        for (const auto& line : shown_) {
            if (line.Text == "marker") continue;
            reached.push_back(line.Machine);
            // Holds for the forged case too: its packet names client 2 as sender, yet the line
            // arrives as client 0's, because the host goes by the connection.
            EXPECT_EQ(line.From, 0);
            EXPECT_EQ(line.Action, c.action);
        }
        // Clients receive in no fixed order among themselves, and the expected lists are written
        // sorted.
        std::sort(reached.begin(), reached.end());
        EXPECT_EQ(reached, c.reached);
    }
}

}  // namespace
