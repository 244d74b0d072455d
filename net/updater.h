#pragma once
// The game's side of a self-update. When the master server knows a newer release, the
// title screen makes a TUpdater and steps its MainLoop once a frame: it downloads the
// release's update archive, checks its signature (net/updater_signature.h), saves it as
// "updater.pak", writes the updater program it carries ("incbin::Updater\Updater") to
// "Updater", starts it and ends the game; the updater unpacks the archive and starts the
// game again. Without GUI, Run itself steps until the program ends and every message is
// printed.
#include "net/downloader.h"
#include "platform/object.h"

#include <cstdint>
#include <functional>
#include <string>

// A message box the updater shows; its steps wait until the player has closed it.
class TUpdaterMessageBox : public TObject {
public:
    virtual bool Closed() const = 0;
};

// What the updater needs of the menus and of the process, filled in at start-up.
struct TUpdaterServices {
    // Shows a box with the text, an empty title and a single "Ok", the menu cursor visible.
    // Unset: the updater prints its messages as it does without GUI.
    std::function<Ref<TUpdaterMessageBox>(const std::string& text)> ShowMessage;
    // Ends the program with the exit status (at-exit hooks run). Unset: std::exit.
    std::function<void(int)> EndProgram;
};
TUpdaterServices& UpdaterServices();

class TUpdater : public TObject {
public:
    static constexpr int START_ATTEMPTS = 10;
    // The largest update archive accepted; a reply announcing more is a failed start.
    static constexpr int64_t MAX_ARCHIVE_BYTES = 512LL * 1024 * 1024;
    // A large archive over a slow line takes long; a server that sends nothing for a while
    // (also before its reply, while a start attempt waits) is given up on.
    static constexpr int DOWNLOAD_TOTAL_MS = 4 * 3600 * 1000;
    static constexpr int DOWNLOAD_STALL_MS = 20000;

    std::string UpdateLocation;
    int32_t UpdateVersion = 0;
    int _step = 0;  // 0 downloading, 1 saving, 2 announcing
    Ref<TDownloader> _downloader;
    int _noGUI = 0;
    Ref<TUpdaterMessageBox> _msgBox;
    int _endOnClose = 0;
    int _updateOnClose = 0;
    std::string CurrentStatus = "Beginning Update ...";
    float CurrentProgress = 1.0f;

    // Keeps the no-GUI flag and takes the offered release; with noGUI 1, steps until the
    // program ends.
    void Run(int noGUI);
    // One step; returns 0.
    int MainLoop();
    // Shows the text; the program ends once it is closed (without GUI: prints "ERROR:" +
    // text and ends at once).
    void Error(const std::string& text);
    void Message(const std::string& text);
    void UpdateStatus(const std::string& text, float progress);
    // The offered release: AvailableUpdateLocation and AvailableUpdateVersion.
    void Initialize();

private:
    // Returns false when the step ended early.
    bool StepDownload();
    void CheckAndSave();
    void Announce();
    // Writes the updater beside the game, starts it and ends the game.
    void HandOver();
    void End(int status);
    bool PrintsMessages() const;

    // Set once the program was told to end; only matters where ending returns (tests).
    bool _ended = false;
};
