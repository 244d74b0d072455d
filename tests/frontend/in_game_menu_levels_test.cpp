// The in-game menu's player list shows every level whole: "00" and "88" are as wide as two
// digits get, and a level cut to "..." tells a player nothing.
#include "frontend/menus/sub_menu_screen.h"
#include "game_menus_test_support.h"
#include "menu_layout_measure.h"

#include <set>

namespace {

class InGameMenuLevelsTest : public TGameMenusTest {
protected:
    void SetUp() override
    {
        TGameMenusTest::SetUp();
        PretendInGame();
        // The lambda copies the vector when it is called, not here, so rows that a test adds after
        // SetUp still reach the menu.
        MenuSessionServices().Participants = [this] { return participants; };
    }

    std::vector<TMenuParticipant> participants;
};

TEST_F(InGameMenuLevelsTest, EveryTwoDigitLevelIsShownWhole)
{
    std::set<std::string> levels;
    for (int32_t rank = 0; rank < 100; ++rank) {
        TMenuParticipant participant;
        participant.Id = rank;
        participant.Username = "Zed";
        participant.Rank = rank;
        participants.push_back(participant);
        // The expected texts come from RowTexts itself, so the test stays right if the form of a
        // level changes.
        levels.insert(TSubMenuScreen::RowTexts(participant)[0]);
    }
    auto menu = Show<TSubMenuScreen>();
    const auto& list = *menu->_playerList;
    // Forgets what showing the screen drew, so that only the list's own drawing is read below.
    graphics_->Calls.clear();
    menu->_playerList->Render(1, list.X, list.Y, list.Width, list.Height);

    std::set<std::string> shown;
    // Only a text equal to an expected level counts: a level cut short matches none and stays
    // missing.
    for (const auto& text : TLayoutReader({MenuMedia().Font.get()}).Read(*graphics_).Texts)
        if (levels.count(text.Text)) shown.insert(text.Text);
    std::vector<std::string> missing;
    // set_difference needs both ranges sorted alike, which the two sets are.
    std::set_difference(levels.begin(), levels.end(), shown.begin(), shown.end(), std::back_inserter(missing));
    EXPECT_TRUE(missing.empty()) << "levels not shown whole: " << ::testing::PrintToString(missing);
}

}  // namespace
