// Prints the engine's start-up and per-pass costs:
//   - from process start to the first main-menu frame (needs an X display; the game folder
//     of this build is the program folder);
//   - one world update plus one frame at 320 x 240 on an empty state.
#include "engine/app_args.h"
#include "engine/core/game_engine.h"
#include "engine/core/window_events.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/ini_classes.h"
#include "engine/pak_classes.h"
#include "engine/pak_stream_factory.h"
#include "engine/states/main_menu_state.h"
#include "platform/filesystem.h"
#include "platform/graphics/graphics_device.h"
#include "platform/graphics/null_graphics.h"
#include "platform/reflection.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;
// Set during static initialisation, before main runs, so the start-up figure also covers the class
// registration and folder set-up in main. Work done by the loader before this constructor is not
// counted.
const Clock::time_point processStart = Clock::now();

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Fills the global GameEngine and leaves it set even when Initialize fails, so main can still call
// Cleanup on it.
void StartToMainMenu()
{
    GameEngine = std::make_shared<TGameEngine>();
    if (GameEngine->Initialize() != 1) {
        std::printf("start to first main-menu frame: start-up failed\n");
        return;
    }
    std::make_shared<TMainMenuState>()->Activate();
    GameEngine->RenderWorldOuter();
    // The figure is wall time since processStart with the fade-out left in: a printed 3400 ms
    // means 400 ms of other work.
    std::printf("start to first main-menu frame: %.1f ms (3000 ms of it the loading screen's fade-out)\n",
                MsSince(processStart));
}

void UpdateAndFrame()
{
    // A local engine, separate from the global GameEngine that StartToMainMenu may have filled.
    // Its settings are written straight into the config object.
    TGameEngine engine;
    engine._configFile->Graphics_GameWidth = 320;
    engine._configFile->Graphics_GameHeight = 240;
    engine._configFile->Graphics_Shaders = 0;
    engine._state = std::make_shared<TState>();
    // An empty DISPLAY counts as no display, the same test main uses. Without one nothing has
    // opened a window, so a null device of the configured size takes the drawing.
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) SetCurrentGraphics(std::make_shared<TNullGraphics>(320, 240));
    constexpr int passes = 2000;
    const auto start = Clock::now();
    for (int i = 0; i < passes; ++i) {
        engine.UpdateWorld();
        engine.ComposeFrame();
    }
    // The total is divided by the passes: 500 ms over 2000 passes prints 0.250 ms.
    std::printf("one world update plus one frame at 320 x 240, empty state: %.3f ms (%s)\n", MsSince(start) / passes,
                std::getenv("DISPLAY") && *std::getenv("DISPLAY") ? "window" : "null device");
}

}  // namespace

int main()
{
    RegisterPlatformClasses();
    RegisterIniClasses();
    RegisterPakClasses();
    RegisterGraphicsClasses();
    InstallPakStreamFactory();
    ProgramFolder() = DROVASK_GAME_DIR;
    ProgramFile() = ProgramFolder() + "/drovask";
    AppArgs() = {ProgramFile()};
    ChangeDir(ProgramFolder());
    const auto profile = std::filesystem::temp_directory_path() / "drovask-bench-profile";
    // Points the user data folder at a temporary one before an engine exists, so the run does not
    // touch the user's own profile. The last argument replaces a value already in the environment.
    setenv("XDG_DATA_HOME", profile.c_str(), 1);

    if (std::getenv("DISPLAY") && *std::getenv("DISPLAY"))
        StartToMainMenu();
    else
        std::printf("start to first main-menu frame: skipped (no X display)\n");
    UpdateAndFrame();
    // GameEngine stays null when the first measurement was skipped. Clean-up comes before the
    // profile folder is removed, so that files the engine may write while closing do not bring it
    // back.
    if (GameEngine) GameEngine->Cleanup();
    std::filesystem::remove_all(profile);
    return 0;
}
