// The chat client against a real IRC server: login, channel traffic both ways, the game's
// own notices from an operator, a member and an impostor, nick clashes and kicks.
#include "net/irc_bot.h"
#include "net/ngircd_server.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/text.h"
#include "support/deadlines.h"
#include "support/temp_dir.h"
#include "support/x_server.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own directory and its own server, so the first to join the channel in a test
// is its operator.
class IrcWithNgircd : public testing::Test {
protected:
    void SetUp() override
    {
        // The directory is checked as well because sbin is often not on an ordinary user's PATH.
        if (!OnPath("ngircd") && FileType("/usr/sbin/ngircd") != FILETYPE_FILE) GTEST_SKIP() << "ngircd is not installed";
        server_ = std::make_unique<TNgircdServer>(temp_.Path());
        ASSERT_TRUE(server_->Ready());
    }
    // Steps the bot (and whatever else) until the condition holds or about five seconds pass.
    template <class Condition>
    bool Until(Condition condition, TIRCBot& bot)
    {
        // The condition is tested before each step, so one that already holds costs no wait, and
        // once more after the last step to count what that step brought in.
        for (int i = 0; i < 5000; ++i) {
            if (condition()) return true;
            bot.Update();
            server_->Drain();
            Delay(1);
        }
        return condition();
    }
    bool HasMessage(TIRCBot& bot, const std::string& text)
    {
        for (const auto& m : bot.Messages)
            if (m->Message == text) return true;
        return false;
    }
    // Declared before server_, so it is destroyed after it and the directory outlives the server
    // that was given its path.
    TTempDir temp_;
    std::unique_ptr<TNgircdServer> server_;
};

TEST_F(IrcWithNgircd, GameJoinsTalksAndTrustsOnlyOperators)
{
    TIrcMember boss(server_->Port(), "Boss");
    // The bot here has no connection and only fills the parameter of Until. The temporary pointer
    // lives until the whole expression ends, so the reference stays valid throughout the wait.
    ASSERT_TRUE(Until([&] { return boss.Has(" 251 "); }, *std::make_shared<TIRCBot>()));
    boss.Send("JOIN #drovask");  // the first member holds operator rights
    ASSERT_TRUE(Until([&] { return boss.Has("JOIN :#drovask"); }, *std::make_shared<TIRCBot>()));

    TIRCBot game;
    ASSERT_EQ(game.Connect("127.0.0.1", server_->Port()), 1);
    ASSERT_EQ(game.Login("[b]Play-er[/b]"), 1);
    // The tags and the hyphen are removed before the nick is sent.
    EXPECT_EQ(game.NickName, "Player");
    ASSERT_EQ(game.Join("#drovask"), 1);
    ASSERT_TRUE(Until([&] { return game.IsOp("Boss") == 1; }, game)) << "the names list marks the operator";

    boss.Send("PRIVMSG #drovask :hello game");
    ASSERT_TRUE(Until([&] { return HasMessage(game, "hello game"); }, game));
    std::vector<std::string> chat;
    auto collect = [&](const std::string& user, const std::string& text, int action) {
        chat.push_back(user + "|" + text + "|" + std::to_string(action));
    };
    // Other messages, such as a join, may be piped in the same call, so the line is searched for
    // and not compared with the whole list.
    PipeIRCMessages(game, 1, collect);
    EXPECT_NE(std::find(chat.begin(), chat.end(), "IRC - Boss|hello game|0"), chat.end());

    game.Send("/me waves");
    ASSERT_TRUE(Until([&] { return boss.Has("PRIVMSG #drovask :\1ACTION waves\1"); }, game));

    boss.Send("PRIVMSG #drovask :__DVNOTICE__ restart in five");
    ASSERT_TRUE(Until([&] { return HasMessage(game, "restart in five"); }, game));
    chat.clear();
    PipeIRCMessages(game, 0, collect);
    EXPECT_EQ(chat, (std::vector<std::string>{"IRC|restart in five|0"})) << "an operator's notice is shown even unpiped";

    TIrcMember pleb(server_->Port(), "Pleb");
    pleb.Send("JOIN #drovask");
    ASSERT_TRUE(Until([&] { return HasMessage(game, "Pleb has joined."); }, game));
    pleb.Send("PRIVMSG #drovask :__DVNOTICE__ fake from a member");
    // Lines from one sender arrive in order. Once the marker is in Messages the notice before it
    // has been handled too, so its absence means it was refused and not merely late.
    pleb.Send("PRIVMSG #drovask :marker one");
    ASSERT_TRUE(Until([&] { return HasMessage(game, "marker one"); }, game));
    EXPECT_FALSE(HasMessage(game, "fake from a member"));

    // The operator leaves and a member takes the nick: the old rights do not come with it.
    boss.Send("KICK #drovask Pleb :out");
    ASSERT_TRUE(Until([&] { return HasMessage(game, "Pleb was kicked."); }, game));
    pleb.Send("JOIN #drovask");
    // "Pleb has joined." is still in Messages from the first join and would be found at once, so
    // the wait is for the list to grow back to three users: Boss, Player and Pleb.
    ASSERT_TRUE(Until([&] { return game.Users.size() == 3; }, game));
    boss.Send("QUIT :bye");
    // The nick has to be free before Pleb asks for it, or the server would refuse the change.
    ASSERT_TRUE(Until([&] { return HasMessage(game, "Boss has left."); }, game));
    pleb.Send("NICK Boss");
    ASSERT_TRUE(Until([&] { return HasMessage(game, "Pleb has changed name to Boss."); }, game));
    pleb.Send("PRIVMSG #drovask :__DVNOTICE__ impostor");
    pleb.Send("PRIVMSG #drovask :marker two");
    ASSERT_TRUE(Until([&] { return HasMessage(game, "marker two"); }, game));
    EXPECT_FALSE(HasMessage(game, "impostor"));
}

TEST_F(IrcWithNgircd, ClashingNickIsReplacedAndOperatorCanKickTheGame)
{
    TIRCBot first;
    ASSERT_EQ(first.Connect("127.0.0.1", server_->Port()), 1);
    ASSERT_EQ(first.Login("Player"), 1);
    ASSERT_EQ(first.Join("#drovask"), 1);
    // Being first in the channel makes this bot the operator, without which the server would
    // refuse the KICK below.
    ASSERT_TRUE(Until([&] { return first.IsOp("Player") == 1; }, first));

    TIRCBot second;
    ASSERT_EQ(second.Connect("127.0.0.1", server_->Port()), 1);
    ASSERT_EQ(second.Login("Player"), 1) << "the refused nick is replaced and the login completes";
    EXPECT_TRUE(StartsWith(second.NickName, "Player_"));
    EXPECT_TRUE(HasMessage(second, "Username is already in use, you have been assigned a random name!"));
    ASSERT_EQ(second.Join("#drovask"), 1);
    ASSERT_TRUE(Until([&] { return HasMessage(first, second.NickName + " has joined."); }, first));

    first.Send("/kick " + second.NickName);  // a plain line: the game sends no raw commands
    // Send cuts off "/kick" like any other slash word, so the second bot receives its own nick as
    // ordinary talk and stays in the channel.
    ASSERT_TRUE(Until([&] { return HasMessage(second, second.NickName); }, second));
    // Written straight to the stream, past Send, because Send would wrap the command in a PRIVMSG.
    first.Stream->WriteLine("KICK #drovask " + second.NickName + " :bye");
    first.Stream->Flush();
    ASSERT_TRUE(Until([&] { return HasMessage(second, "You were kicked."); }, second));
}

// A player's game, started with the chat server on the command line, joins its channel.
TEST_F(IrcWithNgircd, PlayersGameJoinsTheChannelAtStart)
{
    TPrivateXServer display;
    if (!display.Start()) GTEST_SKIP() << "no Xvfb";
    auto master = TProcess::Create({DROVASK_MASTER_EXE, "-port", "0", "-database", (temp_.Path() / "master.db").string()});
    ASSERT_TRUE(master);
    int masterPort = 0;
    // The master was given port 0, so its real port is read from its "listening " line, whose
    // number starts after 10 characters. If the output ends without that line, the port stays 0
    // and the check below fails.
    for (std::string line; masterPort == 0 && master->ReadOutputLine(line);)
        if (StartsWith(line, "listening ")) masterPort = TextToInt(line.substr(10));
    ASSERT_NE(masterPort, 0);

    TIrcMember watcher(server_->Port(), "Watcher");
    // The server announces a join only to members already present, so the watcher must be in the
    // channel before the game starts.
    watcher.Send("JOIN #drovask");
    TIRCBot idle;
    ASSERT_TRUE(Until([&] { return watcher.Has("JOIN :#drovask"); }, idle));

    // A child process takes its environment when it is created, so these come before the game's
    // start. They put its home in the test's directory and let it run without a graphics card or
    // sound device.
    TScopedEnv home("HOME", temp_.Path().string());
    TScopedEnv screen("DISPLAY", display.Display());
    TScopedEnv software("LIBGL_ALWAYS_SOFTWARE", "1");
    TScopedEnv sound("ALSOFT_DRIVERS", "null");
    auto game = TProcess::Create({DROVASK_GAME_EXE, "-msthost", "127.0.0.1", "-mstport", std::to_string(masterPort),
                                  "-irchost", "127.0.0.1", "-ircport", std::to_string(server_->Port()), "-ircchan",
                                  "#drovask"});
    ASSERT_TRUE(game);
    // The watcher's own join comes first, then whoever joins after it.
    auto joins = [&] {
        const std::string& seen = watcher.Received();
        int count = 0;
        for (std::size_t at = seen.find(" JOIN :#drovask"); at != std::string::npos; at = seen.find(" JOIN :#drovask", at + 1))
            ++count;
        return count;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PROGRAM_START_DEADLINE_MS);
    while (joins() < 2 && game->Running() && std::chrono::steady_clock::now() < deadline) {
        // Output left unread could fill the pipe and block the game before it joins.
        game->ReadAvailableOutput();
        server_->Drain();
        Delay(20);
    }
    // Exactly two joins are expected, the watcher's and the game's; a third, from a game that
    // joined twice, would fail as well.
    const bool joined = joins() == 2;
    game->Terminate();
    master->Terminate();
    EXPECT_TRUE(joined) << watcher.Received();
}

}  // namespace
