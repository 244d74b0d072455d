/*
 * Runs the main menu as a game state, while the menu screens themselves are reached through
 * callbacks in EngineServices. The constructor loads the shared pictures, and Activate resets
 * music, shaders and the fade timer. Update lets the menu callback run first and then considers
 * the automatic start, and Render stacks background, menu screen and fade overlay in that order.
 */
#include "engine/states/main_menu_state.h"

#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "engine/core/shader.h"
#include "engine/core/startup_phases.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "engine/log.h"
#include "engine/port_setting.h"
#include "engine/sound/background_music.h"
#include "engine/text_format.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "platform/text.h"

Ref<TImage> TMainMenuState::MainMenuTitleImage;
Ref<TImage> TMainMenuState::MainMenuBackgroundImage;
bool TMainMenuState::AutoStartTried = false;

namespace {

bool mediaLoaded = false;

}  // namespace

TMainMenuState::TMainMenuState() { LoadMedia(); }

void TMainMenuState::ResetMedia()
{
    mediaLoaded = false;
    MainMenuTitleImage.reset();
    MainMenuBackgroundImage.reset();
}

void TMainMenuState::LoadMedia()
{
    if (!mediaLoaded) {
        // Marked before loading, so a picture that fails to load is not tried again until
        // ResetMedia; RenderBackground skips an empty background. The Menus callback below is
        // outside this guard and runs on every call.
        mediaLoaded = true;
        MainMenuTitleImage = LoadImage("pak::Bin\\Graphics\\Menus\\Main\\Title.png", -1);
        MainMenuBackgroundImage = LoadImage("pak::Bin\\Graphics\\Menus\\Main\\bg_1.png", -1);
    }
    CallService(EngineServices().Menus.LoadMedia);
}

int TMainMenuState::Activate()
{
    BeginStartupPhase("main menu");
    TState::Activate();
    auto& services = EngineServices();
    const int gameWidth = GraphicsWidth(), gameHeight = GraphicsHeight();
    // The input flush and the autosave run with the resolution set to the device's own size; the
    // size found on entry is put back right after them.
    EmulateResolution(CurrentGraphics().Width(), CurrentGraphics().Height(), 0);
    CallService(services.Console.FlushInput);
    CallService(services.Profile.AutoSave);
    EmulateResolution(gameWidth, gameHeight, 0);
    CallService(services.Gameplay.CreatePlayerMedia);
    StopBGM();
    PlayBGM("pak::Bin\\Audio\\BGM\\bommirific.it");
    ShaderEntityList().clear();
    ShaderCache().clear();
    CallService(services.Menus.ActivateStartScreen);
    // Taken only after the music and the start screen are set up, so the time they need does not
    // eat into the fade.
    _startTimer = MilliSecs();
    if (AvailableUpdateVersion > GAME_VERSION) CallService(services.Menus.BeginUpdate);
    return 0;
}

int TMainMenuState::Update()
{
    CallService(EngineServices().Menus.Update);
    // A menu that entered a game has replaced this state, which may be gone: nothing more of
    // it may be touched.
    if (!GameEngine || GameEngine->_state.get() != this) return 0;
    // The automatic host or connection is a one-off of this process: a menu reached again
    // after that game must not start it anew.
    if (AutoStartTried) return 0;
    // A map wins over a configured address when both are set. The flag goes up before the call, so
    // an attempt that fails is not repeated by the next Update.
    if (!AutoMap.empty()) {
        AutoStartTried = true;
        HostAutoMap();
    } else if (!GameEngine->_configFile->Game_AutoConnect.empty()) {
        AutoStartTried = true;
        AutoConnect();
    }
    return 0;
}

void TMainMenuState::HostAutoMap() { CallService(EngineServices().Menus.HostLocalGame, AutoMap); }

void TMainMenuState::AutoConnect()
{
    // "localhost:7777" gives the parts "localhost" and "7777". Empty parts are skipped, so ":7777"
    // leaves one part and ends at the size check; parts after the second are ignored.
    const auto parts = SplitString(GameEngine->_configFile->Game_AutoConnect, ':', true);
    // Without a port there is nothing to connect to.
    if (parts.size() < 2) return;
    // An empty refusal means the port is acceptable, so PortInText below only sees text that
    // passed this check.
    const std::string refusal = PortRefusal("The port of Game:AutoConnect (-autoconnect)", parts[1]);
    if (!refusal.empty()) {
        Log(refusal, 1);
        // Type 0 has no wording of its own in ErrorMessage, so the refusal appears unchanged.
        ShowError(0, refusal);
        return;
    }
    CallService(EngineServices().Menus.ConnectToServer, parts[0], PortInText(parts[1]), std::string());
}

float TMainMenuState::FadeInAlpha(int64_t now) const
{
    // 250 ms after activation this gives 0.75, after 1000 ms 0, and after 1500 ms -0.5, which
    // Render takes as nothing left to draw.
    return 1.0f - static_cast<float>(now - _startTimer) / static_cast<float>(START_FADE_IN_TIME);
}

int TMainMenuState::Render()
{
    RenderBackground();
    RenderScreen();
    const float alpha = FadeInAlpha(MilliSecs());
    if (alpha > 0) {
        auto& device = CurrentGraphics();
        device.SetColor(0, 0, 0);
        device.SetAlpha(alpha);
        device.DrawRect(0, 0, static_cast<float>(GraphicsWidth()), static_cast<float>(GraphicsHeight()));
        device.SetColor(255, 255, 255);
        device.SetAlpha(1);
    }
    return 0;
}

void TMainMenuState::RenderBackground()
{
    auto& device = CurrentGraphics();
    const float w = static_cast<float>(GraphicsWidth()), h = static_cast<float>(GraphicsHeight());
    device.SetClsColor(70, 70, 70);
    device.Cls();
    if (MainMenuBackgroundImage) DrawImageRect(*MainMenuBackgroundImage, 0, 0, w, h, 0);
    device.SetAlpha(1);
    device.SetColor(255, 255, 255);
    CallService(EngineServices().Menus.RenderSubMenuBackground);

    device.SetColor(0, 0, 0);
    device.SetAlpha(1);
    device.DrawRect(0, 0, w, 4);
    // Continues the solid 4-pixel band downwards: row 4 is still opaque, and row 33, at i = 29,
    // has alpha 1/30.
    for (int i = 0; i <= 29; ++i) {
        device.SetAlpha(1.0f - static_cast<float>(i) / 30.0f);
        device.DrawRect(0, static_cast<float>(4 + i), w, 1);
    }
    device.SetAlpha(1);
    device.DrawRect(0, h - 5, w, 5);
    // The same fade upwards from the row above the bottom band: row h - 6 is opaque and row h -
    // 34, at i = 28, has alpha of about 0.07.
    for (int i = 0; i <= 28; ++i) {
        device.SetAlpha(1.0f - static_cast<float>(i) / 30.0f);
        device.DrawRect(0, h - 6 - static_cast<float>(i), w, 1);
    }
    // Colour and alpha stay set on the device, so white and opaque are restored for the menu
    // screen that Render draws next.
    device.SetColor(255, 255, 255);
    device.SetAlpha(1);
}

void TMainMenuState::RenderScreen() { CallService(EngineServices().Menus.Render); }

std::string TMainMenuState::ErrorMessage(int type, const std::string& text) const
{
    switch (type) {
    case 1: return "Lost connection to server.";
    case 2: return "Could not connect to server.";
    case 3: return "Unable to find map '" + text + "', disconnected.";
    case 4:
        return "File miss-match between client and server inside mod '" + CorruptDownloadName + " - " +
               CorruptDownloadVersion + "'.";
    default: return text;
    }
}

void TMainMenuState::ShowError(int type, const std::string& text)
{
    const auto& menus = EngineServices().Menus;
    // For a missing map (3) or mismatched files (4), a known download location turns the error
    // into an offer to download the mod. The three CorruptDownload fields must therefore be filled
    // before the call.
    if ((type == 3 || type == 4) && !CorruptDownloadLocation.empty()) {
        CallService(menus.DownloadModPrompt, CorruptDownloadName, CorruptDownloadLocation, CorruptDownloadVersion);
        return;
    }
    CallService(menus.MessageBox, ErrorMessage(type, text), std::string("Error"));
}

void TMainMenuState::BeginCredits() { CallService(EngineServices().Menus.BeginCredits); }
