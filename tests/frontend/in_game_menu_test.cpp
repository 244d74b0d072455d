// The in-game menu as the program wires it to the real in-game state: a game that starts
// closes the open menu screen, the state's toggle opens the in-game menu with the state's map
// and mode and "Back To Game" closes it through the same toggle; the player's keys wait while
// a menu is shown or fading out; the rows take the avatars' health.
#include "frontend/menus/input_dialog.h"
#include "frontend/menus/menu_labels.h"
#include "frontend/menus/options_menu_screen.h"
#include "frontend/menus/sub_menu_screen.h"
#include "game/game_mode.h"
#include "in_game_menu_test_support.h"

namespace {

TEST_F(InGameMenuTest, TheStatesToggleOpensAndClosesTheInGameMenu)
{
    Show<TOptionsMenuScreen>();
    auto state = std::make_shared<TGameState>();
    EXPECT_EQ(TMenuScreen::ActiveScreen, nullptr) << "a starting game closes the open screen";
    state->Activate();
    state->_mapURL = "pak::Bin\\Maps\\harbour.map";
    state->_gameMode = std::make_shared<TGameMode>();
    state->_gameMode->URL = "pak::Bin\\Config\\Game Modes\\Wave.mc";
    state->_gameMode->Description = "Survive the waves.";

    state->ToggleSubMenu();
    ASSERT_TRUE(ActiveIs<TSubMenuScreen>());
    EXPECT_EQ(state->_showingSubMenu, 1);
    auto menu = std::static_pointer_cast<TSubMenuScreen>(TMenuScreen::ActiveScreen);
    for (const char* text : {"harbour", "Wave", "Survive the waves."}) EXPECT_TRUE(HasLabel(*menu, text)) << text;

    const auto& menuShown = InGameMenuServices().MenuScreenShown;
    ASSERT_TRUE(menuShown);
    StepFor(720);
    EXPECT_TRUE(menuShown());
    Press(menu->_backToGameButton);
    EXPECT_EQ(TMenuScreen::ActiveScreen, nullptr);
    EXPECT_EQ(state->_showingSubMenu, 0);
    EXPECT_TRUE(menuShown()) << "still fading out";
    StepFor(720);
    EXPECT_FALSE(menuShown());
}

// A game hosted at once with "-map" starts while the first start's name question is open.
TEST_F(InGameMenuTest, AStartingGameClosesAQuestionLeftOpenOnTheTitle)
{
    Show<TOptionsMenuScreen>();
    auto question = TMessageBoxInputDialog::CreateInputDialog("Please choose a username", "Enter Username");
    ASSERT_EQ(TMenuScreen::ActiveDialog, question);
    auto state = std::make_shared<TGameState>();
    state->Activate();
    EXPECT_EQ(TMenuScreen::ActiveDialog, nullptr);
    EXPECT_EQ(TMenuScreen::ClosingDialog, nullptr) << "nor fading out over the game";
}

TEST_F(InGameMenuTest, RowsTakeTheAvatarsHealth)
{
    auto hurt = TNetworkClient::Create();
    hurt->_username = "Ann";
    auto player = NewEntity<TPlayer>();
    player->_health = 30;
    player->_maxHealth = 120;
    hurt->_player = player;
    TNetworkClient::Create()->_username = "Bob";  // no avatar

    const auto participants = MenuSessionServices().Participants();
    ASSERT_EQ(participants.size(), 2u);
    EXPECT_EQ(TSubMenuScreen::RowTexts(participants[0])[2], "25%");
    EXPECT_EQ(TSubMenuScreen::RowTexts(participants[1])[2], "[c=255,0,0][o]DEAD[/o][/c]");
}

}  // namespace
