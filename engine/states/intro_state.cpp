/*
 * Plays a slideshow from one image list kept for the whole process, then gives way to the main
 * menu. The constructor fills the list once, Activate chooses between slideshow and menu, and
 * Update then moves the alpha and index that Render only reads. Running past the last index is
 * what opens the menu, so Render has to cope with an index one past the end.
 */
#include "engine/states/intro_state.h"

#include "engine/core/engine_services.h"
#include "engine/core/startup_phases.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "engine/pak_file_api.h"
#include "engine/states/main_menu_state.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"

#include <algorithm>

namespace {

bool imagesLoaded = false;

constexpr int KEY_SPACE = 32;
constexpr int KEY_ESCAPE = 27;

bool KeyIsDown(int code)
{
    const auto& down = EngineServices().Console.KeyDown;
    return down && down(code);
}

}  // namespace

std::vector<Ref<TImage>>& TPreviewEntryState::IntroImages()
{
    static std::vector<Ref<TImage>> images;
    return images;
}

void TPreviewEntryState::ResetIntroImages()
{
    IntroImages().clear();
    imagesLoaded = false;
}

TPreviewEntryState::TPreviewEntryState() : _StartTime(MilliSecs())
{
    if (!imagesLoaded) {
        // Set before the loop, so a search that finds nothing is not repeated until
        // ResetIntroImages. The numbers must run unbroken from 0: with 0.png, 1.png and 3.png only
        // the first two load.
        imagesLoaded = true;
        for (int n = 0;; ++n) {
            const std::string path = "pak::Bin\\Graphics\\Menus\\Intro\\" + std::to_string(n) + ".png";
            if (!FileExists(path)) break;
            auto image = LoadImage(path, -1);
            if (!image) break;
            if (image->_image) {
                // With the handle in the middle, Render can place the image by the screen's
                // centre.
                image->_image->HandleX = static_cast<float>(image->Width) / 2;
                image->_image->HandleY = static_cast<float>(image->Height) / 2;
            }
            IntroImages().push_back(image);
        }
    }
    CallService(EngineServices().Console.FlushInput);
}

int TPreviewEntryState::Activate()
{
    // Restarts the clock, so time spent loading in the constructor does not count towards
    // DURATION.
    _StartTime = MilliSecs();
    TState::Activate();
    // A game started on a map goes straight to it.
    if (IntroImages().empty() || !_autoMap.empty())
        ShowMainMenu();
    else
        BeginStartupPhase("intro");
    return 0;
}

void TPreviewEntryState::ShowMainMenu()
{
    auto menu = std::make_shared<TMainMenuState>();
    menu->AutoMap = _autoMap;
    menu->Activate();
}

int TPreviewEntryState::Update()
{
    if (_fadingIn == 1) {
        _alpha = std::min(_alpha + ALPHA_INCREMENT, 1.0f);
        // Space and Escape skip the hold, not the fade in.
        const bool skip = _alpha >= 1.0f && (KeyIsDown(KEY_SPACE) || KeyIsDown(KEY_ESCAPE));
        // The clock runs from the start of the fade in, so DURATION covers fade and hold together:
        // if the roughly 100 steps to full alpha take 2000 ms, about 3000 ms of hold remain.
        if (MilliSecs() - _StartTime > DURATION || skip) _fadingIn = 0;
        return 0;
    }
    _alpha = std::max(_alpha - ALPHA_INCREMENT, 0.0f);
    if (_alpha > 0) return 0;
    _fadingIn = 1;
    ++_currentIndex;
    _StartTime = MilliSecs();
    if (_currentIndex >= static_cast<int>(IntroImages().size())) ShowMainMenu();
    return 0;
}

int TPreviewEntryState::Render()
{
    auto& device = CurrentGraphics();
    const int gameWidth = GraphicsWidth(), gameHeight = GraphicsHeight();
    const int width = device.Width(), height = device.Height();
    EmulateResolution(width, height, 0);
    device.SetClsColor(0, 0, 0);
    device.Cls();
    device.SetColor(255, 255, 255);
    device.SetAlpha(_alpha);
    if (_currentIndex < static_cast<int>(IntroImages().size())) {
        TImage& image = *IntroImages()[_currentIndex];
        // Fits the width only: a 640 wide image on a 1280 wide device is drawn at scale 2,
        // whatever its height.
        const float scale = image.Width > 0 ? static_cast<float>(width) / static_cast<float>(image.Width) : 1.0f;
        device.SetScale(scale, scale);
        DrawImage(image, static_cast<float>(width / 2), static_cast<float>(height / 2), 0);
        device.SetScale(1, 1);
    }
    EmulateResolution(gameWidth, gameHeight, 0);
    return 0;
}
