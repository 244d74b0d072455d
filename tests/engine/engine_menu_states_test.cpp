// The intro and the main menu.
#include "engine/states/intro_state.h"
#include "engine/states/main_menu_state.h"
#include "engine_test_support.h"
#include "platform/graphics/pixmap.h"

namespace {

class MenuStates : public TEngineTest {
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        clock = 1000;
        // The clock source reads the fixture's own field, so the tests control time by changing
        // clock, and TearDown has to remove the source before the fixture is destroyed.
        SetClockSource([this] { return clock; });
        GameEngine = std::make_shared<TGameEngine>();
        // The intro images, the menu's media and the record of the automatic start are static and
        // outlive a test. Without these resets a test would see the images of an earlier one, or
        // find its automatic start already used up.
        TPreviewEntryState::ResetIntroImages();
        TMainMenuState::AutoStartTried = false;
        TMainMenuState::ResetMedia();
        EngineServices().Console.KeyDown = [this](int code) { return code == heldKey; };
    }
    void TearDown() override
    {
        SetClockSource(nullptr);
        TPreviewEntryState::ResetIntroImages();
        TEngineTest::TearDown();
    }
    void WriteIntroImages(int count)
    {
        // Files are numbered from 0 without gaps. They have to be written before the intro state
        // is created, since the images are loaded once and then shared.
        for (int n = 0; n < count; ++n) {
            CreateDir("Bin/Graphics/Menus/Intro", true);
            auto pixmap = TPixmap::Create(4, 4);
            // A failed assertion here leaves only this helper; the calling test goes on and then
            // fails on the number of images or updates.
            ASSERT_TRUE(SavePixmapPNG(*pixmap, "Bin/Graphics/Menus/Intro/" + std::to_string(n) + ".png"));
        }
    }
    // Updates until the main menu takes over; the number of updates it took.
    int UpdatesUntilMainMenu(int limit)
    {
        for (int updates = 1; updates <= limit; ++updates) {
            GameEngine->_state->Update();
            // Time moves after the update, so the first one still sees the moment of activation.
            // 16 ms is one step at 60 updates per second.
            clock += 16;
            if (std::dynamic_pointer_cast<TMainMenuState>(GameEngine->_state)) return updates;
        }
        // -1 lies below the lower bounds the callers check, so an intro that never ends fails
        // those tests and does not hang them.
        return -1;
    }
    int64_t clock;
    int heldKey = 0;
};

TEST_F(MenuStates, IntroWithoutImagesGoesStraightToTheMainMenu)
{
    auto intro = std::make_shared<TPreviewEntryState>();
    // The map name given to the intro must be handed on to the menu, which is the state that acts
    // on it.
    intro->_autoMap = "start";
    intro->Activate();
    auto menu = std::dynamic_pointer_cast<TMainMenuState>(GameEngine->_state);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->AutoMap, "start");
}

TEST_F(MenuStates, EachIntroImageFadesInHoldsAndFadesOut)
{
    WriteIntroImages(3);
    auto intro = std::make_shared<TPreviewEntryState>();
    ASSERT_EQ(TPreviewEntryState::IntroImages().size(), 3u);
    intro->Activate();
    // 100 updates in, the hold until 5000 ms, 100 updates out; 16 ms per update.
    const int updates = UpdatesUntilMainMenu(10000);
    // 5000 / 16 is 312 in integers, so an image takes at least 312 + 100 updates, and three of
    // them take 1236.
    EXPECT_GE(updates, 3 * (5000 / 16 + 100));
}

TEST_F(MenuStates, HoldingEscapeSkipsOnlyTheHold)
{
    WriteIntroImages(2);
    heldKey = 27;
    auto intro = std::make_shared<TPreviewEntryState>();
    intro->Activate();
    const int updates = UpdatesUntilMainMenu(10000);
    EXPECT_GE(updates, 2 * 200);
    // Both fades of 100 updates remain, which gives 400 for two images. Two extra updates per
    // image are allowed for the changes between fade, hold and fade, while an unskipped hold would
    // add hundreds.
    EXPECT_LE(updates, 2 * 202);
}

TEST_F(MenuStates, ErrorTexts)
{
    TMainMenuState menu;
    menu.CorruptDownloadName = "zombies";
    menu.CorruptDownloadVersion = "2";
    EXPECT_EQ(menu.ErrorMessage(1, ""), "Lost connection to server.");
    EXPECT_EQ(menu.ErrorMessage(2, ""), "Could not connect to server.");
    // The second argument depends on the code: for 3 it is the map's name, for 4 the text uses the
    // download's name and version instead, and for a code without its own text, such as 9, it is
    // the message itself.
    EXPECT_EQ(menu.ErrorMessage(3, "start"), "Unable to find map 'start', disconnected.");
    EXPECT_EQ(menu.ErrorMessage(4, ""), "File miss-match between client and server inside mod 'zombies - 2'.");
    EXPECT_EQ(menu.ErrorMessage(9, "own text"), "own text");
}

TEST_F(MenuStates, MissingMapIsShownInAMessageBoxUnlessADownloadIsKnown)
{
    std::vector<std::string> shown;
    EngineServices().Menus.MessageBox = [&](const std::string& text, const std::string& title) {
        shown.push_back(title + ": " + text);
    };
    EngineServices().Menus.DownloadModPrompt = [&](const std::string& name, const std::string&, const std::string&) {
        shown.push_back("download " + name);
    };
    TMainMenuState menu;
    menu.ShowError(3, "start");
    menu.CorruptDownloadName = "zombies";
    menu.CorruptDownloadLocation = "http://127.0.0.1/zombies.dvmod";
    // The same error now finds a download's name and location, so the prompt replaces the message
    // box and does not follow it.
    menu.ShowError(3, "start");
    EXPECT_EQ(shown, (std::vector<std::string>{"Error: Unable to find map 'start', disconnected.", "download zombies"}));
}

TEST_F(MenuStates, FadeInIsTransparentAfterOneSecond)
{
    auto menu = std::make_shared<TMainMenuState>();
    menu->Activate();
    EXPECT_FLOAT_EQ(menu->FadeInAlpha(clock), 1.0f);
    // The alpha falls in a straight line from the moment of activation: 1 - 500 / 1000 = 0.5. Past
    // one second it may go below zero, so the checks that follow accept zero or less.
    EXPECT_FLOAT_EQ(menu->FadeInAlpha(clock + 500), 0.5f);
    EXPECT_LE(menu->FadeInAlpha(clock + 1000), 0.0f);
    EXPECT_LE(menu->FadeInAlpha(clock + 5000), 0.0f);
}

TEST_F(MenuStates, UpdateQueryStartsTheUpdateOnlyForANewerVersion)
{
    int updates = 0;
    EngineServices().Menus.BeginUpdate = [&] { ++updates; };
    // An equal version must not start an update; only the next higher one below does.
    AvailableUpdateVersion = GAME_VERSION;
    std::make_shared<TMainMenuState>()->Activate();
    EXPECT_EQ(updates, 0);
    AvailableUpdateVersion = GAME_VERSION + 1;
    std::make_shared<TMainMenuState>()->Activate();
    EXPECT_EQ(updates, 1);
    // The version is global, and a menu activated by a later test would otherwise begin an update.
    AvailableUpdateVersion = 0;
}

TEST_F(MenuStates, AutomaticConnectionIsTriedOncePerProcess)
{
    std::vector<std::string> connects;
    EngineServices().Menus.ConnectToServer = [&](const std::string& host, int32_t port, const std::string& password) {
        connects.push_back(host + ":" + std::to_string(port) + "/" + password);
    };
    GameEngine->_configFile->Game_AutoConnect = "127.0.0.1:12345";
    auto menu = std::make_shared<TMainMenuState>();
    menu->Activate();
    menu->Update();
    menu->Update();
    // A fresh menu state must not connect again either, because the record of the attempt belongs
    // to the class and not to the object.
    std::make_shared<TMainMenuState>()->Update();
    EXPECT_EQ(connects, std::vector<std::string>{"127.0.0.1:12345/"});
}

// "-autoconnect host:99999" would reach another port, cut to 16 bits, and "host:12x" port 12:
// they are refused instead, in a message that names the setting and the port as written.
TEST_F(MenuStates, AnAutomaticConnectionToAPortThatIsNotOneIsRefused)
{
    // A number outside the range is shown bare, while text that is no number is shown in quotes.
    // The second member of the pair is the form expected in the message.
    const std::pair<const char*, const char*> cases[] = {{"99999", "99999"}, {"12x", "'12x'"}};
    for (const auto& [port, written] : cases) {
        SCOPED_TRACE(port);
        std::vector<std::string> connects, shown;
        EngineServices().Menus.ConnectToServer = [&](const std::string& host, int32_t, const std::string&) {
            connects.push_back(host);
        };
        EngineServices().Menus.MessageBox = [&](const std::string& text, const std::string& title) {
            shown.push_back(title + ": " + text);
        };
        GameEngine->_configFile->Game_AutoConnect = std::string("127.0.0.1:") + port;
        // The refused attempt of the previous case counts as the one try, so without this the
        // second case would show no message at all.
        TMainMenuState::AutoStartTried = false;
        auto menu = std::make_shared<TMainMenuState>();
        menu->Activate();
        menu->Update();
        EXPECT_TRUE(connects.empty());
        EXPECT_EQ(shown, std::vector<std::string>{std::string("Error: The port of Game:AutoConnect (-autoconnect) is ") +
                                                  written + ", which is not a port: a port is a number from 1 to 65535."});
    }
}

TEST_F(MenuStates, AMenuThatEntersAGameEndsTheMenuStatesUpdate)
{
    std::vector<std::string> connects;
    EngineServices().Menus.ConnectToServer = [&](const std::string& host, int32_t, const std::string&) {
        connects.push_back(host);
    };
    GameEngine->_configFile->Game_AutoConnect = "127.0.0.1:12345";
    // The menus join a game: the new state takes the engine's, and the menu state is freed.
    EngineServices().Menus.Update = [] { std::make_shared<TState>()->Activate(); };
    // The state is created as a temporary so that the engine is its sole owner. When the menus'
    // Update activates another state, the menu state would be destroyed in the middle of its own
    // Update if nothing there held on to it.
    std::make_shared<TMainMenuState>()->Activate();
    GameEngine->_state->Update();
    EXPECT_FALSE(std::dynamic_pointer_cast<TMainMenuState>(GameEngine->_state));
    EXPECT_TRUE(connects.empty()) << "no automatic connection from a state that has gone";
}

TEST_F(MenuStates, TheMapTheGameWasStartedOnIsHostedOnceLeavingTheSettingsAlone)
{
    std::vector<std::string> hosted;
    EngineServices().Menus.HostLocalGame = [&](const std::string& map) { hosted.push_back(map); };
    auto& config = *GameEngine->_configFile;
    // This differs from AutoMap on purpose, so hosting the configured map by mistake would show up
    // as "mine".
    config.Game_StartMap = "mine";
    // A copy taken before the menu runs, to compare the settings that hosting might otherwise
    // change for good.
    const TGameINIFile before = config;
    auto menu = std::make_shared<TMainMenuState>();
    menu->AutoMap = "arena";
    menu->Activate();
    menu->Update();
    menu->Update();
    // Two updates ran, yet the map is hosted once, and it is the one handed to the state.
    EXPECT_EQ(hosted, std::vector<std::string>{"arena"});
    EXPECT_EQ(config.Game_StartMap, "mine");
    EXPECT_EQ(config.Game_CloseOnNoClients, before.Game_CloseOnNoClients);
    EXPECT_EQ(config.Game_DoNotAdvertise, before.Game_DoNotAdvertise);
}

}  // namespace
