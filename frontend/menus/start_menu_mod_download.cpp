// The title screen's mod download: started by "Yes" on the mod question, shown with a
// status line and a progress bar, installed into "data\Mod\" when complete.
#include "engine/log.h"
#include "engine/text_format.h"
#include "frontend/menus/mod_install.h"
#include "frontend/menus/start_menu_screen.h"

// Works out the mod's file name first, because an empty name is how ModNameFromLocation rejects a
// location. The downloader reaches _modDownloader only after StartDownload has returned 1, and
// UpdateWindow then swaps the buttons for the progress display.
void TStartMenuScreen::StartModDownload()
{
    std::string problem;
    const std::string name = ModNameFromLocation(_modLocation, problem);
    if (name.empty()) {
        Log("Refused to download a mod: " + problem + ".", 1);
        FailModDownload("The server gave a download location that is not a mod file on a web server, so the mod was "
                        "not downloaded.");
        return;
    }
    auto downloader = std::make_shared<TDownloader>();
    // Set before StartDownload so that the size limit already holds when the transfer begins.
    downloader->Limits.MaxBytes = MAX_MOD_DOWNLOAD_BYTES;
    if (downloader->StartDownload(_modLocation) != 1) {
        FailModDownload("Unable to download the mod. The web server may be down or not have it, or the mod is "
                        "larger than " + FormatBytes(MAX_MOD_DOWNLOAD_BYTES) + ".");
        return;
    }
    _modDownloader = downloader;
    UpdateWindow();
}

void TStartMenuScreen::UpdateModDownload()
{
    // The result is kept and tested last, so a download that is complete is installed even if the
    // same call reports a lost connection. Both outcomes can clear _modDownloader, so nothing may
    // use it after them.
    const int lost = _modDownloader->Update();
    _updateLabel->Text = "Downloaded " + FormatBytes(_modDownloader->DataOffset) + " of " +
                         FormatBytes(_modDownloader->DataLength) + " (" + FormatBytes(_modDownloader->Speed) + "/s)...";
    ShowProgress(_modDownloader->Progress);
    if (_modDownloader->Completed == 1)
        InstallMod();
    else if (lost == 1)
        FailModDownload("Lost connection while downloading the mod. Please try again later.");
}

// Derives the name again from _modLocation, which must therefore stay unchanged from the start of
// the download until here.
void TStartMenuScreen::InstallMod()
{
    std::string problem;
    const std::string path = ModInstallPath(ModNameFromLocation(_modLocation, problem));
    const auto data = _modDownloader->Data;
    if (!data || !InstallModFile(*data, path, problem)) {
        Log("Unable to install the mod downloaded from " + _modLocation + ": " + problem + ".", 1);
        FailModDownload("The downloaded file is not a mod that can be installed; your mods were left as they were.");
        return;
    }
    Log("Installed the mod downloaded from " + _modLocation + " as " + path + ".", 3);
    _restartMessageBox = TMessageBoxMenuDialog::Create(
        "Mod has successfully been downloaded.\n\nGame will now be restarted to finish installation.",
        "Mod Downloaded", {"Ok"}, 0);
    // UpdateWindow shows the buttons only once this is null. Update then handles events again, so
    // the "Ok" can reach HandleMenuEvent and restart the game.
    _modDownloader = nullptr;
    UpdateWindow();
}

void TStartMenuScreen::FailModDownload(const std::string& text)
{
    TMessageBoxMenuDialog::Create(text, "Download Failed", {"Ok"}, 0);
    _modDownloader = nullptr;
    UpdateWindow();
}
