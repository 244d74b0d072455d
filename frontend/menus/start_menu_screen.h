#pragma once
// The title screen: the pulsing logo with its ghosts, "Game Start", "Options", "Credits" and
// "Quit", and the version line. It asks a first-time player for a user name, and replaces
// its buttons with a status line and a progress bar while the program updates itself or
// downloads a mod that a server demanded, which it then installs.
#include "frontend/menus/input_dialog.h"
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_labels.h"
#include "frontend/menus/menu_progress.h"
#include "frontend/menus/menu_screen.h"
#include "frontend/menus/message_box_dialog.h"
#include "frontend/menus/self_update.h"
#include "net/downloader.h"

#include <cstdint>
#include <list>
#include <string>

// One fading copy of the logo drifting towards its offset.
class TStartMenuScreenTitle : public TObject {
public:
    TStartMenuScreenTitle();

    float Interval = 1000;  // lifetime in ms
    int64_t Timer;          // clock time of its birth
    float X = 0, Y = 0;     // the offset it drifts to
};

class TStartMenuScreen : public TMenuScreen {
public:
    static constexpr int GHOST_INTERVAL = 150;
    static constexpr int GHOST_LIFETIME = 2000;
    static constexpr int LOGO_PULSE_HALF = 2000;
    static constexpr float LOGO_Y = 70;
    static const char* const VERSION_NOTICE;

    TStartMenuScreen();

    Ref<TButtonMenuElement> _startButton, _optionsButton, _creditsButton, _quitButton;
    Ref<TTextMenuElement> _updateLabel;
    Ref<TProgressMenuElement> _updateProgBar;
    Ref<TSelfUpdate> _updater;
    Ref<TMessageBoxMenuDialog> _modMessageBox;
    Ref<TMessageBoxMenuDialog> _restartMessageBox;
    Ref<TDownloader> _modDownloader;
    std::string _modLocation;
    Ref<TMessageBoxInputDialog> _chooseNameDialog;
    std::list<Ref<TStartMenuScreenTitle>> _menuScreenTitleList;
    int64_t _menuTimer = 0;
    Ref<TTextMenuElement> _versionLabel;

    void Update(float amount) override;
    void Render(float amount) override;
    void DownloadModPrompt(const std::string& name, const std::string& location, const std::string& version);
    void UpdateWindow();
    void BeginUpdate();

private:
    void HandleMenuEvent(const TMenuEvent& event);
    void TakeUsername();
    void UpdateModDownload();
    void StartModDownload();
    void InstallMod();
    // Shows why the mod was not downloaded and brings the buttons back.
    void FailModDownload(const std::string& text);
    void ShowProgress(float progress);
    void RenderGhosts(float amount);
    void RenderLogo(float amount);
};

// The active screen when it is the title screen, else null.
Ref<TStartMenuScreen> ActiveStartMenuScreen();
// Opens the title screen of a main-menu state that has just begun. The screens of the state
// before it (the in-game menu "Exit To Menu" leaves) are dropped at once instead of fading
// out: the name dialog the title may open at once would hold them half drawn behind it.
void ActivateFreshStartScreen();
