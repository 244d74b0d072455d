// The in-game menu and the vote screens against a stand-in session: the "Call Vote" gap, the
// player rows, the vote types passed on, and leaving the game.
#include "engine/states/main_menu_state.h"
#include "frontend/menus/host_menu_screen.h"
#include "frontend/menus/menu_labels.h"
#include "frontend/menus/sub_menu_screen.h"
#include "frontend/menus/vote_menu_screens.h"
#include "game_menus_test_support.h"

namespace {

// Sets only the id, name and colour. Health, rank, ping and the player flag keep their defaults,
// so a test that depends on them must set them itself.
TMenuParticipant Participant(int32_t id, const std::string& name, int red, int green, int blue)
{
    TMenuParticipant participant;
    participant.Id = id;
    participant.Username = name;
    participant.Red = red, participant.Green = green, participant.Blue = blue;
    return participant;
}

// Fixture whose session answers from its own members. The callbacks capture the fixture and read
// the participants and the vote flag at each call, so a test changes those members and then shows
// a new menu. Votes, toggles and closes are appended to one list, which lets the tests check their
// order as well as their content.
class SubMenuTest : public TGameMenusTest {
protected:
    void SetUp() override
    {
        TGameMenusTest::SetUp();
        PretendInGame();
        auto& session = MenuSessionServices();
        session.Participants = [this] { return participants; };
        session.VoteRunning = [this] { return voteRunning; };
        // The quotes keep an empty argument visible: a vote without one is recorded as "vote 1
        // ''".
        session.CallVote = [this](int type, const std::string& argument) {
            calls.push_back("vote " + std::to_string(type) + " '" + argument + "'");
        };
        session.ToggleSubMenu = [this] { calls.push_back("toggle"); };
        session.CloseSession = [this] { calls.push_back("close"); };
        session.RemoteAddress = [] { return std::string("10.1.2.3"); };
        session.RemotePort = [] { return 27015; };
        // A full pak path with folders and extension, while the menu is expected to show just
        // "harbour"; the mode's path is likewise cut down to "Wave".
        session.MapPath = [] { return std::string("pak::Bin\\Maps\\harbour.map"); };
        session.GameModePath = [] { return std::string("pak::Bin\\config\\game modes\\Wave.mc"); };
        session.GameModeDescription = [] { return std::string("Survive the waves."); };
    }
    // Texts come in the order of the screen's elements, so comparing the whole vector checks both
    // which buttons exist and their sequence.
    static std::vector<std::string> ButtonTexts(const TMenuScreen& screen)
    {
        std::vector<std::string> texts;
        for (const auto& element : screen.Elements.ToVector())
            if (auto button = std::dynamic_pointer_cast<TButtonMenuElement>(element)) texts.push_back(button->Text);
        return texts;
    }
    static std::vector<std::string> LabelTexts(const TMenuScreen& screen)
    {
        std::vector<std::string> texts;
        for (const auto& element : screen.Elements.ToVector())
            if (auto label = std::dynamic_pointer_cast<TTextMenuElement>(element)) texts.push_back(label->Text);
        return texts;
    }

    std::vector<TMenuParticipant> participants{Participant(0, "Alice", 248, 0, 0)};
    bool voteRunning = false;
    std::vector<std::string> calls;
};

TEST_F(SubMenuTest, CallVoteLeavesAGapWhileAVoteRuns)
{
    auto menu = Show<TSubMenuScreen>();
    EXPECT_EQ(ButtonTexts(*menu), (std::vector<std::string>{"Join Game", "Host Game", "Call Vote", "IRC Chatroom",
                                                             "Achievements (0%)", "Back To Game", "Exit To Menu"}));
    voteRunning = true;
    menu = Show<TSubMenuScreen>();
    // With a vote running the pointer must be null, not merely hidden. The neighbours stay at 83
    // and 133, and the 50 between them leaves room for the absent button.
    EXPECT_EQ(menu->_voteButton, nullptr);
    EXPECT_EQ(menu->_hostButton->Y, 83.0f);
    EXPECT_EQ(menu->_ircButton->Y, 133.0f) << "the vote button's place stays empty";
}

TEST_F(SubMenuTest, ShowsTheServerTheMapAndTheMode)
{
    auto menu = Show<TSubMenuScreen>();
    const auto labels = LabelTexts(*menu);
    // Each text is searched for on its own, so other labels on the screen and their order do not
    // matter.
    for (const char* expected : {"[s]10.1.2.3 : 27015[/s]", "harbour", "Wave", "Survive the waves."})
        EXPECT_NE(std::find(labels.begin(), labels.end(), expected), labels.end()) << expected;
    EXPECT_EQ(menu->_playerList->CanFocus, 0);
    EXPECT_EQ(menu->_playerList->Items.size(), 1u) << "one placeholder row draws everyone";
}

TEST_F(SubMenuTest, PlayerRowsShowLevelNameHealthAndColouredPing)
{
    struct TRowCase {
        int32_t rank;
        bool hasPlayer;
        float health, maxHealth;
        int32_t ping;
        std::vector<std::string> texts;
    };
    // The cases sit on the edges. A ping of 100 is still green, 101 to 200 is yellow and 201 is
    // red. Health is cut, not rounded, so 99.9 of 100 gives 99%, and a maximum of 0 gives 0%
    // instead of a division by zero. Ranks always take two digits: 5 becomes "05" and 123 keeps
    // its last two, "23". Without a player the health column reads DEAD.
    const TRowCase cases[] = {
        {5, true, 50, 200, 100, {"05", "Zed", "25%", "[c=0,255,0]100[/c]"}},
        {42, true, 99.9f, 100, 101, {"42", "Zed", "99%", "[c=255,255,0]101[/c]"}},
        {7, false, 0, 100, 200, {"07", "Zed", "[c=255,0,0][o]DEAD[/o][/c]", "[c=255,255,0]200[/c]"}},
        {123, true, 10, 0, 201, {"23", "Zed", "0%", "[c=255,0,0]201[/c]"}},
    };
    for (const TRowCase& c : cases) {
        TMenuParticipant participant = Participant(1, "Zed", 0, 0, 0);
        participant.Rank = c.rank;
        participant.HasPlayer = c.hasPlayer;
        participant.Health = c.health;
        participant.MaxHealth = c.maxHealth;
        participant.Ping = c.ping;
        EXPECT_EQ(TSubMenuScreen::RowTexts(participant), c.texts) << c.rank;
    }
}

TEST_F(SubMenuTest, EveryParticipantIsDrawnOnARowOfItsOwn)
{
    participants.push_back(Participant(1, "Bob", 0, 0, 0));
    participants.push_back(Participant(2, "Cid", 0, 0, 0));
    // Alive: the outlined "DEAD" would draw its glyphs a pixel above and below the row too.
    for (auto& participant : participants) participant.HasPlayer = true, participant.MaxHealth = 100;
    auto menu = Show<TSubMenuScreen>();
    const auto& font = *MenuMedia().Font;
    // Showing the menu may already have recorded drawing; clearing leaves just the calls of the
    // row renderer below.
    graphics_->Calls.clear();
    // A single call with the one placeholder item has to draw all the participants.
    TSubMenuScreen::RenderServerListItem(*menu->_playerList, menu->_playerList->Items[0], 0, 150, 100, 250, 11);
    // Collects the distinct heights at which images of the menu font were drawn, in the order
    // first seen. Many glyphs share a row, so three participants must give exactly three values,
    // each 15 below the one before.
    std::vector<float> rows;
    for (const auto& call : graphics_->Calls)
        if (call.Kind == TDrawKind::Image && call.Image == font.Image->_image.get() &&
            std::find(rows.begin(), rows.end(), call.Y) == rows.end())
            rows.push_back(call.Y);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FLOAT_EQ(rows[1] - rows[0], 15);
    EXPECT_FLOAT_EQ(rows[2] - rows[1], 15);
}

TEST_F(SubMenuTest, BackToGameClosesTheMenuAndExitClosesTheSession)
{
    auto menu = Show<TSubMenuScreen>();
    Press(menu->_backToGameButton);
    EXPECT_EQ(calls, std::vector<std::string>{"toggle"});
    // Emptied so that the next comparison sees only what the exit button records.
    calls.clear();
    const auto game = GameEngine->_state;
    Press(menu->_exitToMenuButton);
    EXPECT_EQ(calls, std::vector<std::string>{"close"});
    // Closing the session is not enough: the engine must also have moved on to the main menu
    // state.
    EXPECT_NE(std::dynamic_pointer_cast<TMainMenuState>(GameEngine->_state), nullptr);
}

TEST_F(SubMenuTest, KickIsOfferedOnlyWithTwoOrMoreParticipants)
{
    auto alone = Show<TVoteMenuScreen>();
    EXPECT_EQ(ButtonTexts(*alone), (std::vector<std::string>{"Change Map", "Restart Map", "Back"}));
    // The first place is at 240 / 2 - 30 = 90. With the kick button present, "Restart Map" is
    // third and expected at 130, so places are 20 apart.
    EXPECT_FLOAT_EQ(alone->_changeMapButton->Y, 240.0f / 2 - 30) << "the next button takes the first place";
    participants.push_back(Participant(1, "Bob", 24, 128, 248));
    auto together = Show<TVoteMenuScreen>();
    EXPECT_EQ(ButtonTexts(*together), (std::vector<std::string>{"Kick Player", "Change Map", "Restart Map", "Back"}));
    EXPECT_FLOAT_EQ(together->_restartButton->Y, 240.0f / 2 - 30 + 40);
}

TEST_F(SubMenuTest, EachVoteIsPassedWithItsTypeAndArgumentThenTheMenuCloses)
{
    ShipMaps({"harbour.map", "hub.map"});
    // The id 3 differs from Bob's position 1 in the list, so the argument '3' below proves that
    // the id is passed and not the selected index.
    participants.push_back(Participant(3, "Bob", 24, 128, 248));

    auto votes = Show<TVoteMenuScreen>();
    Press(votes->_restartButton);
    EXPECT_EQ(calls, (std::vector<std::string>{"vote 1 ''", "toggle"}));

    calls.clear();
    auto kick = Show<TKickVoteMenuScreen>();
    EXPECT_EQ(kick->_textbox->Choices, (std::vector<std::string>{"[c=248,0,0]Alice[/c]", "[c=24,128,248]Bob[/c]"}))
        << "the local player too, coloured as the table holds it";
    kick->_textbox->SelectedIndex = 1;
    Press(kick->_submitButton);
    EXPECT_EQ(calls, (std::vector<std::string>{"vote 3 '3'", "toggle"}));

    calls.clear();
    auto change = Show<TChangeMapVoteMenuScreen>();
    // Looks up the text through the selected index, so the test does not depend on where "hub"
    // stands in the list. The same name, without its extension, is the argument passed on.
    EXPECT_EQ(change->_textbox->Choices[static_cast<std::size_t>(change->_textbox->SelectedIndex)], "hub");
    Press(change->_submitButton);
    EXPECT_EQ(calls, (std::vector<std::string>{"vote 2 'hub'", "toggle"}));

    // Back leads to the in-game menu itself, not to the list of vote types.
    Press(Show<TKickVoteMenuScreen>()->_backButton);
    EXPECT_TRUE(ActiveIs<TSubMenuScreen>());
}

}  // namespace
