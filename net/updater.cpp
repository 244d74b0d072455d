/*
 * Steps a self-update from download to restart, one small piece per MainLoop call. _step leads
 * from StepDownload through CheckAndSave to Announce, and HandOver then starts the separate
 * updater program and ends this one. An open message box holds the steps back; once it closes,
 * _endOnClose or _updateOnClose decides what follows. When messages are printed instead, errors
 * end the program at once and the announcement runs straight into HandOver.
 */
#include "net/updater.h"

#include "engine/core/game_engine.h"
#include "engine/core/window_events.h"
#include "engine/log.h"
#include "engine/pak_file.h"
#include "engine/text_format.h"
#include "net/http_download.h"
#include "net/updater_signature.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/process.h"
#include "platform/stream.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

namespace {

constexpr const char* EMBEDDED_UPDATER = "incbin::Updater\\Updater";
constexpr const char* UPDATER_FILE = "Updater";
constexpr const char* UPDATE_ARCHIVE_FILE = "updater.pak";

// The signature is a few bytes; anything longer is not one.
THttpLimits SignatureLimits()
{
    THttpLimits limits;
    limits.MaxBytes = 4096;
    limits.TotalMs = 30000;
    return limits;
}

// Writes the file beside its target and renames it over, so no half-written file is left.
bool SaveReplacing(const std::string& path, const void* data, std::size_t size)
{
    // Kept in the target's directory, so the rename does not have to cross file systems. For
    // updater.pak the name is updater.pak.part, and it is deleted if either step fails.
    const std::string part = path + ".part";
    if (SaveBytes(part, data, size) && RenameFile(part, path)) return true;
    DeleteFile(part);
    return false;
}

}  // namespace

TUpdaterServices& UpdaterServices()
{
    // Built on the first call and shared from then on, so what start-up fills in is what each
    // updater sees.
    static TUpdaterServices services;
    return services;
}

void TUpdater::Run(int noGUI)
{
    _noGUI = noGUI;
    Initialize();
    // With any other value Run returns here and the caller has to step MainLoop itself.
    if (_noGUI == 1)
        while (!_ended) MainLoop();
}

void TUpdater::Initialize()
{
    UpdateLocation = AvailableUpdateLocation;
    UpdateVersion = AvailableUpdateVersion;
}

void TUpdater::UpdateStatus(const std::string& text, float progress)
{
    CurrentStatus = text;
    CurrentProgress = progress;
}

// Also guards the calls in Message and Error: invoking an unset ShowMessage would throw
// std::bad_function_call.
bool TUpdater::PrintsMessages() const { return _noGUI == 1 || !UpdaterServices().ShowMessage; }

void TUpdater::Message(const std::string& text)
{
    if (PrintsMessages()) {
        std::cout << text << std::endl;
        return;
    }
    _msgBox = UpdaterServices().ShowMessage(text);
}

void TUpdater::Error(const std::string& text)
{
    Log("Self-update: " + text, 1);
    if (PrintsMessages()) {
        std::cout << "ERROR:" << text << std::endl;
        // End may return when EndProgram is set, so callers of Error must still leave their step
        // properly.
        End(1);
        return;
    }
    _msgBox = UpdaterServices().ShowMessage(text);
    _endOnClose = 1;
}

void TUpdater::End(int status)
{
    // Set before the call because EndProgram may return; the loop in Run and later MainLoop calls
    // stop on it.
    _ended = true;
    if (UpdaterServices().EndProgram)
        UpdaterServices().EndProgram(status);
    else
        std::exit(status);
}

int TUpdater::MainLoop()
{
    // While a box is open the call does nothing, so the step behind it is not repeated.
    if (_ended || (_msgBox && !_msgBox->Closed())) return 0;
    // Tested before _updateOnClose because both can be set: if HandOver fails after the
    // announcement, closing the error box must end the program, not start the hand-over again.
    if (_msgBox && _endOnClose == 1) {
        End(1);
        return 0;
    }
    if (_msgBox && _updateOnClose == 1) {
        HandOver();
        return 0;
    }
    if (_step == 0) {
        if (!StepDownload()) return 0;
    } else if (_step == 1) {
        CheckAndSave();
    } else {
        Announce();
    }
    ProcessWindowEvents();
    Delay(1);
    return 0;
}

bool TUpdater::StepDownload()
{
    if (!_downloader) {
        // All attempts run within this one step, each with a fresh downloader. An exception counts
        // as a failed attempt, like a result other than 1, and after ten failures the update is
        // given up.
        for (int attempt = 1; attempt <= START_ATTEMPTS && !_downloader; ++attempt) {
            auto downloader = std::make_shared<TDownloader>();
            downloader->Limits.MaxBytes = MAX_ARCHIVE_BYTES;
            downloader->Limits.TotalMs = DOWNLOAD_TOTAL_MS;
            downloader->Limits.StallMs = DOWNLOAD_STALL_MS;
            UpdateStatus("Starting (attempt " + std::to_string(attempt) + ")", 0);
            try {
                if (downloader->StartDownload(UpdateLocation) == 1) {
                    _downloader = downloader;
                    UpdateStatus("Download Started", 0);
                }
            } catch (const std::exception&) {
            }
        }
        if (!_downloader) {
            Error("Unable to start download, our server may be overloaded or your internet may be down.");
            return false;
        }
    }
    // Looked at before Update, so a finished download is noticed one step later and its last
    // progress is shown first.
    if (_downloader->Completed == 1) {
        _step = 1;
        return true;
    }
    try {
        // A result of 1 means the transfer failed. With a box on screen the step still runs to its
        // end, and the next MainLoop call waits for the box.
        if (_downloader->Update() == 1) Error("Lost connection to server. Please try again later.");
    } catch (const std::exception&) {
        Error("Internal error whilst downloading. Please try again later");
    }
    UpdateStatus("Downloaded " + FormatBytes(_downloader->DataOffset) + " of " + FormatBytes(_downloader->DataLength) +
                     " (" + FormatBytes(_downloader->Speed) + "/s)...",
                 _downloader->Progress);
    return true;
}

void TUpdater::CheckAndSave()
{
    // The archive is code the game is about to run: nothing of it is kept unless its
    // publisher's signature holds for exactly these bytes and this release.
    const TBank& data = *_downloader->Data;
    // Takes the smaller of the announced length and the buffer, with a negative length counted as
    // 0: a length of 1000 in a 4096-byte bank gives 1000, and -1 gives 0. The same size goes to
    // the check and to the save, so both cover the same bytes.
    const std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(std::max(_downloader->DataLength, 0)), data.Size());
    std::string problem;
    // An equal version is refused as well, and no signature is fetched in that case.
    if (UpdateVersion <= GAME_VERSION) {
        problem = "version " + std::to_string(UpdateVersion) + " is not newer than this game";
    } else {
        // The signature lies beside the archive, at the same location with a suffix added, and is
        // fetched under the tighter limits above.
        const std::string signature =
            NarrowToBytes(DownloadFile(UpdateLocation + UPDATE_SIGNATURE_SUFFIX, 0, SignatureLimits()));
        problem = CheckUpdateArchive(data.Buf(), size, signature, UpdatePublicKey(), UpdateVersion);
    }
    // An empty problem is the only way on. The log gets the exact reason while the player sees a
    // general message; _step stays at 1, so the announcement is not reached.
    if (!problem.empty()) {
        Log("The update from '" + UpdateLocation + "' was refused: " + problem + ".", 1);
        Error("The downloaded update could not be verified and was not installed.");
        return;
    }
    const std::string path = CurrentDir() + "/" + UPDATE_ARCHIVE_FILE;
    if (!SaveReplacing(path, data.Buf(), size)) {
        Error("The downloaded update could not be saved to " + path + ".");
        return;
    }
    _step = 2;
}

void TUpdater::Announce()
{
    Message("Update for version " + std::to_string(UpdateVersion) +
            " has been downloaded.\n\nGame will now restart to finish installation.\n\nPlease be patient, this may "
            "take a minute or so during which time nothing will happen!");
    // Set after the box is shown; MainLoop acts on it once the player has closed the box.
    _updateOnClose = 1;
    // Without a box to close, the announcement stands printed once and the hand-over follows.
    if (!_msgBox) HandOver();
}

void TUpdater::HandOver()
{
    // The updater replaces the archives' files; the game lets go of them first.
    for (const auto& pak : PakFileList().ToVector()) pak->Dispose();
    const std::string path = CurrentDir() + "/" + UPDATER_FILE;
    std::vector<uint8_t> program;
    // An embedded program that is missing, empty or cannot be written ends in the same error,
    // before anything is started.
    if (!LoadBytes(EMBEDDED_UPDATER, program) || program.empty() || !SaveReplacing(path, program.data(), program.size())) {
        Error("The updater could not be written to " + path + "; the update was not installed.");
        return;
    }
    std::error_code ignored;
    // The file must be executable to be started. The error code keeps a failure here from
    // throwing; if the program then cannot run, the start below is where it would show.
    std::filesystem::permissions(path, std::filesystem::perms(0755), ignored);
    // Its own session: the game's end must not end the updater.
    if (!TProcess::Create({path}, true)) {
        Error("The updater could not be started; the update was not installed.");
        return;
    }
    // Reached only when the updater was started, so status 0 stands for a completed hand-over,
    // while Error leads to status 1.
    End(0);
}
