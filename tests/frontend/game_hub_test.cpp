// The game hub: its descriptions with live numbers, the NAT warning before hosting, the
// achievements share, the profile screens' hooks; and the IRC chat room without a server.
#include "engine/text_format.h"
#include "frontend/menus/game_menu_screen.h"
#include "frontend/menus/host_menu_screen.h"
#include "frontend/menus/irc_menu_screen.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/start_menu_screen.h"
#include "frontend/menus/sub_menu_screen.h"
#include "game_menus_test_support.h"
#include "menu_layout_measure.h"
#include "support/loopback_pair.h"

#include <functional>

namespace {

// Both values are handed to TNATResult::Create as the type; NAT_UNKNOWN, the third type used here,
// comes from the included headers.
constexpr int NAT_FULL_CONE = 4;
constexpr int NAT_SYMMETRIC = 5;

// The base fixture resets the NAT result, chat client, profile, achievements and hooks before and
// after a test, so the tests here may overwrite those globals without putting them back.
class GameHubTest : public TGameMenusTest {
protected:
    // Returns the text of the hub's one description box, which the buttons share. The step between
    // focusing and reading gives the screen an update in which to swap the text for this button's.
    std::string DescriptionWhenFocused(TGameMenuScreen& hub, const Ref<TButtonMenuElement>& button)
    {
        TMenuScreen::FocusElement(button);
        Step();
        return hub._descriptionTextBox->Text;
    }
    // Marks the first `completed` entries as done and the rest as open: (1, 3) adds 1, 0, 0. It
    // appends to the global list, so a caller that wants exact counts has to clear the list first.
    static void AddAchievements(int completed, int total)
    {
        for (int i = 0; i < total; ++i) {
            auto achievement = std::make_shared<TAchievement>();
            achievement->Completed = i < completed ? 1 : 0;
            AchievementList.AddLast(achievement);
        }
    }
    // Answers the open message box: 0 the first choice, 1 the second.
    void Answer(int choice)
    {
        StepFor(224);
        // The first choice is already selected when the box opens, so choice 0 goes straight to
        // the confirming key. Choice 1 moves the selection on first, with a step of its own so
        // that the move is handled before the confirmation.
        if (choice == 1) {
            Tap(39);
            Step();
        }
        Tap(32);
        Step();
        // Time has to run on before the callers look at _hostGameDialog and the active screen.
        StepFor(464);
    }
};

TEST_F(GameHubTest, HostDescriptionTellsWhetherTheNatLetsOthersJoin)
{
    struct TNatCase {
        int natType;
        std::string expected;
    };
    // The whole description is compared, colour tags included: green for an open type, red for a
    // closed one, yellow when nothing is known. The type is upper-cased here, unlike in the
    // warning dialog.
    const TNatCase cases[] = {
        {NAT_FULL_CONE,
         "Host a new game for your friends and public players to join.\n\nYour NAT is: [c=0,255,0]FULL CONE[/c]\n\nYour "
         "computers ports are open, games you host should be joinable by other players."},
        {NAT_SYMMETRIC,
         "Host a new game for your friends and public players to join.\n\nYour NAT is: [c=255,0,0]SYMMETRIC[/c]\n\nYour "
         "computers ports are closed, games you host WILL Not be joinable by other players. (Single Player)"},
        {NAT_UNKNOWN,
         "Host a new game for your friends and public players to join.\n\nYour NAT is: [c=255,255,0]UNKNOWN[/c]\n\nNo "
         "NAT test server answered, so whether other players can join games you host is not known."},
    };
    for (const TNatCase& c : cases) {
        // The result is in place before the hub is built, so the check holds whether the hub reads
        // it on creation or on focus. A new hub is shown for each case.
        StartupNatResult() = TNATResult::Create(c.natType, "203.0.113.5", 12345);
        auto hub = Show<TGameMenuScreen>();
        EXPECT_EQ(DescriptionWhenFocused(*hub, hub->_hostButton), c.expected);
    }
}

TEST_F(GameHubTest, DescriptionsCountChatUsersStatPointsAndCoins)
{
    EngineProfile() = std::make_shared<TProfile>();
    // Seven digits, so that the expected text needs two separators: 1564345 becomes 1,564,345.
    EngineProfile()->PickedUpCoins = 1564345;
    GameIRC = std::make_shared<TIRCBot>();
    // An operator and a plain guest: the rank prefix makes no difference to the count, which is 2.
    GameIRC->Users = {"@op", "guest"};
    auto hub = Show<TGameMenuScreen>();
    EXPECT_EQ(DescriptionWhenFocused(*hub, hub->_shopButton),
              "Spend coins obtained from playing on cool new items to equip your player with.\n\nYou have "
              "[c=255,255,255]$[/c][c=0,255,0]1,564,345[/c] coins to spend!");
    EXPECT_EQ(DescriptionWhenFocused(*hub, hub->_ircButton),
              "Chat with other people playing the game, in the IRC chatroom!\n\nActive Users: [c=0,255,0]2[/c]");
    // The points are asked of the profile rather than written out, and just this fragment is
    // searched for, so the test does not depend on how many points a new profile has or on the
    // rest of the text.
    EXPECT_NE(DescriptionWhenFocused(*hub, hub->_statsButton).find("You have [c=0,255,0]" +
                                                                    std::to_string(EngineProfile()->StatPoints()) +
                                                                    "[/c] points to spend!"),
              std::string::npos);
    EXPECT_EQ(DescriptionWhenFocused(*hub, hub->_backButton), "Go back to title screen.");
}

TEST_F(GameHubTest, AchievementsShareIsRoundedDownAndZeroWithoutAny)
{
    struct TShareCase {
        int completed, total;
        const char* text;
    };
    // 2 of 3 is 66.67 percent and must show as 66, not 67. The 0 of 0 case would divide by zero if
    // the share were computed without looking at the total.
    for (const TShareCase& c : {TShareCase{0, 0, "Achievements (0%)"}, {1, 3, "Achievements (33%)"},
                                {2, 3, "Achievements (66%)"}, {3, 3, "Achievements (100%)"}}) {
        // The list outlives a loop pass. Left uncleared, the 2 of 3 case would add to the 1 of 3
        // before it and give 3 of 6, that is 50%.
        AchievementList.Clear();
        AddAchievements(c.completed, c.total);
        // The screen is built but not shown, so the label has to be right from construction on,
        // and the achievements must be in the list before this line.
        EXPECT_EQ(std::make_shared<TGameMenuScreen>()->_achievementsButton->Text, c.text);
    }
}

TEST_F(GameHubTest, OnAClosedNatOnlyYesInTheWarningLeadsToTheHostScreen)
{
    StartupNatResult() = TNATResult::Create(NAT_SYMMETRIC, "203.0.113.5", 12345);
    auto hub = Show<TGameMenuScreen>();
    // With a closed type the press opens the dialog and leaves the hub active; the host screen
    // waits for the answer.
    Press(hub->_hostButton);
    ASSERT_NE(hub->_hostGameDialog, nullptr);
    EXPECT_EQ(hub->_hostGameDialog->Choices, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_NE(hub->_hostGameDialog->Text.find("Your NAT type is currently [c=255,0,0]Symmetric[/c]. "), std::string::npos)
        << "the type as it is named, not upper-cased";
    Answer(1);
    EXPECT_EQ(hub->_hostGameDialog, nullptr);
    EXPECT_TRUE(ActiveIs<TGameMenuScreen>());

    // The same hub is pressed again, which also shows that answering No leaves the button working
    // and lets a second dialog open.
    Press(hub->_hostButton);
    Answer(0);
    EXPECT_TRUE(ActiveIs<THostMenuScreen>());
}

// Only a NAT the test learned to be closed is worth a warning; one that no STUN server could
// tell anything about is not (a player alone on a machine without one is warned of nothing).
TEST_F(GameHubTest, AnOpenOrUnknownNatGoesStraightToTheHostScreen)
{
    // The cast gives both entries one type, which a braced list in a range-for needs for its
    // deduction.
    for (const int natType : {NAT_FULL_CONE, static_cast<int>(NAT_UNKNOWN)}) {
        SCOPED_TRACE(natType);
        StartupNatResult() = TNATResult::Create(natType, "203.0.113.5", 12345);
        auto hub = Show<TGameMenuScreen>();
        Press(hub->_hostButton);
        EXPECT_EQ(hub->_hostGameDialog, nullptr);
        EXPECT_TRUE(ActiveIs<THostMenuScreen>());
    }
}

TEST_F(GameHubTest, ProfileButtonsCallTheirScreensHooksAndBackLeadsToTheTitle)
{
    std::vector<std::string> opened;
    auto& hooks = ProfileScreenHooks();
    // The hooks are global but hold a reference to the local vector, so nothing may call them
    // after the test body; the fixture's TearDown replaces them with empty ones.
    hooks.OpenLoadout = [&] { opened.push_back("loadout"); };
    hooks.OpenStats = [&] { opened.push_back("stats"); };
    hooks.OpenShop = [&] { opened.push_back("shop"); };
    hooks.OpenAchievements = [&] { opened.push_back("achievements"); };
    auto hub = Show<TGameMenuScreen>();
    // The hooks here just write down their names and open nothing, so the hub stays up and all
    // four buttons can be pressed in a row. The order of the names proves that no two hooks are
    // swapped.
    for (const auto& button : {hub->_loadoutButton, hub->_statsButton, hub->_shopButton, hub->_achievementsButton})
        Press(button);
    EXPECT_EQ(opened, (std::vector<std::string>{"loadout", "stats", "shop", "achievements"}));
    Press(hub->_backButton);
    EXPECT_TRUE(ActiveIs<TStartMenuScreen>());
}

class IrcRoomTest : public TGameMenusTest {
protected:
    // A chat client in its channel, over a loopback connection the test holds.
    void JoinChannel()
    {
        // The client is put together by hand instead of through Connect, so there is no exchange
        // with a server: a socket, a stream over it, a nick name and a channel are enough for the
        // room to treat it as joined.
        GameIRC = std::make_shared<TIRCBot>();
        GameIRC->Socket = pair_.Client;
        GameIRC->Stream = std::make_shared<TSocketStream>(pair_.Client, 1 << 16, 1 << 16);
        GameIRC->NickName = "Player";
        GameIRC->Channel = "#drovask";
    }

private:
    // A member rather than a local of JoinChannel, so that both ends of the connection last as
    // long as the test.
    TLoopbackPair pair_;
};

TEST_F(IrcRoomTest, MembersAreColouredByTheirRankPrefix)
{
    // The prefix stays in the shown name, a name without one gets no colour tag, and every line
    // ends in a newline, the last one too. The red of 288 for voiced members is passed on as it
    // is; the next test covers how it is drawn.
    EXPECT_EQ(TIRCMenuScreen::UserListText({"~owner", "&admin", "@op", "%half", "+voiced", "plain"}),
              "[c=255,0,0]~owner[/c]\n[c=0,0,255]&admin[/c]\n[c=0,255,0]@op[/c]\n[c=252,214,103]%half[/c]\n"
              "[c=288,52,66]+voiced[/c]\nplain\n");
}

TEST_F(IrcRoomTest, AColourAbove255DrawsAs255)
{
    GameIRC = std::make_shared<TIRCBot>();
    GameIRC->Users = {"+voiced"};
    auto room = Show<TIRCMenuScreen>();
    // Drops what was recorded while the room was being shown, so that the search below sees this
    // one Render.
    graphics_->Calls.clear();
    room->Render(1);
    bool voicedDrawn = false;
    // Glyphs are recorded as image draws with their colour. The 288 has to arrive as 255, while 52
    // and 66 pass unchanged.
    for (const auto& call : graphics_->Calls)
        if (call.Kind == TDrawKind::Image && call.State.Red == 255 && call.State.Green == 52 && call.State.Blue == 66)
            voicedDrawn = true;
    EXPECT_TRUE(voicedDrawn);
}

// Without a chat server the room says that it is not connected, that typed lines are not sent,
// and why; in the channel the line is sent. The box is emptied either way, and without a chat
// client at all the room stays empty.
TEST_F(IrcRoomTest, WithoutAConnectionTheRoomSaysWhyTypedLinesAreNotSent)
{
    int closedPort = 0;
    {
        // Port 0 lets the system pick a free port. The listener goes at the end of the block,
        // which leaves a port number where nothing should answer the connection attempt below.
        auto listener = TTcpSocket::Listen("127.0.0.1", 0);
        ASSERT_TRUE(listener);
        closedPort = listener->LocalPort();
    }
    struct TRoomCase {
        std::string name;
        std::function<void()> client;
        std::string chat;  // what the room shows once "hello" was typed
    };
    const std::string notConnected = "Not connected to the chat room: lines typed here are not sent.";
    const TRoomCase cases[] = {
        {"no chat client", [] { GameIRC.reset(); }, ""},
        {"no chat server",
         [&] {
             GameIRC = std::make_shared<TIRCBot>();
             GameIRC->Connect("127.0.0.1", closedPort);
         },
         notConnected + " There is no chat server at 127.0.0.1:" + std::to_string(closedPort) + " (IRC:Host, IRC:Port)."},
        {"in the channel", [&] { JoinChannel(); }, "<Player> hello"},
    };
    for (const TRoomCase& c : cases) {
        // Each case replaces or drops GameIRC before the room is shown, so no client is carried
        // over from the case before.
        c.client();
        auto room = Show<TIRCMenuScreen>();
        Type("hello\r");
        StepFor(48);
        EXPECT_EQ(room->_sayTextBox->Text, "") << c.name;
        graphics_->Calls.clear();
        TIRCMenuScreen::RenderChatBox(*room->_chatTextBox, 1, 10, 25, 197, 161);
        // The lines as drawn, joined where they were wrapped.
        std::string chat;
        // Wrapped lines are taken apart into words and put together again with single spaces, so
        // the expected text does not depend on where a box 197 wide breaks it. With nothing drawn
        // the result stays empty, as the first case expects.
        for (const auto& text : TLayoutReader({MenuMedia().Font.get()}).Read(*graphics_).Texts)
            for (const std::string& word : SplitString(text.Text, ' ', true)) chat += (chat.empty() ? "" : " ") + word;
        EXPECT_EQ(chat, c.chat) << c.name;
    }
}

TEST_F(IrcRoomTest, NewestLineIsAtTheBottomAndOlderOnesClimb)
{
    JoinChannel();
    GameIRC->AddMessage("older", "ann", "", 2, 0, 0);
    GameIRC->AddMessage("newer", "bob", "", 2, 0, 0);
    auto room = Show<TIRCMenuScreen>();
    UseMenuResolution();
    // Returns the Y of each drawn line, in drawing order. Glyphs of a line share their Y, so a run
    // of equal values counts once: 90, 90, 90, 75, 75 gives 90, 75.
    auto firstGlyphRowOf = [&](float x, float y, float w, float h) {
        graphics_->Calls.clear();
        TIRCMenuScreen::RenderChatBox(*room->_chatTextBox, 1, x, y, w, h);
        std::vector<float> rows;
        for (const auto& call : graphics_->Calls)
            if (call.Kind == TDrawKind::Image && (rows.empty() || rows.back() != call.Y)) rows.push_back(call.Y);
        return rows;
    };
    const auto rows = firstGlyphRowOf(10, 25, 197, 161);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_GT(rows[0], rows[1]) << "the newest line is drawn first, below the older";
    // Y grows downwards. The newest line's lower edge may reach at most 25 + 161 - 7 = 179, which
    // keeps it 7 above the bottom of the box.
    EXPECT_LE(rows[0] + static_cast<float>(MenuTextHeight("X")), 25.0f + 161 - 7);
}

TEST_F(IrcRoomTest, BackLeadsToTheInGameMenuDuringAGameAndLeavingSavesThePipeChoice)
{
    // Starting from 0 makes the single press on the check box end at 1, whatever the configuration
    // held before.
    GameEngine->_configFile->IRC_Pipe = 0;
    auto room = Show<TIRCMenuScreen>();
    Press(room->_pipeCheckBox);
    Press(room->_backButton);
    EXPECT_TRUE(ActiveIs<TGameMenuScreen>());
    // Checked after the room was left, since leaving is what writes the choice back.
    EXPECT_EQ(GameEngine->_configFile->IRC_Pipe, 1);

    PretendInGame();
    // A new room has to pick the saved 1 up from the configuration. The in-game state is pretended
    // first, because it decides where the back button leads.
    room = Show<TIRCMenuScreen>();
    EXPECT_EQ(room->_pipeCheckBox->Checked, 1);
    Press(room->_backButton);
    EXPECT_TRUE(ActiveIs<TSubMenuScreen>());
}

}  // namespace
