// The loading screen that map loading and the menus show: a picture with black bands and a
// line of text, faded in and out in blocking loops that keep the window serviced.
#include "engine/core/frame_targets.h"
#include "engine/core/game_engine.h"
#include "engine/graphics/graphics_setup.h"
#include "game/game_hud_media.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "platform/input/input_device.h"
#include "platform/random.h"

#include <chrono>
#include <thread>

namespace {

constexpr int64_t LOADING_FADE_DURATION = 1000;
// A fade ends after this many frames even when the clock stands still.
constexpr int LOADING_FADE_MAX_FRAMES = 2000;

// What the static loading methods share between calls. Shown is true from the end of the fade-in
// to the end of the fade-out, so repeated calls to RenderLoading do not fade again.
struct TLoadingScreen {
    Ref<TImage> Image;
    std::string Text;
    bool Shown = false;
};

TLoadingScreen& LoadingScreen()
{
    // Made on first use and kept for the life of the process, so the text and picture outlast any
    // one game state.
    static TLoadingScreen screen;
    return screen;
}

// Only a client with a window shows it.
bool CanShowLoading() { return !IsHost() && GraphicsEngineExists != 0 && WindowWidth > 0; }

void DrawToWindow()
{
    // With a render texture still bound, the screen would be drawn into that texture and not into
    // the window.
    if (GameEngine && GameEngine->_rendertextures) GameEngine->_rendertextures->Unbind();
}

void ShowFrame()
{
    CurrentGraphics().Flip(0);
    // The fades block their caller, so system events are polled here for each frame; the short
    // sleep keeps the loop from taking a whole processor core.
    CurrentInput().PollSystem();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// One fade: alpha(elapsed) drawn until LOADING_FADE_DURATION has passed.
template <class Alpha>
void FadeLoadingScreen(Alpha alpha)
{
    const int64_t start = MilliSecs();
    for (int frame = 0; frame < LOADING_FADE_MAX_FRAMES; ++frame) {
        const int64_t elapsed = MilliSecs() - start;
        // Tested before drawing, so the part given to alpha stays below 1. A fade-in thus ends
        // just short of full, and RenderLoading then draws at 1.
        if (elapsed >= LOADING_FADE_DURATION) break;
        CurrentGraphics().Cls();
        // The elapsed time becomes a part of the duration: 250 ms gives 0.25, which is the alpha
        // when fading in and 0.75 when fading out.
        TGameState::RenderLoadingScreen(alpha(static_cast<float>(elapsed) / LOADING_FADE_DURATION));
        ShowFrame();
    }
}

}  // namespace

void TGameState::StartRenderLoading()
{
    TLoadingScreen& screen = LoadingScreen();
    if (screen.Shown || !CanShowLoading()) return;
    // Has to come before the picture is chosen, as the array holds null pictures until then. Later
    // calls return at once.
    LoadMedia();
    const auto& images = HudMedia().LoadingImages;
    // Picks an index from 0 to the last one anew for each showing. A picture that failed to load
    // stays null, and the bands and text are drawn without it.
    screen.Image = images[static_cast<std::size_t>(Rand(0, static_cast<int32_t>(images.size()) - 1))];
    DrawToWindow();
    FadeLoadingScreen([](float part) { return part; });
    screen.Shown = true;
}

void TGameState::FinishRenderLoading()
{
    TLoadingScreen& screen = LoadingScreen();
    if (!screen.Shown || !CanShowLoading()) return;
    FadeLoadingScreen([](float part) { return 1 - part; });
    screen.Shown = false;
}

void TGameState::RenderLoading(const std::string& text, int flip, int keepTarget)
{
    if (!CanShowLoading()) return;
    // A nonzero keepTarget leaves the bound target alone once the screen is up; the first showing
    // goes to the window anyway, since StartRenderLoading unbinds it.
    if (keepTarget == 0) DrawToWindow();
    // Stored before the fade-in, so that the new text is already visible during it.
    LoadingScreen().Text = text;
    if (!LoadingScreen().Shown) StartRenderLoading();
    CurrentGraphics().Cls();
    RenderLoadingScreen(1.0f);
    // With any other flip value the frame is drawn but not presented, and that is left to the
    // caller.
    if (flip == 1) ShowFrame();
}

void TGameState::RenderLoadingScreen(float alpha)
{
    TGraphicsDevice& graphics = CurrentGraphics();
    const int gameWidth = GraphicsWidth(), gameHeight = GraphicsHeight();
    const float width = static_cast<float>(gameWidth), height = static_cast<float>(gameHeight);
    graphics.SetColor(255, 255, 255);
    graphics.SetAlpha(alpha);
    if (const auto& image = LoadingScreen().Image) image->DrawRect(0, 0, width, height, 0);
    graphics.SetColor(0, 0, 0);
    graphics.DrawRect(0, 0, width, 4);
    // Below the solid band, 30 rows of one pixel fade out from y 4 to y 33: row 0 has the full
    // alpha, row 15 half of it. The bottom band does the same upwards with 29 rows.
    for (int line = 0; line < 30; ++line) {
        graphics.SetAlpha(alpha * (1.0f - static_cast<float>(line) / 30));
        graphics.DrawRect(0, static_cast<float>(4 + line), width, 1);
    }
    graphics.SetAlpha(alpha);
    graphics.DrawRect(0, height - 5, width, 5);
    for (int line = 0; line < 29; ++line) {
        graphics.SetAlpha(alpha * (1.0f - static_cast<float>(line) / 29));
        graphics.DrawRect(0, height - 6 - static_cast<float>(line), width, 1);
    }
    // The text is placed in the window's own pixels: 200 wide in an 800 wide window, it starts at
    // 300.
    EmulateResolution(WindowWidth, WindowHeight, 0);
    graphics.SetColor(255, 255, 255);
    graphics.SetAlpha(alpha);
    const std::string& text = LoadingScreen().Text;
    graphics.DrawText(text, static_cast<float>(WindowWidth - TGraphicsDevice::BuiltInTextWidth(text)) / 2,
                      static_cast<float>(WindowHeight - 15 - TGraphicsDevice::BuiltInTextHeight()));
    EmulateResolution(gameWidth, gameHeight, 0);
    // The device is left at alpha 0, so code that draws next has to set its own.
    graphics.SetAlpha(0);
    if (GameEngine && GameEngine->_state) GameEngine->_state->DontRenderOverlays = 1;
}
