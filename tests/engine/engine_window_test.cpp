// The player's start in a real window (Xvfb and Mesa's software OpenGL under test.sh): the
// main menu draws its background, the frame pipeline applies post-process shaders, the
// statistics show the measured rates, and closing saves the configuration with the key
// bindings.
#include "engine/console/console.h"
#include "engine/console/console_commands.h"
#include "engine/console/console_services.h"
#include "engine/console/console_stats_table.h"
#include "engine/console/console_switches.h"
#include "engine/core/engine_console_wiring.h"
#include "engine/core/shader.h"
#include "platform/text.h"
#include "engine/core/window_events.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/states/intro_state.h"
#include "engine/states/main_menu_state.h"
#include "engine_test_support.h"
#include "log_capture.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/graphics/pixmap.h"
#include "platform/input/input_device.h"
#include "support/deadlines.h"
#include "support/x_server.h"

#include <chrono>
#include <cstdlib>
#include <map>

namespace {

class TInvertEntity : public TPostProcessEntity {};

class EngineWindow : public TEngineTest {
protected:
    TDriverAllocations driverAllocations_;

    void SetUp() override
    {
        TEngineTest::SetUp();
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "needs an X display";
        TPreviewEntryState::ResetIntroImages();
        TMainMenuState::AutoStartTried = false;
        TMainMenuState::ResetMedia();
        WriteServerInstall("[audio]\nenabled=0\n[graphics]\ndepth=0\nwidth=640\nheight=480\n");
        AppArgs() = {ProgramFile()};
        // The menu background: one colour that the test looks for.
        auto background = TPixmap::Create(32, 24);
        background->Clear(0xFF2060A0);
        CreateDir("Bin/Graphics/Menus/Main", true);
        ASSERT_TRUE(SavePixmapPNG(*background, "Bin/Graphics/Menus/Main/bg_1.png"));
        // The engine asks for "pak::bin\shaders\vert.glsl"; loose files match case.
        WriteFile("bin/shaders/vert.glsl", "void main() { gl_Position = ftransform(); gl_TexCoord[0] = gl_MultiTexCoord0; }\n");
        WriteFile("Bin/Shaders/invert.glsl",
                  "void main() { vec4 c = texture2DRect(p_rendertexture, gl_TexCoord[0].xy);"
                  " gl_FragColor = vec4(1.0 - c.rgb, 1.0); }\n");
    }
    void TearDown() override
    {
        ShaderEntityList().clear();
        ShaderCache().clear();
        VertexShaderSource.clear();
        RequestAppTerminate(false);
        if (GameEngine) GameEngine->Cleanup();
        SetClockSource(nullptr);
        SetConsoleEngine(nullptr);
        SetWindowEventHandler(nullptr);
        CurrentInput().SetSystemPoller(nullptr);
        SetCurrentGraphics(nullptr);
        TEngineTest::TearDown();
    }
    static uint32_t CentrePixel()
    {
        auto grab = CurrentGraphics().GrabPixmap(320, 240, 1, 1);
        return grab->ReadPixel(0, 0) & 0xFFFFFF;
    }
};

TEST_F(EngineWindow, MainMenuDrawsItsBackgroundAndClosingSavesTheConfiguration)
{
    GameEngine = std::make_shared<TGameEngine>();
    ASSERT_EQ(GameEngine->Initialize(), 1);
    ASSERT_NE(std::dynamic_pointer_cast<TMainMenuState>(GameEngine->_state), nullptr)
        << "without intro images the intro hands over at once";

    std::static_pointer_cast<TMainMenuState>(GameEngine->_state)->_startTimer = MilliSecs() - 2000;
    GameEngine->_configFile->Graphics_Shaders = 0;
    GameEngine->ComposeFrame();
    EXPECT_EQ(CentrePixel(), 0x2060A0u);

    RequestAppTerminate(true);
    GameEngine->Run();
    const std::string saved = LoadText(ProfileDir() + "/cfg/drovask.ini");
    EXPECT_NE(saved.find("key=Space|fire"), std::string::npos) << saved;
}

// "sys_stats 1" shows what the main loop measured, not zeros: the loop runs on the real clock
// until the engine's figures have a whole second of updates and frames.
TEST_F(EngineWindow, StatisticsShowTheMeasuredUpdateAndFrameRates)
{
    RegisterConsoleCommands();
    UseEngineConsoleAndInput();
    GameEngine = std::make_shared<TGameEngine>();
    ASSERT_EQ(GameEngine->Initialize(), 1);
    TConsole::ExecuteCommand("sys_stats 1");
    EXPECT_EQ(SysStats, 1);

    const int64_t base = MilliSecs();
    const auto start = std::chrono::steady_clock::now();
    const auto realMs = [start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    SetClockSource([&] {
        const TEngineFrameStats measured = ConsoleEngine().FrameStats();
        if ((measured.Fps > 0 && measured.Ups > 0) || realMs() > REACTION_DEADLINE_MS) GameEngine->_close = 1;
        return base + realMs();
    });
    GameEngine->MainLoop();
    SetClockSource(nullptr);
    SysStats = 0;

    std::map<std::string, std::string> rows;
    for (const auto& [name, value] : SystemStatsRows()) rows[name] = value;
    for (const char* rate : {"UPS", "FPS"})
        EXPECT_GT(TextToInt(rows[rate].substr(0, rows[rate].find('/'))), 0) << rate << " " << rows[rate];
    EXPECT_NE(rows["UPS"].find("/60 ("), std::string::npos) << "measured against System:Ups: " << rows["UPS"];
}

TEST_F(EngineWindow, PostProcessShadersApplyInListOrder)
{
    GameEngine = std::make_shared<TGameEngine>();
    ASSERT_EQ(GameEngine->Initialize(), 1);
    if (PostProcessSupported != 1 || ShadersEnabled != 1) GTEST_SKIP() << "no frame buffers or shaders here";
    // Let the fade-in overlay pass.
    std::static_pointer_cast<TMainMenuState>(GameEngine->_state)->_startTimer = MilliSecs() - 2000;

    auto first = std::make_shared<TInvertEntity>();
    TLogCapture log;
    first->Shader = TShader::LoadShader("pak::Bin\\Shaders\\invert.glsl", first.get());
    ASSERT_NE(first->Shader, nullptr);
    ASSERT_NE(first->Shader->_shader, nullptr) << testing::PrintToString(log.Lines());
    ShaderEntityList().push_back(first);
    GameEngine->ComposeFrame();
    EXPECT_EQ(CentrePixel(), 0xDF9F5Fu) << "one inversion";

    auto second = std::make_shared<TInvertEntity>();
    second->Shader = first->Shader;
    ShaderEntityList().push_back(second);
    GameEngine->ComposeFrame();
    EXPECT_EQ(CentrePixel(), 0x2060A0u) << "two inversions";
}

// A game given port settings that are no ports says which in one message and starts: it asks
// no master server and joins no chat on such a port (its NAT test knows the port is none),
// whatever number a refused text starts with. None of them is saved: the next plain start
// finds the file's own ports and uses them, and says nothing.
TEST_F(EngineWindow, AGameGivenPortsThatAreNotOnesSaysWhichStartsWithoutThemAndSavesNone)
{
    WriteServerInstall("port=23456\n[master]\nport=5000\n[stun]\nport=3479\n[irc]\nport=6668\n"
                       "[audio]\nenabled=0\n[graphics]\ndepth=0\nwidth=640\nheight=480\n");
    std::vector<std::string> calls, notices;
    SetDialogBackend({[&](const std::string& text, bool) { notices.push_back(text); }, nullptr, nullptr});
    auto& network = EngineServices().Network;
    network.ConnectMaster = [&](const std::string&, int32_t port) {
        calls.push_back("master " + std::to_string(port));
        return true;
    };
    network.StartNatTest = [&](const std::string&, int32_t port) { calls.push_back("nat " + std::to_string(port)); };
    EngineServices().Chat.Connect = [&](const std::string&, int32_t port, const std::string&, const std::string&) {
        calls.push_back("chat " + std::to_string(port));
        return true;
    };
    const auto start = [&](const std::vector<std::string>& switches) {
        calls.clear();
        notices.clear();
        AppArgs() = {ProgramFile()};
        AppArgs().insert(AppArgs().end(), switches.begin(), switches.end());
        GameEngine = std::make_shared<TGameEngine>();
        ASSERT_EQ(GameEngine->Initialize(), 1);
    };

    ASSERT_NO_FATAL_FAILURE(start({"-port", "99999", "-mstport", "abc", "-stunport", "12x", "-ircport", ""}));
    EXPECT_EQ(calls, std::vector<std::string>{"nat 0"});
    const std::string notAPort = ", which is not a port: a port is a number from 1 to 65535.\n";
    const std::string expected = "Game:Port (-port) is 99999" + notAPort + "Master:Port (-mstport) is 'abc'" + notAPort +
                                 "STUN:Port (-stunport) is '12x'" + notAPort + "IRC:Port (-ircport) is ''" + notAPort +
                                 "The game goes on and uses no such port.";
    EXPECT_EQ(notices, std::vector<std::string>{expected});
    GameEngine->Cleanup();
    GameEngine.reset();
    SetCurrentGraphics(nullptr);

    ASSERT_NO_FATAL_FAILURE(start({}));
    SetDialogBackend({});
    EXPECT_EQ(calls, (std::vector<std::string>{"master 5000", "nat 3479", "chat 6668"}));
    EXPECT_EQ(GameEngine->_configFile->Game_Port, 23456);
    EXPECT_TRUE(notices.empty());
}

// A port the file itself holds is refused naming the file and the setting to change there; the
// file keeps what the player wrote.
TEST_F(EngineWindow, APortRefusedInTheFileIsNamedWithTheFileAndLeftThereToChange)
{
    WriteServerInstall("port=70000\n[audio]\nenabled=0\n[graphics]\ndepth=0\nwidth=640\nheight=480\n");
    AppArgs() = {ProgramFile()};
    std::vector<std::string> notices;
    SetDialogBackend({[&](const std::string& text, bool) { notices.push_back(text); }, nullptr, nullptr});
    GameEngine = std::make_shared<TGameEngine>();
    const int started = GameEngine->Initialize();
    SetDialogBackend({});
    ASSERT_EQ(started, 1);
    EXPECT_EQ(notices, std::vector<std::string>{"Game:Port in " + ProfileDir() + "/cfg/drovask.ini is 70000, which is "
                                                "not a port: a port is a number from 1 to 65535.\nThe game goes on "
                                                "and uses no such port."});
    GameEngine->Cleanup();
    const std::string saved = LoadText(ProfileDir() + "/cfg/drovask.ini");
    EXPECT_NE(saved.find("\r\nport=70000\r\n"), std::string::npos) << saved;
}

// On an X server with no other client (as on a test machine), a refused full screen must not
// take the display away from the windowed retry: both starts of a fresh profile open a window.
TEST_F(EngineWindow, FreshProfileStartsTwiceOnAServerOfItsOwn)
{
    TPrivateXServer server;
    if (!OnPath("Xvfb") || !server.Start()) GTEST_SKIP() << "needs Xvfb";
    TScopedEnv display("DISPLAY", server.Display());
    WriteServerInstall("[audio]\nenabled=0\n[graphics]\ndepth=32\nwidth=800\nheight=600\n");
    AppArgs() = {ProgramFile()};
    for (int start = 1; start <= 2; ++start) {
        DeleteDir(folder_ + "/appdata", true);
        GameEngine = std::make_shared<TGameEngine>();
        ASSERT_EQ(GameEngine->Initialize(), 1) << "start " << start;
        EXPECT_EQ(GameEngine->_configFile->Graphics_Depth, 0) << "the server has no 800x600 mode";
        GameEngine->Cleanup();
        GameEngine.reset();
        SetCurrentGraphics(nullptr);  // the window goes before its server does
    }
}

}  // namespace
