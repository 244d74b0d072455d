#pragma once
// The main menu: the menu background, the active menu screen, the menu music, connection
// errors in a message box, and one automatic host or connect per process when asked for.
#include "engine/core/engine_state.h"

#include <cstdint>
#include <string>

class TImage;

class TMainMenuState : public TState {
public:
    static constexpr int START_FADE_IN_TIME = 1000;

    TMainMenuState();

    int64_t _startTimer = 0;
    std::string AutoMap;
    std::string CorruptDownloadLocation;
    std::string CorruptDownloadVersion;
    std::string CorruptDownloadName;

    int Update() override;
    int Render() override;
    int Activate() override;
    void ShowError(int type, const std::string& text);
    void BeginCredits();
    void RenderBackground();
    void RenderScreen();
    static void LoadMedia();
    // Forgets the loaded images so the next LoadMedia reads them again (tests).
    static void ResetMedia();

    // The text ShowError shows for an error type.
    std::string ErrorMessage(int type, const std::string& text) const;
    // The fade-in overlay's alpha at a clock time (below 0: fully transparent).
    float FadeInAlpha(int64_t now) const;

    static Ref<TImage> MainMenuTitleImage;
    static Ref<TImage> MainMenuBackgroundImage;

    // Whether this process has used its automatic host or connection (tests reset it).
    static bool AutoStartTried;

private:
    void HostAutoMap();
    void AutoConnect();
};
