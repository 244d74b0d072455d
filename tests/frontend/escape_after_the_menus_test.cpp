// Escape opens the in-game menu whatever the menus went through before the game began: a text
// box that had the focus, a failed join's message, a question left open, and the key bindings
// (Escape pressed in the Bind Key box, as a player backing out of it does, or the Back action's
// key given to another action).
#include "frontend/menus/irc_menu_screen.h"
#include "frontend/menus/join_menu_screen.h"
#include "frontend/menus/key_binding_menu_screen.h"
#include "frontend/menus/sub_menu_screen.h"
#include "in_game_menu_test_support.h"
#include "support/shipped_key_bindings.h"

#include <functional>

namespace {

constexpr int KEY_SPACE = 32, KEY_ESCAPE = 27, KEY_Q = 81;
constexpr int BACK_ROW = 0, FIRE_ROW = 1, INTERACT_ROW = 9;

class EscapeAfterTheMenus : public InGameMenuTest {
protected:
    void SetUp() override
    {
        InGameMenuTest::SetUp();
        UseKeyBindingsOf((ContentFolder() / "cfg" / "drovask.ini").string());
        GameEngine->_configFile->Profile_Username = "Newcomer";
        // The in-game state updates the menus, as the program wires it.
        EngineServices().Menus.Update = [] { TMenuScreen::UpdateActive(); };
    }
    // The row's Bind Key box, answered with the key.
    void Rebind(const Ref<TKeyBindingMenuScreen>& screen, int row, int key)
    {
        TMenuScreen::FocusElement(screen->_listBox);
        screen->_listBox->SelectedIndex = row;
        Tap(KEY_SPACE);
        StepFor(240);
        ASSERT_EQ(TMenuScreen::ActiveDialog, screen->_rebindDialog) << "the Bind Key box is open";
        Hold(key);
        Step();
        Release(key);
        StepFor(480);
    }
    // A game begins, and a moment later Escape is pressed in it: whether the in-game menu opened.
    bool EscapeOpensTheInGameMenu()
    {
        auto state = std::make_shared<TGameState>();
        state->Activate();
        const auto tick = [&] {
            clock_ += 16;
            state->Update();
            PollInput();
        };
        for (int i = 0; i < 30; ++i) tick();
        Tap(KEY_ESCAPE);
        tick();
        return ActiveIs<TSubMenuScreen>() && state->_showingSubMenu == 1;
    }
};

TEST_F(EscapeAfterTheMenus, EscapeOpensTheInGameMenuAfterEveryPathThroughTheMenus)
{
    struct TPath {
        const char* what;
        std::function<void()> walk;
    };
    const TPath paths[] = {
        {"the chat room's line kept the focus",
         [&] {
             auto room = Show<TIRCMenuScreen>();
             ASSERT_EQ(TMenuScreen::FocusedElement, room->_sayTextBox);
             Type("hello\r");
             StepFor(96);
         }},
        {"a Manual IP join failed and its message was answered",
         [&] {
             RecordJoins();
             joinResult = 2;
             auto browser = std::make_shared<TJoinMenuScreen>();
             browser->ManualJoinServer = std::make_shared<TGameInfo>();
             browser->ManualJoinServer->IP = "127.0.0.1";
             browser->ManualJoinServer->Port = 12399;
             browser->Activate(0);
             StepFor(720);
             ASSERT_NE(TMenuScreen::ActiveDialog, nullptr) << "the refusal";
             Tap(KEY_SPACE);
             StepFor(480);
         }},
        {"a password question was left open",
         [&] {
             auto browser = Show<TJoinMenuScreen>();
             auto locked = std::make_shared<TGameInfo>();
             locked->Name = "Locked";
             locked->PasswordProtected = 1;
             browser->_gameServerList = {locked};
             browser->UpdateServerList();
             TMenuScreen::FocusElement(browser->_listBox);
             browser->_listBox->SelectedIndex = 0;
             Tap(KEY_SPACE);
             StepFor(240);
             ASSERT_NE(TMenuScreen::ActiveDialog, nullptr) << "the password question";
         }},
        {"Escape was pressed in the Interact row's Bind Key box",
         [&] {
             Rebind(Show<TKeyBindingMenuScreen>(), INTERACT_ROW, KEY_ESCAPE);
             EXPECT_EQ(KeyBindings[KEY_ESCAPE], "escape") << "Escape kept its action";
             EXPECT_EQ(IdentFromKey(KeyFromAction("interact")), "E") << "and Interact its key";
         }},
        {"Escape was pressed in the Back row's Bind Key box",
         [&] { Rebind(Show<TKeyBindingMenuScreen>(), BACK_ROW, KEY_ESCAPE); }},
        {"Back was bound to Q, then Q to Fire",
         [&] {
             auto screen = Show<TKeyBindingMenuScreen>();
             Rebind(screen, BACK_ROW, KEY_Q);
             Rebind(screen, FIRE_ROW, KEY_Q);
             EXPECT_EQ(KeyFromAction("escape"), 0) << "no key is bound to Back";
         }},
    };
    for (const TPath& path : paths) {
        SCOPED_TRACE(path.what);
        TMenuScreen::ResetMenuSystem();
        for (auto& binding : KeyBindings) binding.clear();
        UseKeyBindingsOf((ContentFolder() / "cfg" / "drovask.ini").string());
        path.walk();
        EXPECT_TRUE(EscapeOpensTheInGameMenu()) << "after " << path.what;
        if (GameEngine->_state) GameEngine->_state->Deactivate();
        GameEngine->_state = nullptr;
    }
}

}  // namespace
