// The engine's main loop phases, the world update and the composition of a frame.
#include "engine/console/console.h"
#include "engine/core/engine_services.h"
#include "engine/core/frame_targets.h"
#include "engine/core/game_engine.h"
#include "engine/core/post_process_pass.h"
#include "engine/core/session_flags.h"
#include "engine/core/shader.h"
#include "engine/core/window_events.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/hardware_info.h"
#include "engine/graphics/pixel_scalers.h"
#include "engine/log.h"
#include "engine/sound/background_music.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "platform/graphics/platform_image.h"
#include "platform/stop_signals.h"

#include <iostream>

int TGameEngine::MainLoop()
{
    // The engine passes itself as the loop's phases, so the scheduler calls back into the methods
    // below.
    _loop.RunMainLoop(*this);
    return 0;
}

int32_t TGameEngine::TargetUps() { return _configFile->System_UPS; }
int32_t TGameEngine::TargetFps() { return _configFile->System_FPS; }
bool TGameEngine::Hosting() { return ServerFlag == 1; }

// Runs in each pass, before the update, whether or not an update or a frame is due.
void TGameEngine::NetworkPhase()
{
    CallService(EngineServices().Network.PollMaster);
    CallService(EngineServices().Network.UpdateNetwork);
}

void TGameEngine::Housekeeping()
{
    // Unlike Update, Cycle is not tied to the update rate: it runs once in each pass of the loop.
    if (_state) _state->Cycle();
    CallService(EngineServices().Network.PumpSockets);
    auto& window = EngineServices().ServerWindow;
    // The scheduler asks CloseRequested right after this phase, so closing the server window ends
    // the loop in the same pass.
    if (serverWindow_ && window.ProcessEvent && window.ProcessEvent() == 1) _close = 1;
    if (chatConnected_) CallService(EngineServices().Chat.Update);
}

void TGameEngine::PollEvents()
{
    ProcessWindowEvents();
    CallService(EngineServices().Console.PollInput);
    // Without the pause a loop with nothing due would spin and keep a processor core busy.
    Delay(1);
}

bool TGameEngine::TerminateRequested()
{
    // This is asked before each pass, so the mark keeps the message from repeating. The signal
    // leads only to the message here; the answer itself comes from AppTerminateRequested.
    if (StopSignalReceived() && !stopSignalLogged_) {
        stopSignalLogged_ = true;
        // An admin who pressed Ctrl+C in the terminal sees the answer there, log or not.
        const std::string stopping = "Asked to stop by a signal, shutting down.";
        Log(stopping);
        if (!LogIsOpen()) std::cout << stopping << std::endl;
    }
    return AppTerminateRequested();
}

int TGameEngine::UpdateWorld()
{
    auto& services = EngineServices();
    // The scheduler has just computed this value for the current step, so it is copied before
    // scripts and the state run.
    Delta = _loop.Delta;
    // The gameplay service may be unset; the engine then counts as not being in a game, and no
    // scripts run.
    const bool inGame = _state && services.Gameplay.IsGameState && services.Gameplay.IsGameState(_state.get());
    if (ServerFlag == 1 && inGame) CallService(services.Network.RefreshServerInfo);
    // A host without a running game stops here: its server information is still refreshed, but
    // scripts and the state stand still and the update is not counted.
    if (ServerFlag == 1 && GameRunning == 0) return 0;
    if (inGame) CallService(services.Gameplay.RunScripts, 10);
    if (ServerFlag == 0 && _configFile->Console_Enabled != 0) CallService(services.Console.Update);
    if (_state) _state->Update();
    // A host has no picture or sound to serve, so the camera, the music and the widgets are left
    // to the other processes.
    if (ServerFlag == 0) {
        CallService(services.Gameplay.UpdateCamera);
        UpdateBGM();
        CallService(services.Gameplay.UpdateWidgets);
    }
    _loop.CountUpdate(MilliSecs());
    return 0;
}

// Draws the state once: pass 0 is the visible picture on white, pass 1 the normal map on grey.
// Drawing settings are reset first, so nothing left over from the previous pass or from the HUD
// tints, scales or turns it.
int TGameEngine::RenderWorld(int pass)
{
    if (ServerFlag == 1) return 0;
    auto& device = CurrentGraphics();
    const int shade = pass == 0 ? 255 : 128;
    device.SetClsColor(shade, shade, shade);
    device.SetColor(shade, shade, shade);
    device.SetBlend(ALPHABLEND);
    device.SetAlpha(1);
    device.SetScale(1, 1);
    device.SetRotation(0);
    SetOrigin(0, 0);
    device.Cls();
    // Reaches 10 units past each edge: with an 800 x 600 picture it covers -10 to 810 across and
    // -10 to 610 down.
    device.DrawRect(-10, -10, static_cast<float>(GraphicsWidth() + 20), static_cast<float>(GraphicsHeight() + 20));
    device.SetColor(255, 255, 255);
    if (_state) {
        if (pass == 1)
            _state->RenderNormalMap();
        else
            _state->Render();
        // The state's wish is taken over and cleared in each pass, so it has to be repeated for
        // each frame. With two passes the last one decides what ComposeFrame sees.
        _stopRenderOverlay = _state->DontRenderOverlays;
        _state->DontRenderOverlays = 0;
    }
    return 0;
}

namespace {

bool SmoothingFilterLive()
{
    for (const auto& entity : ShaderEntityList())
        if (entity->IsSmoothingFilter()) return true;
    return false;
}

}  // namespace

// Composes, shows and counts one frame. Window events are handled on both sides of Flip, which can
// wait for the display when vertical sync is on.
int TGameEngine::RenderWorldOuter()
{
    ComposeFrame();
    ProcessWindowEvents();
    CurrentGraphics().Flip(_configFile->Graphics_VSync);
    ProcessWindowEvents();
    _loop.CountFrame(MilliSecs());
    return 0;
}

void TGameEngine::ComposeFrame()
{
    auto& config = *_configFile;
    auto& device = CurrentGraphics();
    const bool shaderExtensions = THardwareInfo::ShaderObjects && THardwareInfo::VertexProgram &&
                                  THardwareInfo::FragmentProgram && THardwareInfo::VertexShader &&
                                  THardwareInfo::FragmentShader && THardwareInfo::ShadingLanguage100;
    // Worked out afresh for each frame, so a changed setting applies to the next one. A card
    // lacking one of the six features gets no shaders, whatever the configuration says.
    ShadersEnabled = shaderExtensions ? config.Graphics_Shaders : 0;
    // Without post-processing, pass 0 draws straight into the back buffer, and the normal map and
    // shader steps are left out.
    const bool post = PostProcessSupported == 1 && ShadersEnabled == 1 && _rendertextures;

    device.SetBlend(MASKBLEND);
    device.SetClsColor(255, 255, 255);
    device.Cls();
    device.SetBlend(ALPHABLEND);

    TConsole::BeginFrameTiming("Render World Buffer");
    if (post) _rendertextures->Bind(0);
    // Bind has just set the viewport to the target's size, so the game's resolution is applied
    // again before anything is drawn. The call after RenderWorld does the same for whatever the
    // state's drawing changed.
    ApplyGameResolution();
    RenderWorld(0);
    ApplyGameResolution();
    TConsole::FinishFrameTiming();
    TConsole::BeginFrameTiming("Render Normal Buffer");
    if (post) {
        // Target 2 holds the normal map, which the shader programs read through texture unit 1.
        _rendertextures->Bind(2);
        ApplyGameResolution();
        RenderWorld(1);
        ApplyGameResolution();
    }
    TConsole::FinishFrameTiming();

    device.SetBlend(MASKBLEND);
    const float width = static_cast<float>(config.Graphics_GameWidth);
    const float height = static_cast<float>(config.Graphics_GameHeight);
    if (post) {
        // Asked in each frame, so the setting can be switched on during play; the check for a live
        // filter keeps a second one from being added.
        if (config.Graphics_Smooth == 1 && !SmoothingFilterLive() && CreateSmoothingFilter) CreateSmoothingFilter();
        TConsole::BeginFrameTiming("Render Shaders");
        const int result = ApplyShaderEntities(*_rendertextures, width, height);
        TConsole::FinishFrameTiming();
        // The result is the index of the target with the finished picture. RenderNormals shows the
        // normal map in its place.
        _rendertextures->Draw(RenderNormals == 1 ? 2 : result, width, height);
    }

    device.SetBlend(ALPHABLEND);
    ApplyGameResolution();
    TConsole::BeginFrameTiming("Render HUD");
    // Drawn after the shaders have run, so the HUD and the state's top layer stay free of their
    // effects.
    if (_state) _state->RenderHUD();
    if (_stopRenderOverlay == 0) CallService(EngineServices().Gameplay.RenderCameraOverlay);
    if (_state) _state->RenderOnTop();
    TConsole::FinishFrameTiming();
    // The console follows this call, so it lies over the movie's status line.
    UpdateMovie();
    if (_stopRenderOverlay == 0 && (config.Console_Enabled != 0 || config.Game_IsServer == 1))
        CallService(EngineServices().Console.Render);
}

void ApplyFiltering()
{
    auto& device = CurrentGraphics();
    const int gameWidth = GraphicsWidth(), gameHeight = GraphicsHeight();
    // Switches from the game's resolution to the window's own, so that the grab below takes real
    // window pixels. The game's size was saved first because the last line needs it to switch
    // back.
    EmulateResolution(device.Width(), device.Height(), 0);
    const int w = device.Width(), h = device.Height();
    auto whole = GrabPixmap(0, 0, w, h);
    if (!whole) return;
    // The half-size picture is w/2 x h/2 truncated: odd sizes would put the last even
    // column or row one past its edge, so those source pixels are left out.
    const int halfWidth = w / 2, halfHeight = h / 2;
    auto half = TPixmap::Create(halfWidth, halfHeight);
    // Keeps the top left pixel of each 2 x 2 block without averaging. For a width of 5, halfWidth
    // is 2 and x takes 0 and 2, so column 4 is never read.
    for (int y = 0; y < halfHeight * 2; y += 2)
        for (int x = 0; x < halfWidth * 2; x += 2) half->WritePixel(x / 2, y / 2, whole->ReadPixel(x, y));
    auto scaled = ScaleEX_SQ(*half);
    device.Cls();
    if (scaled) {
        auto image = TPlatformImage::FromPixmap(scaled, 0, 0);
        device.DrawImage(*image, 0, 0, 0);
    }
    EmulateResolution(gameWidth, gameHeight, 0);
}
