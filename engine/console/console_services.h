#pragma once
// What the console needs of the layers around it, as small interfaces that the engine, the
// network and the game fill in at start-up. Until they do, the defaults answer as a process
// without an engine, a session or a player does: nothing there, zero counters, and settings
// kept here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The main loop's counters over the last whole second: rates per second and times in
// milliseconds.
struct TEngineFrameStats {
    int32_t Ups = 0;
    float UpdateTime = 0, UpdateTimeMin = 0, UpdateTimeMax = 0;
    int32_t Fps = 0;
    float RenderTime = 0, RenderTimeMin = 0, RenderTimeMax = 0;
    float NetworkTime = 0;
};

// The engine object and the configuration values the console reads and sets.
class TConsoleEngine {
public:
    virtual ~TConsoleEngine() = default;
    virtual bool Exists() { return false; }
    // Sets the engine's close flag; the main loop ends at its next test.
    virtual void RequestClose() {}
    virtual bool InputDisabled() { return inputDisabled_; }
    virtual void SetInputDisabled(bool disabled) { inputDisabled_ = disabled; }

    // Console:Config, System:Fps, System:Ups, Graphics:VSync, Console:Enabled.
    virtual std::string ConfigScript() { return ""; }
    virtual int32_t TargetFps() { return fps_; }
    virtual void SetTargetFps(int32_t fps) { fps_ = fps; }
    virtual int32_t TargetUps() { return ups_; }
    virtual void SetTargetUps(int32_t ups) { ups_ = ups; }
    virtual int32_t VSync() { return vsync_; }
    virtual void SetVSync(int32_t vsync) { vsync_ = vsync; }
    virtual int32_t ConsoleEnabled() { return consoleEnabled_; }
    virtual void SetConsoleEnabled(int32_t enabled) { consoleEnabled_ = enabled; }
    virtual TEngineFrameStats FrameStats() { return {}; }

    // Switches the 2D projection to the window's resolution and back to the game's (by
    // default the one in use before the switch).
    virtual void UseWindowResolution();
    virtual void UseGameResolution();
    // Saves the current projection's whole picture as a PNG file; false when it could not.
    virtual bool SaveScreenshot(const std::string& path);
    // Starts a program from an argument vector, detached from this one.
    virtual void LaunchProgram(const std::vector<std::string>& argv);

private:
    bool inputDisabled_ = false;
    int savedWidth_ = 0;
    int savedHeight_ = 0;
    int32_t fps_ = 60;
    int32_t ups_ = 60;
    int32_t vsync_ = 0;
    int32_t consoleEnabled_ = 1;
};

struct TConsoleParticipant {
    int32_t ID = 0;
    std::string Username;
    float Ping = 0;
};

struct TConsoleNetworkObject {
    int32_t ID = 0;
    int32_t Owner = 0;
    std::string Type;
};

// The session: game flags, chat, participants and networked objects.
class TConsoleSession {
public:
    virtual ~TConsoleSession() = default;
    // 1 while this process hosts (ServerFlag).
    virtual bool IsHost() { return false; }
    virtual std::string GetFlag(const std::string&) { return ""; }
    // Sets the flag and informs the clients.
    virtual void SetFlag(const std::string&, const std::string&) {}
    // A chat line from nobody to everyone, of the system kind.
    virtual void SendChatToEveryone(const std::string&) {}
    virtual std::vector<TConsoleParticipant> Participants() { return {}; }
    // Networked entities in entity-list order.
    virtual std::vector<TConsoleNetworkObject> NetworkObjects() { return {}; }
};

// The local participant's avatar.
class TConsolePlayer {
public:
    virtual ~TConsolePlayer() = default;
    // True when this machine has a local participant with a player avatar.
    virtual bool HasLocalAvatar() { return false; }
    virtual void ChangeWeaponSlot(int32_t) {}
    virtual void CycleWeapon(int32_t) {}
    virtual void FireWeaponSlot(int32_t, int32_t) {}
};

TConsoleEngine& ConsoleEngine();
TConsoleSession& ConsoleSession();
TConsolePlayer& ConsolePlayer();
// An empty pointer puts the default back.
void SetConsoleEngine(std::shared_ptr<TConsoleEngine> engine);
void SetConsoleSession(std::shared_ptr<TConsoleSession> session);
void SetConsolePlayer(std::shared_ptr<TConsolePlayer> player);
