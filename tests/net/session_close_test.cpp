// What a session leaves behind when it closes: nothing. A player kicked by a vote, whose session
// the kick closed before the vote's result came, joins the same host again in the same program
// and finds no vote running: it can call one, and the others hear it. A host and three players
// in one process, joined through the real connect and handshake.
#include "engine/log_capture.h"
#include "support/net_session.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t VOTE_RESTART_MAP = 1;
constexpr int32_t VOTE_KICK_PLAYER = 3;

bool VoteRunning() { return CurrentNetwork().VoteInProgress == 1; }
bool RestartVoteRunning() { return VoteRunning() && CurrentNetwork().VoteType == VOTE_RESTART_MAP; }

// What the current session still holds of a session, by name; "" when it holds nothing.
std::string SessionLeftovers()
{
    const TNetwork& session = CurrentNetwork();
    std::string left;
    const auto note = [&](bool kept, const char* what) {
        if (kept) left += std::string(" ") + what;
    };
    note(session.VoteInProgress != 0 || session.VoteType != 0 || !session.VoteArgument.empty() || session.VoteCaller ||
             session.VoteCast != 0 || session.VoteYesCount != 0 || session.VoteNoCount != 0,
         "vote");
    note(session.LocalClient || session.LocalPlayer, "local-participant");
    note(session.SyncStateReceived != 0, "game-state");
    note(!session.Snapshots.empty() || !session.SnapshotsBeforeSync.empty(), "snapshots");
    note(!session.PingSendTimes.empty() || !session.PingSamples.empty(), "pings");
    return left;
}

TEST(SessionClose, APlayerKickedByVoteJoinsAgainWithNoVoteLeftAndCanCallOne)
{
    TTempDir temp;
    TLogCapture log("session_close.log");
    TSessionHarness harness;
    // The votes need no map.
    NetworkConfig().Game_StartMap = "";
    ASSERT_TRUE(harness.Listen());
    int result = -1;
    auto& caller = harness.Join("Caller", "", result);
    ASSERT_EQ(result, 0);
    auto& kicked = harness.Join("Kicked", "", result);
    ASSERT_EQ(result, 0);
    auto& third = harness.Join("Third", "", result);
    ASSERT_EQ(result, 0);
    // Every player has the game state and a ping answered: the session holds something.
    ASSERT_TRUE(harness.StepUntil([&] {
        return kicked.Act([] { return CurrentNetwork().SyncStateReceived == 1 && !CurrentNetwork().PingSamples.empty(); });
    }));

    const std::string target = kicked.Act([] { return std::to_string(CurrentNetwork().LocalClient->_id); });
    caller.Act([&] { CurrentNetwork().CallVote(VOTE_KICK_PLAYER, target, nullptr); });
    ASSERT_TRUE(harness.StepUntil([&] { return kicked.Act(VoteRunning) && third.Act(VoteRunning); }));
    kicked.Act([] { CurrentNetwork().VoteNo(nullptr); });
    third.Act([] { CurrentNetwork().VoteYes(nullptr); });
    // The kick comes before the vote's result, and ends the session.
    ASSERT_TRUE(harness.StepUntil([&] { return kicked.Act([] { return CurrentNetwork().Socket == nullptr; }); }))
        << [&] {
               std::string lines;
               for (const auto& line : log.Lines()) lines += line + "\n";
               return lines;
           }();
    EXPECT_EQ(kicked.Act(SessionLeftovers), "") << "what the closed session still held";

    ASSERT_EQ(harness.JoinAgain(kicked, ""), 0);
    EXPECT_FALSE(kicked.Act(VoteRunning)) << "the vote it was kicked by";
    kicked.Act([] { CurrentNetwork().CallVote(VOTE_RESTART_MAP, "", nullptr); });
    ASSERT_TRUE(harness.StepUntil([&] {
        return harness.Host.Act(RestartVoteRunning) && caller.Act(RestartVoteRunning) && third.Act(RestartVoteRunning);
    })) << "the host and the others hear the returning player's vote";
    EXPECT_EQ(harness.Host.Act([] {
        const auto& caller = CurrentNetwork().VoteCaller;
        return caller ? caller->_username : std::string();
    }), "Kicked");
}

}  // namespace
