#pragma once
// The game mode's one object: configuration, fonts, render targets, the main loop's timing,
// the current state, the game flags and the local player's usergroups. Start-up
// (Initialize), the loop (MainLoop) and shutdown (Cleanup) are its operations; what they
// need of higher layers goes through EngineServices().
#include "engine/core/engine_state.h"
#include "engine/core/loop_scheduler.h"
#include "engine/game_ini_file.h"
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TBitmapFont;
class TFrameTargets;
class TMovie;

class TGameEngine : public TObject, private TLoopPhases {
public:
    static constexpr float MAX_DELTA = TLoopScheduler::MAX_DELTA;

    TGameEngine();
    ~TGameEngine() override;

    std::unique_ptr<TFrameTargets> _rendertextures;  // with their frame buffers
    int _stopRenderOverlay = 0;
    Ref<TGameINIFile> _configFile;
    Ref<TBitmapFont> _defaultFont, _hudFont;
    int _close = 0;
    TLoopScheduler _loop;
    Ref<TState> _state;
    int _inputDisabled = 0;
    float Delta = 0;
    std::vector<Ref<TGameFlag>> Flags;
    std::vector<std::string> Usergroups;
    int RenderNormals = 0;
    int OriginalFriendlyFire = 0;
    std::string _configURL = "cfg/auto.ini";
    Ref<TMovie> _movie;

    void Run();
    // 1 when the first state is active; 0 when graphics or localization failed. Every other
    // failure is a fatal log line.
    int Initialize();
    int MainLoop();
    void Cleanup();
    static std::string GetProfileDir();
    int SetupGraphics();
    void UpdateLoadingScreen(const std::string& text, float alpha);

    int UpdateWorld();
    int RenderWorldOuter();
    // The frame of RenderWorldOuter in the back buffer, not yet shown.
    void ComposeFrame();
    int RenderWorld(int pass);

    std::string GetFlag(const std::string& name) const;
    int FlagExists(const std::string& name) const;
    int SetFlag(const std::string& name, const std::string& value);

    void SaveKeys();
    void LoadKeys();
    std::string LoadConfig(const std::string& path);
    // Writes the configuration back to its file; a server never does. A file that cannot be
    // written is told once, in the log and a message box.
    void SaveConfig();
    int UploadCrashes();
    // The movie hot keys (F12 records, F11 plays), the movie itself and its status line.
    void UpdateMovie();

    bool IsServer() const { return _configFile->Game_IsServer != 0; }

private:
    int32_t TargetUps() override;
    int32_t TargetFps() override;
    bool Hosting() override;
    void NetworkPhase() override;
    void WorldUpdate() override { UpdateWorld(); }
    void RenderFrame() override { RenderWorldOuter(); }
    const TState* CurrentState() const override { return _state.get(); }
    void Housekeeping() override;
    bool CloseRequested() override { return _close == 1; }
    void PollEvents() override;
    bool TerminateRequested() override;

    void CopyDefaultConfig(const std::string& configPath, const std::string& name);
    void SeedProfile(const std::string& profilePath);
    void OpenLogFile();
    // The configuration's ports that this process uses, checked before anything opens one: a
    // server ends at once on one that is no port; a game says which, in the only message about
    // them, and uses none of them; the saved configuration keeps the file's own.
    void RefuseBadPorts();
    void RemoveUpdaterLeftovers();
    void QueryUpdate();
    void LoadGameData();
    // A server's start map that would not load ends it, with a message naming the map.
    void RefuseUnloadableStartMap();
    void LoadDefinitions();
    void LoadProfile(const std::string& profilePath);
    Ref<TState> CreateFirstState();
    // The map the command line asks to host ("-map", the last one), or "".
    static std::string AutoMap();
    void FadeOutLoadingScreen();
    void ApplyGameResolution();

    std::string profilePath_;
    std::string fileAutoConnect_;
    bool chatConnected_ = false;
    bool serverWindow_ = false;
    bool profileCreated_ = false;
    bool stopSignalLogged_ = false;
    bool configSaveFailureTold_ = false;
    int loadingFrame_ = 0;
    int64_t loadingTimer_ = -1;
};

// The game mode's engine; empty in the other modes.
extern Ref<TGameEngine> GameEngine;

extern int AvailableUpdateVersion;
extern std::string AvailableUpdateLocation;
extern int PostProcessSupported;
class TImage;
extern Ref<TImage> LoadingTitleImage;
extern Ref<TImage> LoadingSplatImage;

// A hosted game's password reaches its server through this environment variable.
inline constexpr const char* SERVER_PASSWORD_VARIABLE = "DROVASK_SERVER_PASSWORD";

// The program's own version number, compared with the update query's answer.
constexpr int GAME_VERSION = 323;

// A softening filter over the whole window: halve, then scale up with ScaleEX_SQ.
void ApplyFiltering();

// Whether there is an engine and its current state is the in-game state.
bool InGameState();

// Runs the game mode: creates GameEngine and runs it.
void RunGameEngine();
// At-exit hook: cleans up GameEngine when there is one.
void DisposeGameEngine();

// The payload of the "set_flag" packet (ID 19): lengths as 32-bit little-endian integers,
// characters one byte each.
std::string SetFlagPayload(const std::string& name, const std::string& value);
constexpr int SET_FLAG_PACKET = 19;
