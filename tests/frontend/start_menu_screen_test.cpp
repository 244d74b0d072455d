// The title screen: the user-name question, the logo and its ghosts, Quit, and the mod
// question.
#include "engine/states/main_menu_state.h"
#include "frontend/menus/credits_menu_screen.h"
#include "frontend/menus/game_menu_screen.h"
#include "frontend/menus/options_menu_screen.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/start_menu_screen.h"
#include "frontend/menus/title_screen_services.h"
#include "menu_test_support.h"
#include "net/irc_bot.h"

#include <cctype>
#include <cmath>

namespace {

// A chat client that only writes down the nicks it is given.
class TNickRecorder : public TIRCBot {
public:
    // Does not call the base class, so a nick change ends here and the list keeps the order of the
    // calls.
    void ChangeNick(const std::string& name) override { nicks.push_back(name); }
    std::vector<std::string> nicks;
};

// A self-update that counts its steps and reports half its way.
class TStepCounter : public TSelfUpdate {
public:
    // The count shows how often the screen drives the update, without any real download.
    void MainLoop() override { ++steps; }
    std::string CurrentStatus() const override { return "Downloaded 1.0KB of 2.0KB (1.0KB/s)..."; }
    // A fraction from 0 to 1; the screen turns 0.5 into a bar value of 50 and the text "50 %".
    float CurrentProgress() const override { return 0.5f; }
    int steps = 0;
};

class StartMenuScreenTest : public TMenuTest {
protected:
    // The base is set up first, then the globals the title screen uses are replaced. The title's
    // media is static, so it is reset before loading and each test begins with its own.
    void SetUp() override
    {
        TMenuTest::SetUp();
        SetConsoleEngine(console);
        TitleScreenServices() = TTitleScreenServices();
        GameIRC = chat;
        TMainMenuState::ResetMedia();
        TMainMenuState::LoadMedia();
    }
    // Takes the globals back before the base is torn down, so that no later test finds this test's
    // console, chat client or updater.
    void TearDown() override
    {
        TitleScreenServices() = TTitleScreenServices();
        GameIRC.reset();
        SetConsoleEngine(nullptr);
        TMainMenuState::ResetMedia();
        TMenuTest::TearDown();
    }
    Ref<TStartMenuScreen> ShowTitle(const std::string& username)
    {
        // The name has to be in the configuration before the screen is shown, since it decides
        // whether the name question opens.
        GameEngine->_configFile->Profile_Username = username;
        auto title = std::make_shared<TStartMenuScreen>();
        title->Activate(0);
        return title;
    }
    // Fire on the focused button, and long enough for its flash and the screen's next update.
    void PressFocusedButton()
    {
        // 32 is the space bar, which fires the focused button.
        Tap(32);
        Step();
        StepFor(336);
    }
    std::shared_ptr<TRecordingConsoleEngine> console = std::make_shared<TRecordingConsoleEngine>();
    std::shared_ptr<TNickRecorder> chat = std::make_shared<TNickRecorder>();
};

TEST_F(StartMenuScreenTest, UsernameQuestionComesForNoNameOrThePlaceholder)
{
    struct TNameCase {
        const char* configured;
        bool asked;
    };
    // A name of blanks counts as none, but the placeholder must match exactly: "n00b " with its
    // trailing space is taken as a chosen name.
    for (const TNameCase& c : {TNameCase{"", true}, {"   ", true}, {"n00b", true}, {"Bob", false}, {"n00b ", false}}) {
        // The active dialog is static and outlives its screen; without the reset, "Bob" would be
        // judged with the previous case's question still open.
        TMenuScreen::ResetMenuSystem();
        auto title = ShowTitle(c.configured);
        EXPECT_EQ(title->_chooseNameDialog != nullptr, c.asked) << '"' << c.configured << '"';
        EXPECT_EQ(TMenuScreen::ActiveDialog != nullptr, c.asked) << '"' << c.configured << '"';
        if (c.asked) {
            EXPECT_EQ(title->_chooseNameDialog->Choices, std::vector<std::string>{"Ok"});
            EXPECT_EQ(title->_chooseNameDialog->Title, "Enter Username");
        }
    }
}

TEST_F(StartMenuScreenTest, TheTypedNameIsKeptAndABlankOneBecomesThePlaceholder)
{
    struct TTypedCase {
        const char* typed;
        const char* stored;
    };
    // Blanks are cut from both ends and kept inside: " Bob Lee " is stored as "Bob Lee", and "   "
    // is left empty and becomes the placeholder.
    for (const TTypedCase& c : {TTypedCase{"Bob", "Bob"}, {"", "n00b"}, {"   ", "n00b"}, {" Bob Lee ", "Bob Lee"}}) {
        TMenuScreen::ResetMenuSystem();
        // Cleared for each case, so that the check below also proves the nick was given exactly
        // once.
        chat->nicks.clear();
        auto title = ShowTitle("");
        StepFor(224);
        Type(c.typed);
        Step();
        // Down moves the focus from the name box to "Ok", and the space after it presses that
        // button instead of typing.
        Tap(40);
        Step();
        Tap(32);
        Step();
        // The dialog is let go only after it has closed, so the checks wait for that.
        StepFor(464);
        EXPECT_EQ(GameEngine->_configFile->Profile_Username, c.stored) << '"' << c.typed << '"';
        EXPECT_EQ(chat->nicks, std::vector<std::string>{c.stored}) << "the chat nick follows";
        EXPECT_EQ(title->_chooseNameDialog, nullptr);
    }
}

// Keys that type go into the name box, even those bound to the menu's actions.
TEST_F(StartMenuScreenTest, LettersAndSpaceBoundToMenuActionsAreTypedIntoTheName)
{
    // Key codes of letters are those of the capitals: W, S, A and D stand for the four directions
    // here, and space for fire.
    BindKey(87, "up");
    BindKey(83, "down");
    BindKey(65, "left");
    BindKey(68, "right");
    BindKey(32, "fire");
    auto title = ShowTitle("");
    StepFor(224);
    // One keystroke arrives in two ways, as a key press and as a typed character, so both are
    // sent. The press is the one that could wrongly trigger a bound action. The cast is needed
    // because toupper is undefined for negative values.
    for (const char c : std::string("wasd sw")) {
        Tap(c == ' ' ? 32 : std::toupper(static_cast<unsigned char>(c)));
        Type(std::string(1, c));
        Step();
    }
    ASSERT_NE(title->_chooseNameDialog, nullptr) << "still asking";
    // Gadget 0 is the name box; an "s" taken as "down" would have moved on to "Ok".
    EXPECT_EQ(title->_chooseNameDialog->SelectedGadget, 0) << "the focus stays on the name";
    Tap(40);
    Step();
    Tap(32);
    Step();
    StepFor(464);
    EXPECT_EQ(GameEngine->_configFile->Profile_Username, "wasd sw");
}

TEST_F(StartMenuScreenTest, GhostsAreBornEvery150MsFrom750MsAndLiveTwoSeconds)
{
    // Ages are counted from the moment the screen is shown, so the times below are offsets from
    // it.
    const int64_t start = clock_;
    auto title = ShowTitle("Bob");
    struct TGhostCase {
        int at;
        std::size_t ghosts;
    };
    // Births fall at 750, 900, 1050 and so on. By 2700 there are 14, none of them two seconds old;
    // at 2750 the first one goes, leaving 13. By 3000 there were 16 births, and those of 750 and
    // 900 are gone, which leaves 14.
    const TGhostCase cases[] = {{700, 0}, {750, 1}, {850, 1}, {900, 2}, {2700, 14}, {2750, 13}, {3000, 14}};
    // Only the clock and the drawing advance here, so ghosts are born and dropped while rendering.
    // Steps of 50 ms land on each birth and on each time checked.
    for (int at = 0; at <= 3000; at += 50) {
        clock_ = start + at;
        title->Render(1);
        for (const auto& c : cases)
            if (c.at == at) {
                EXPECT_EQ(title->_menuScreenTitleList.size(), c.ghosts) << at;
            }
    }
    for (const auto& ghost : title->_menuScreenTitleList) {
        EXPECT_GE(ghost->X, -20.0f);
        EXPECT_LE(ghost->X, 20.0f);
        EXPECT_TRUE(std::fabs(ghost->X) == 20 || std::fabs(ghost->Y) == 20) << "one coordinate at the edge";
        EXPECT_EQ(ghost->Interval, 2000.0f);
    }
}

TEST_F(StartMenuScreenTest, LogoPulsesAroundItsCentreOverFourSeconds)
{
    auto title = ShowTitle("Bob");
    UseMenuResolution();
    const auto& logo = TMainMenuState::MainMenuTitleImage;
    ASSERT_NE(logo, nullptr);
    struct TPulseCase {
        int64_t now;
        float scale;
    };
    // One period is 4000 ms, and 100000 is a whole number of them, so the pulse starts at its
    // largest, 0.555. It is smallest, 0.5, half a period later and passes the middle, 0.5275, at
    // both quarters.
    for (const TPulseCase& c : {TPulseCase{100000, 0.555f}, {101000, 0.5275f}, {102000, 0.5f}, {103000, 0.5275f}}) {
        clock_ = c.now;
        graphics_->Calls.clear();
        title->Render(1);
        const TDrawCall* drawn = nullptr;
        // If the picture is drawn more than once in a frame, the last draw is the one checked.
        for (const auto& call : graphics_->Calls)
            if (call.Kind == TDrawKind::Image && call.Image == logo->_image.get()) drawn = &call;
        ASSERT_NE(drawn, nullptr);
        EXPECT_FLOAT_EQ(drawn->State.ScaleX, c.scale) << c.now;
        EXPECT_EQ(std::make_pair(drawn->X, drawn->Y), std::make_pair(160.0f, 70.0f));
    }
    EXPECT_EQ(logo->_image->HandleX, 0.0f) << "the picture's own handle is left as it was";
}

TEST_F(StartMenuScreenTest, ButtonsInOrderAndQuitEndsTheProgramNormally)
{
    auto title = ShowTitle("Bob");
    // Gives the buttons time to arrive, so the positions checked below are those at rest.
    StepFor(720);
    std::vector<std::string> order;
    // Focusable elements are taken to be buttons, and the unchecked cast relies on that; labels
    // and pictures are passed over.
    for (const auto& element : title->Elements.ToVector())
        if (element->CanFocus) order.push_back(std::static_pointer_cast<TButtonMenuElement>(element)->Text);
    EXPECT_EQ(order, (std::vector<std::string>{"Game Start", "Options", "Credits", "Quit"}));
    EXPECT_EQ(TMenuScreen::FocusedElement, title->_startButton);
    EXPECT_EQ(title->_startButton->X, 102.5f);
    EXPECT_EQ(title->_quitButton->Y, 189.0f);

    struct TLeadsTo {
        Ref<TButtonMenuElement> button;
        // A plain function pointer is enough because the lambdas capture nothing and read the
        // static active screen.
        bool (*isNext)();
    };
    const TLeadsTo ways[] = {
        {title->_startButton, [] { return std::dynamic_pointer_cast<TGameMenuScreen>(TMenuScreen::ActiveScreen) != nullptr; }},
        {title->_optionsButton,
         [] { return std::dynamic_pointer_cast<TOptionsMenuScreen>(TMenuScreen::ActiveScreen) != nullptr; }},
        {title->_creditsButton,
         [] { return std::dynamic_pointer_cast<TCreditsMenuScreen>(TMenuScreen::ActiveScreen) != nullptr; }},
    };
    for (const TLeadsTo& way : ways) {
        // The previous button led to another screen, so the title is made active again before the
        // next one is tried.
        title->Activate(1);
        StepFor(720);
        TMenuScreen::FocusElement(way.button);
        PressFocusedButton();
        EXPECT_TRUE(way.isNext()) << way.button->Text;
    }
    // Checked before Quit is pressed, so the single request counted afterwards can only be Quit's.
    EXPECT_EQ(console->closeRequests, 0);
    title->Activate(1);
    StepFor(720);
    TMenuScreen::FocusElement(title->_quitButton);
    PressFocusedButton();
    EXPECT_EQ(console->closeRequests, 1);
    EXPECT_TRUE(console->launched.empty());
}

TEST_F(StartMenuScreenTest, NoToTheModQuestionOnlyClosesIt)
{
    auto title = ShowTitle("Bob");
    StepFor(720);
    // The question shows the mod's name and version but leaves out the address given here.
    title->DownloadModPrompt("zombies", "http://127.0.0.1/zombies.dvmod", "2");
    ASSERT_NE(title->_modMessageBox, nullptr);
    EXPECT_EQ(title->_modMessageBox->Text,
              "You've been disconnected because you are missing a mod that the server is currently using, or you "
              "have a corrupt version of the mod.\n\nDo you wish to download the mod?\n\nName: zombies\nVersion: 2\n");
    EXPECT_EQ(title->_modMessageBox->Choices, (std::vector<std::string>{"Yes", "No"}));
    StepFor(224);
    // Right moves from "Yes" to "No", and space then presses it.
    Tap(39);
    Step();
    Tap(32);
    Step();
    StepFor(464);
    EXPECT_EQ(title->_modMessageBox, nullptr);
    EXPECT_EQ(title->_modDownloader, nullptr);
    EXPECT_TRUE(title->Elements.Contains(title->_startButton.get()));
    EXPECT_EQ(TMenuScreen::ActiveDialog, nullptr);
}

TEST_F(StartMenuScreenTest, SelfUpdateStepsEveryUpdateInPlaceOfTheButtons)
{
    auto title = ShowTitle("Bob");
    StepFor(720);
    // With no factory for an updater set, the call changes nothing and the buttons stay.
    title->BeginUpdate();
    EXPECT_EQ(title->_updater, nullptr) << "no updater is there to start";
    EXPECT_TRUE(title->Elements.Contains(title->_quitButton.get()));

    auto updater = std::make_shared<TStepCounter>();
    // Hands out the test's own updater, so its steps can be counted here. The lambda refers to a
    // local variable and is valid only while this test's body runs.
    TitleScreenServices().NewUpdater = [&] { return updater; };
    title->BeginUpdate();
    EXPECT_FALSE(title->Elements.Contains(title->_quitButton.get()));
    EXPECT_TRUE(title->Elements.Contains(title->_updateProgBar.get()));
    EXPECT_EQ(TMenuScreen::CursorShown, 0) << "the cursor fades out";
    // Quit has left the screen's elements, so it is focused by hand: even then, pressing fire must
    // not close the program.
    TMenuScreen::FocusElement(title->_quitButton);
    PressFocusedButton();
    EXPECT_EQ(console->closeRequests, 0) << "no key reaches the screen's elements";
    // These steps were made while the key press above was played out, which shows that the update
    // keeps running.
    EXPECT_GT(updater->steps, 20);
    EXPECT_EQ(title->_updateLabel->Text, "Downloaded 1.0KB of 2.0KB (1.0KB/s)...");
    EXPECT_EQ(title->_updateProgBar->Value, 50.0f);
    EXPECT_EQ(title->_updateProgBar->Text, "50 %");
}

TEST_F(StartMenuScreenTest, VersionLineSitsGreyAtTheBottomLeft)
{
    auto title = ShowTitle("Bob");
    ASSERT_NE(title->_versionLabel, nullptr);
    // Searching backwards from position 0 tests for a prefix; what follows the dash may vary.
    EXPECT_EQ(title->_versionLabel->Text.rfind("Version 323 - ", 0), 0u);
    EXPECT_EQ(title->_versionLabel->Red, 120);
    EXPECT_LT(title->_versionLabel->X, 10.0f);
    EXPECT_GT(title->_versionLabel->Y, 200.0f);
}

}  // namespace
