// The IRC chat room against a real IRC server (ngircd): members listed with their rank's
// colour, and a line typed into the room reaching another member of the channel.
#include "frontend/menus/irc_menu_screen.h"
#include "game_menus_test_support.h"
#include "net/ngircd_server.h"
#include "support/x_server.h"

#include <algorithm>

namespace {

class IrcRoomWithNgircd : public TGameMenusTest {
protected:
    void SetUp() override
    {
        TGameMenusTest::SetUp();
        if (!OnPath("ngircd") && FileType("/usr/sbin/ngircd") != FILETYPE_FILE) GTEST_SKIP() << "ngircd is not installed";
        CreateDir((dir_.Path() / "irc").string());
        server_ = std::make_unique<TNgircdServer>(dir_.Path() / "irc");
        ASSERT_TRUE(server_->Ready());
    }
    // Menu updates (which leave the chat client alone) and chat updates until the condition
    // holds or about five seconds pass.
    template <class Condition>
    bool Until(Condition condition)
    {
        for (int i = 0; i < 5000; ++i) {
            if (condition()) return true;
            if (GameIRC) GameIRC->Update();
            server_->Drain();
            Step(1);
            Delay(1);
        }
        return condition();
    }
    std::unique_ptr<TNgircdServer> server_;
};

TEST_F(IrcRoomWithNgircd, MembersShowTheirRankAndASubmittedLineReachesTheChannel)
{
    GameIRC = std::make_shared<TIRCBot>();
    // The login waits on the clock; it is the real one for that.
    SetClockSource(nullptr);
    ASSERT_EQ(GameIRC->Connect("127.0.0.1", server_->Port()), 1);
    ASSERT_EQ(GameIRC->Login("Alice"), 1);
    ASSERT_EQ(GameIRC->Join("#drovask"), 1);
    SetClockSource([this] { return clock_; });

    auto member = [](const std::string& name) {
        return [name] { return std::find(GameIRC->Users.begin(), GameIRC->Users.end(), name) != GameIRC->Users.end(); };
    };
    // The channel's names list first, so that Bob's arrival comes after it.
    ASSERT_TRUE(Until(member("@Alice")));
    TIrcMember bob(server_->Port(), "Bob");
    bob.Send("JOIN #drovask");
    ASSERT_TRUE(Until(member("Bob")));

    auto room = Show<TIRCMenuScreen>();
    const std::string& users = room->_userTextBox->Text;
    EXPECT_NE(users.find("[c=0,255,0]@Alice[/c]\n"), std::string::npos) << users << ": the first member is an operator";
    EXPECT_NE(users.find("Bob\n"), std::string::npos) << users;
    EXPECT_EQ(users.find("[c=0,255,0]Bob"), std::string::npos);

    ASSERT_EQ(TMenuScreen::FocusedElement, room->_sayTextBox);
    Type("zombies at the gate\r");
    StepFor(48);
    EXPECT_EQ(room->_sayTextBox->Text, "") << "the box is emptied after sending";
    EXPECT_TRUE(Until([&] { return bob.Has("PRIVMSG #drovask :zombies at the gate"); }));
}

}  // namespace
