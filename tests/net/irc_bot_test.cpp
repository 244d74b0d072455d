// The chat client's line handling, as a table over one loopback connection.
#include "engine/log_capture.h"
#include "net/irc_bot.h"
#include "support/deadlines.h"
#include "support/loopback_pair.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>

namespace {

// A bot whose connection ends in the test's own hands.
class IrcLines : public testing::Test {
protected:
    void SetUp() override
    {
        // The connection is put in place without Connect or Login, so no USER or NICK line is
        // waiting and Written() shows just what the test itself caused.
        bot_.Socket = pair_.Client;
        bot_.Stream = std::make_shared<TSocketStream>(pair_.Client, 1 << 20, 1 << 20);
        bot_.NickName = "Player";
        bot_.Channel = "#drovask";
    }
    // What the bot has written so far.
    std::string Written()
    {
        bot_.Stream->Pump();
        std::string all;
        char buffer[4096];
        // The stream has no message boundaries, so the read goes on for about 20 ms instead of
        // stopping at the first empty Receive. Reading consumes the bytes: each call returns what
        // came since the last one, and an empty string means nothing arrived in that time.
        for (int i = 0; i < 20; ++i) {
            const int64_t got = pair_.Server->Receive(buffer, sizeof buffer);
            if (got > 0) all.append(buffer, static_cast<std::size_t>(got));
            Delay(1);
        }
        return all;
    }
    TLoopbackPair pair_;
    TIRCBot bot_;
};

TEST_F(IrcLines, ProcessPacketTable)
{
    struct IrcLineCase {
        const char* line;
        std::vector<std::string> usersBefore;
        // The newest message after the line, or nothing added when from is "-".
        std::string from, text;
        // In the table, type 2 is channel talk and kicks, 1 is an action and 0 is the rest. piped
        // is 1 for a __DVINTERNAL__ line and force is 1 for an accepted __DVNOTICE__ line.
        int type, piped, force;
        std::vector<std::string> usersAfter;
    };
    const std::vector<std::string> channel = {"@Boss", "Player", "+Voiced"};
    // Mode letters take their arguments in order, and the signs apply until the next sign. In
    // "+ov-v Player Voiced Voiced", +o makes Player "@Player", +v leaves "+Voiced" as it was and
    // -v strips it to "Voiced". In "+bh *!*@bad Player", b uses up the mask, so h reaches Player
    // and gives "%Player".
    const IrcLineCase cases[] = {
        {":Boss!b@host PRIVMSG #drovask :hello there", channel, "Boss", "hello there", 2, 0, 0, channel},
        {":Boss!b@2001:db8::1 PRIVMSG #drovask :colons: fine", channel, "Boss", "colons: fine", 2, 0, 0, channel},
        {":Boss!b@h PRIVMSG #drovask :\1ACTION waves\1", channel, "Boss", "waves", 1, 0, 0, channel},
        {":Boss!b@h PRIVMSG #drovask :\1ACTION never closed", channel, "Boss", "never closed", 1, 0, 0, channel},
        {":Other!o@h PRIVMSG #drovask :__DVINTERNAL__ Other ranked up", channel, "", "Other ranked up", 0, 1, 0, channel},
        {":Boss!b@h PRIVMSG #drovask :__DVNOTICE__ restart soon", channel, "Server", "restart soon", 0, 0, 1, channel},
        {":Voiced!v@h PRIVMSG #drovask :__DVNOTICE__ voiced may", channel, "Server", "voiced may", 0, 0, 1, channel},
        {":Player!p@h PRIVMSG #drovask :__DVNOTICE__ not an op", channel, "-", "", 0, 0, 0, channel},
        {":Nobody!n@h PRIVMSG #drovask :__DVNOTICE__ stranger", channel, "-", "", 0, 0, 0, channel},
        {":irc.test NOTICE AUTH :*** Looking up your hostname", channel, "-", "", 0, 0, 0, channel},
        {"NOTICE AUTH :*** no prefix either", channel, "-", "", 0, 0, 0, channel},
        {":irc.test NOTICE Player :welcome", channel, "", "welcome", 0, 0, 0, channel},
        {":New!n@h JOIN :#drovask", channel, "Server", "New has joined.", 0, 0, 0, {"@Boss", "Player", "+Voiced", "New"}},
        {":Boss!b@h PART #drovask :bye", channel, "Server", "Boss has left.", 0, 0, 0, {"Player", "+Voiced"}},
        {":Voiced!v@h QUIT :gone", channel, "Server", "Voiced has left.", 0, 0, 0, {"@Boss", "Player"}},
        {":Boss!b@h KICK #drovask Voiced :out", channel, "Server", "Voiced was kicked.", 2, 0, 0, {"@Boss", "Player"}},
        {":Boss!b@h KICK #drovask Player :out", channel, "Server", "You were kicked.", 2, 0, 0, {"@Boss", "+Voiced"}},
        {":Boss!b@h KICK #drovask PLAYER :out", channel, "Server", "You were kicked.", 2, 0, 0, channel},
        {":Boss!b@h KICK #drovask", channel, "-", "", 0, 0, 0, channel},
        {":Boss!b@h NICK :Chief", channel, "Server", "Boss has changed name to Chief.", 0, 0, 0, {"@Chief", "Player", "+Voiced"}},
        {":Player!p@h NICK :Hero", channel, "Server", "Changed name to Hero.", 0, 0, 0, {"@Boss", "Hero", "+Voiced"}},
        {":Boss!b@h MODE #drovask -o Boss", channel, "-", "", 0, 0, 0, {"Boss", "Player", "+Voiced"}},
        {":Boss!b@h MODE #drovask +ov-v Player Voiced Voiced", channel, "-", "", 0, 0, 0, {"@Boss", "@Player", "Voiced"}},
        {":Boss!b@h MODE #drovask +bh *!*@bad Player", channel, "-", "", 0, 0, 0, {"@Boss", "%Player", "+Voiced"}},
        {":Boss!b@h MODE #other -o Boss", channel, "-", "", 0, 0, 0, channel},
        {":irc.test 332 Player #drovask :Topic of the day", channel, "Server", "Topic of the day", 0, 0, 0, channel},
        {":irc.test 353 Player = #drovask :~Owner  Player", channel, "-", "", 0, 0, 0, {"~Owner", "Player"}},
        {"   ", channel, "-", "", 0, 0, 0, channel},
        {":irc.test 999 Player :unknown", channel, "-", "", 0, 0, 0, channel},
    };
    for (const auto& c : cases) {
        bot_.Messages.clear();
        // Rows change the user list, and the NICK row makes the bot "Hero", so both are restored
        // before each line. With Messages emptied too, back() below can only come from this row's
        // line.
        bot_.Users = c.usersBefore;
        bot_.NickName = "Player";
        bot_.ProcessPacket(c.line);
        // An empty sender is a real result, as for the internal and welcome rows, so "no message"
        // needs the separate mark "-".
        if (c.from == "-") {
            EXPECT_TRUE(bot_.Messages.empty()) << c.line;
        } else if (!bot_.Messages.empty()) {
            const auto& m = *bot_.Messages.back();
            EXPECT_EQ(m.FromUser, c.from) << c.line;
            EXPECT_EQ(m.Message, c.text) << c.line;
            EXPECT_EQ(m.MsgType, c.type) << c.line;
            EXPECT_EQ(m.PipedIn, c.piped) << c.line;
            EXPECT_EQ(m.ForcePipe, c.force) << c.line;
        } else {
            // Calling back() on an empty list would be undefined, so a missing message is recorded
            // as a failure and the table goes on.
            ADD_FAILURE() << "no message for " << c.line;
        }
        EXPECT_EQ(bot_.Users, c.usersAfter) << c.line;
    }
}

TEST_F(IrcLines, OperatorStatusFollowsRenamesAndModes)
{
    bot_.Users = {"@Boss", "Pleb"};
    EXPECT_EQ(bot_.IsOp("Boss"), 1);
    // Rights are held as a prefix on the list entry. The part removes "@Boss" as a whole, so when
    // Pleb takes the name the entry becomes a bare "Boss".
    bot_.ProcessPacket(":Boss!b@h PART #drovask :bye");
    bot_.ProcessPacket(":Pleb!p@h NICK :Boss");
    EXPECT_EQ(bot_.Users, (std::vector<std::string>{"Boss"}));
    EXPECT_EQ(bot_.IsOp("Boss"), 0) << "a former operator's nick gives no rights";
    bot_.ProcessPacket(":Boss!p@h PRIVMSG #drovask :__DVNOTICE__ fake");
    // The two messages are the departure and the rename; an accepted notice would be the third.
    EXPECT_TRUE(bot_.Messages.size() == 2) << "the impostor's notice is refused";
}

TEST_F(IrcLines, NamesInSeveralLinesAreKeptTogether)
{
    bot_.ProcessPacket(":irc.test 353 Player = #drovask :@Boss a b");
    bot_.ProcessPacket(":irc.test 353 Player = #drovask :c d");
    // 366 closes the list. Until then each 353 line adds its names to those before it; the first
    // 353 after it starts afresh, which is why "e" ends up alone.
    bot_.ProcessPacket(":irc.test 366 Player #drovask :End of NAMES list");
    EXPECT_EQ(bot_.Users, (std::vector<std::string>{"@Boss", "a", "b", "c", "d"}));
    bot_.ProcessPacket(":irc.test 353 Player = #drovask :e");
    EXPECT_EQ(bot_.Users, (std::vector<std::string>{"e"}));
}

TEST_F(IrcLines, LinesAreTakenOneAtATimeWhateverTheirEnds)
{
    // One write carries a line ended by CR LF, one ended by LF alone, and the start of a third.
    SendAll(*pair_.Server, "PING :abc\r\nPING :def\nPING :gh");
    // The bytes may already have moved from the stream into the bot's own Buffer, so either place
    // counts as arrived.
    PollUntil([&] { return bot_.Stream->Available() > 0 || !bot_.Buffer.empty(); }, [&] { bot_.Stream->Pump(); });
    // Each Update handles one line at most, so the second PING stays unanswered until the next
    // call.
    bot_.Update();
    EXPECT_EQ(Written(), "PONG abc\r\n");
    bot_.Update();
    EXPECT_EQ(Written(), "PONG def\r\n");
    bot_.Update();
    EXPECT_EQ(Written(), "") << "a line without its end waits";
    // The CR goes out alone and the LF opens the next write. If the CR already ended the PING, the
    // leftover LF must not count as an empty line: that would use up the one Update left for the
    // message behind it.
    SendAll(*pair_.Server, "i\r");
    PollUntil([&] { return bot_.Stream->Available() > 0; }, [&] { bot_.Stream->Pump(); });
    bot_.Update();
    SendAll(*pair_.Server, "\n:Boss!b@h PRIVMSG #drovask :next\r\n");
    PollUntil([&] { return bot_.Stream->Available() > 0; }, [&] { bot_.Stream->Pump(); });
    bot_.Update();
    EXPECT_EQ(Written(), "PONG ghi\r\n");
    ASSERT_FALSE(bot_.Messages.empty());
    EXPECT_EQ(bot_.Messages.back()->Message, "next") << "a line end split over two reads is handled once";
}

TEST_F(IrcLines, AMegabyteWithoutALineEndIsDroppedWithALogLine)
{
    TTempDir temp;
    TLogCapture log("irc.log");
    // Set by the sending thread and read by the loop below, hence atomic.
    std::atomic<bool> sent{false};
    // A megabyte can be more than the socket buffers hold, so sending it from this thread could
    // block with nobody reading at the other end.
    std::thread flood([this, &sent] {
        SendAll(*pair_.Server, std::string(1024 * 1024, 'x') + "\r\nPING :after\r\n");
        sent = true;
    });
    // A slow sender on a loaded machine is waited for; once all is sent, a bounded number of
    // updates must reach the line.
    std::string written;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(REACTION_DEADLINE_MS);
    // Three things end the loop: the answer, the deadline, or 200 rounds begun after the sending
    // was done. At 50 updates a round that allows 10000 updates.
    for (int roundsAfterSent = 0; written.find("PONG after") == std::string::npos && roundsAfterSent < 200 &&
                                  std::chrono::steady_clock::now() < deadline;) {
        // Read before the updates, so a round counts against the limit only if everything had been
        // sent before it began.
        const bool allSent = sent;
        for (int j = 0; j < 50; ++j) bot_.Update();
        written += Written();
        if (allSent) ++roundsAfterSent;
    }
    EXPECT_EQ(written, "PONG after\r\n") << "the line after the dropped one is handled";
    flood.join();
    EXPECT_LE(bot_.Buffer.size(), TIRCBot::MAX_BACKLOG);
    EXPECT_TRUE(log.HasLineWith("IRC: dropped"));
}

TEST_F(IrcLines, TheLineAfterALongOneIsHandledWhenBothArrivedBeforeTheClientLooked)
{
    TTempDir temp;
    TLogCapture log("irc.log");
    // The text is 524288 + 2 + 13 = 524303 bytes, about half of the 1 << 20 given to the stream in
    // SetUp, so all of it can wait there unread.
    const std::string sent = std::string(512 * 1024, 'x') + "\r\nPING :after\r\n";
    std::thread flood([this, &sent] { SendAll(*pair_.Server, sent); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(REACTION_DEADLINE_MS);
    // Only Pump runs here, not Update, so the bot takes no bytes while they gather.
    while (bot_.Stream->Available() < static_cast<int64_t>(sent.size()) && std::chrono::steady_clock::now() < deadline) {
        bot_.Stream->Pump();
        Delay(1);
    }
    // The join has to come before the ASSERT below: a failed ASSERT returns from the test, and
    // destroying a thread that is still joinable ends the whole program.
    flood.join();
    ASSERT_EQ(bot_.Stream->Available(), static_cast<int64_t>(sent.size())) << "all arrived before the first update";
    std::string written;
    // Dropping the long line may take more than one Update, so the answer is looked for after each
    // one.
    for (int update = 0; update < 100 && written.empty(); ++update) {
        bot_.Update();
        written += Written();
    }
    EXPECT_EQ(written, "PONG after\r\n");
    EXPECT_TRUE(log.HasLineWith("IRC: dropped a line"));
}

TEST_F(IrcLines, SendWritesChannelLinesAndKeepsCommandsOutOfText)
{
    // "/me" followed by text becomes an action. Another slash word is cut off and the rest sent as
    // talk, so "/shout bar" gives "bar"; a lone "/me" has nothing after it and goes out as "me".
    bot_.Send("/me waves");
    bot_.Send("/shout bar");
    bot_.Send("/me");
    // CR and LF each turn into a space, which leaves two spaces before QUIT and keeps the text
    // inside a single PRIVMSG line.
    bot_.Send("hi\r\nQUIT :injected");
    bot_.SendInternal("{username} reached rank 3");
    EXPECT_EQ(Written(), "PRIVMSG #drovask :\1ACTION waves\1\r\n"
                         "PRIVMSG #drovask :bar\r\n"
                         "PRIVMSG #drovask :me\r\n"
                         "PRIVMSG #drovask :hi  QUIT :injected\r\n"
                         "PRIVMSG #drovask :__DVINTERNAL__ Player reached rank 3\r\n");
    // An IRC server does not echo a PRIVMSG to its sender, so the bot's own lines get into
    // Messages by being added when sent.
    ASSERT_EQ(bot_.Messages.size(), 5u);
    EXPECT_EQ(bot_.Messages[0]->MsgType, 1);
    EXPECT_EQ(bot_.Messages[0]->Message, "waves");
    EXPECT_EQ(bot_.Messages[2]->MsgType, 2);
    EXPECT_EQ(bot_.Messages[4]->FromUser, "");
    EXPECT_EQ(bot_.Messages[4]->PipedIn, 1);
    EXPECT_EQ(bot_.Messages[4]->Message, "Player reached rank 3");
}

TEST_F(IrcLines, KeepsNineteenMessagesAndPipesEachOnce)
{
    for (int i = 1; i <= 20; ++i) bot_.AddMessage("line " + std::to_string(i), "Boss", "", 2, 0, 0);
    ASSERT_EQ(bot_.Messages.size(), 19u);
    EXPECT_EQ(bot_.Messages.front()->Message, "line 2");
    bot_.AddMessage("forced", "Server", "", 0, 0, 1);
    std::vector<std::string> piped;
    auto collect = [&](const std::string& user, const std::string& text, int action) {
        piped.push_back(user + "|" + text + "|" + std::to_string(action));
    };
    // With piping off (0), only messages with ForcePipe set are handed over, and they are marked
    // as done.
    PipeIRCMessages(bot_, 0, collect);
    EXPECT_EQ(piped, (std::vector<std::string>{"IRC|forced|0"}));
    piped.clear();
    PipeIRCMessages(bot_, 1, collect);
    EXPECT_EQ(piped.size(), 18u);
    EXPECT_EQ(piped.front(), "IRC - Boss|line 3|0");
    piped.clear();
    PipeIRCMessages(bot_, 1, collect);
    EXPECT_TRUE(piped.empty());
}

TEST_F(IrcLines, FormatColoursByType)
{
    TIRCMessage m;
    m.FromUser = "Boss";
    m.Message = "hi";
    // MsgType is not set yet, so this is the default, 0, which leaves the sender's name out of the
    // text.
    EXPECT_EQ(m.Format(), "[c=144,238,144]hi[/c]");
    m.MsgType = 1;
    EXPECT_EQ(m.Format(), "[c=138,43,226]Boss hi[/c]");
    m.MsgType = 2;
    EXPECT_EQ(m.Format(), "[c=255,255,255]<[c=180,207,211]Boss[/c]> hi[/c]");
}

TEST_F(IrcLines, NicksAreCleanedAndRefusedNicksReplaced)
{
    bot_.ChangeNick("[b]Bold[/b]");
    EXPECT_EQ(bot_.NickName, "Bold");
    bot_.ProcessPacket(":irc.test 433 * Bold :Nickname already in use");
    EXPECT_TRUE(StartsWith(bot_.NickName, "Bold_"));
    // Five characters are skipped, the length of "Bold_"; what is left must be a number from 1000
    // to 9000.
    const int suffix = std::stoi(bot_.NickName.substr(5));
    EXPECT_GE(suffix, 1000);
    EXPECT_LE(suffix, 9000);
    EXPECT_EQ(bot_.UsernameInUse, 0) << "ChangeNick clears it again";
    EXPECT_EQ(bot_.Messages.back()->Message, "Username is already in use, you have been assigned a random name!");
    // The replacement is sent as a second NICK command without the caller doing anything, so both
    // lines are waiting here.
    EXPECT_EQ(Written(), "NICK Bold\r\nNICK " + bot_.NickName + "\r\n");
}

TEST(IrcLogin, GivesUpWithoutTheWelcomeAndCleansTheNick)
{
    // The listener accepts only after the login has failed. The system completes the TCP
    // connection by itself, so Connect succeeds against a server that stays silent.
    auto listener = TTcpSocket::Listen("127.0.0.1", 0);
    ASSERT_TRUE(listener);
    int64_t now = 0;
    // Every reading of the clock moves it on by 50 ms, so the 5000 ms limit passes after about a
    // hundred readings instead of in real time.
    SetClockSource([&now] { return now += 50; });
    TIRCBot bot;
    ASSERT_EQ(bot.Connect("127.0.0.1", listener->LocalPort()), 1);
    EXPECT_EQ(bot.Login("[i]%%%[/i]"), 0) << "no 251 within 5000 ms";
    // The clock source refers to the local now, so it must be taken out before the test returns.
    SetClockSource(nullptr);
    EXPECT_EQ(bot.ConnectionProblem(), "The chat server 127.0.0.1 did not let the game in within 5 seconds.");
    EXPECT_TRUE(StartsWith(bot.NickName, "NoName_"));
    // Without the tags and percent signs nothing is left of the nick. "NoName_" has 7 characters
    // and the number 4, which makes 11.
    EXPECT_EQ(bot.NickName.size(), 11u);
    auto server = listener->Accept();
    ASSERT_TRUE(server);
    std::string written(512, '\0');
    written.resize(static_cast<std::size_t>(server->Receive(written.data(), 512)));
    EXPECT_EQ(written, "USER " + bot.NickName + " drovask 127.0.0.1 :" + bot.NickName + "\r\nNICK " + bot.NickName + "\r\n");
}

// The chat room tells the player why the client is not in its channel: no server where the
// settings point, a server that ended the connection with its reason, or one that closed it.
TEST(IrcConnection, SaysWhyItIsNotInItsChannel)
{
    int port = 0;
    {
        // Port 0 lets the system choose a free port. The listener goes away with this block, so
        // the number then belongs to a port where nobody listens.
        auto listener = TTcpSocket::Listen("127.0.0.1", 0);
        ASSERT_TRUE(listener);
        port = listener->LocalPort();
    }
    TIRCBot refused;
    EXPECT_EQ(refused.ConnectionProblem(), "") << "nothing tried yet";
    EXPECT_EQ(refused.Connect("127.0.0.1", port), 0);
    EXPECT_FALSE(refused.InChannel());
    EXPECT_EQ(refused.ConnectionProblem(),
              "There is no chat server at 127.0.0.1:" + std::to_string(port) + " (IRC:Host, IRC:Port).");

    struct TEnding {
        const char* name;
        std::function<void(TLoopbackPair&, TIRCBot&)> end;
        std::string problem;
    };
    // The first ending hands the bot an ERROR line while the other end stays open, so the bot must
    // give up the connection by itself. The second closes the other end without a word, so the bot
    // has to notice that during Update.
    const TEnding endings[] = {
        {"ERROR line",
         [](TLoopbackPair&, TIRCBot& bot) { bot.ProcessPacket("ERROR :Closing Link: Player (Too many connections)"); },
         "The chat server irc.test ended the connection: Closing Link: Player (Too many connections)"},
        {"closed", [](TLoopbackPair& pair, TIRCBot&) { pair.Server->Close(); },
         "The chat server irc.test closed the connection."},
    };
    for (const TEnding& ending : endings) {
        TLoopbackPair pair;
        TIRCBot bot;
        bot.Socket = pair.Client;
        bot.Stream = std::make_shared<TSocketStream>(pair.Client, 1 << 20, 1 << 20);
        bot.Server = "irc.test";
        bot.Channel = "#drovask";
        // An open connection and a channel name are enough for InChannel here, as no JOIN was
        // sent.
        EXPECT_TRUE(bot.InChannel()) << ending.name;
        ending.end(pair, bot);
        EXPECT_TRUE(PollUntil([&] { return !bot.IsConnected(); }, [&] { bot.Update(); })) << ending.name;
        EXPECT_FALSE(bot.InChannel()) << ending.name;
        EXPECT_EQ(bot.ConnectionProblem(), ending.problem) << ending.name;
    }
}

}  // namespace
