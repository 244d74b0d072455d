/*
 * Creates the single engine object and takes it from start to shutdown. RunGameEngine stores it in
 * GameEngine and calls Run, which enters the main loop only if Initialize returned 1 and cleans up
 * in either case. DisposeGameEngine can call Cleanup again, so the chat flag and the state are
 * cleared once dealt with.
 */
#include "engine/core/game_engine.h"

#include "engine/core/engine_services.h"
#include "engine/core/frame_targets.h"
#include "engine/log.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/image.h"
#include "engine/movie/movie.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/stop_signals.h"

Ref<TGameEngine> GameEngine;
int AvailableUpdateVersion = 0;
std::string AvailableUpdateLocation;
int PostProcessSupported = 0;
Ref<TImage> LoadingTitleImage;
Ref<TImage> LoadingSplatImage;

TGameEngine::TGameEngine()
    : _configFile(std::make_shared<TGameINIFile>()), _loop(MilliSecs()), _movie(std::make_shared<TMovie>())
{
}

TGameEngine::~TGameEngine() = default;

void TGameEngine::Run()
{
    if (Initialize() == 1) MainLoop();
    Cleanup();
}

std::string TGameEngine::GetProfileDir()
{
    const std::string folder = AppDataDir() + "/Drovask";
    if (FileType(folder) == FILETYPE_NONE) {
        CreateDir(folder, true);
        // Checks the folder itself, not the result of CreateDir.
        if (FileType(folder) == FILETYPE_NONE) Log("Failed to create new profile directory: " + folder, 0);
    }
    if (FileType(folder + "/cfg") == FILETYPE_NONE) {
        CreateDir(folder + "/cfg", true);
        if (FileType(folder + "/cfg") == FILETYPE_NONE)
            Log("Failed to create new profile config directory: " + folder, 0);
    }
    return folder;
}

void TGameEngine::Cleanup()
{
    Log("Cleaning up game engine.");
    if (chatConnected_) {
        CallService(EngineServices().Chat.Disconnect);
        chatConnected_ = false;
    }
    if (_state) {
        _state->Deactivate();
        _state.reset();
    }
    // Flags set during Initialize limit this to what was started, since Cleanup also follows a
    // failed start.
    if (serverWindow_) CallService(EngineServices().ServerWindow.Dispose);
    CallService(EngineServices().Network.UnregisterServer);
    CallService(EngineServices().Network.CloseNetwork);
    SaveKeys();
    if (profileCreated_) CallService(EngineServices().Profile.AutoSave);
    SaveConfig();
    // Closed last, so that the steps above can still log.
    DeinitializeLog();
}

bool InGameState()
{
    const auto& isGameState = EngineServices().Gameplay.IsGameState;
    // False without an engine or a gameplay layer. The state passed on may be null.
    return GameEngine && isGameState && isGameState(GameEngine->_state.get());
}

void RunGameEngine()
{
    InstallStopSignals();
    // Must be set before Run: TState::Activate makes no state current while it is null.
    GameEngine = std::make_shared<TGameEngine>();
    GameEngine->Run();
}

void DisposeGameEngine()
{
    if (GameEngine) GameEngine->Cleanup();
}
