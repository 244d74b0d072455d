/*
 * Installs a downloaded update over the current folder and starts the game again. ApplyUpdate
 * waits for the old game to exit, lists the archive's entries, judges all their names, and only
 * then unpacks them one by one. Afterwards it moves loose data aside and launches the game. Steps
 * report failure by throwing, and UpdaterMain turns what they throw into a printed message and
 * exit status 1.
 */
#include "updater/apply_update.h"

#include "engine/app_args.h"
#include "engine/pak_file.h"
#include "engine/pak_file_enum.h"
#include "engine/program_globals.h"
#include "platform/filesystem.h"
#include "updater/file_replacement.h"
#include "updater/update_entry_names.h"
#include "updater/updater_actions.h"

#include <ctime>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <locale>
#include <sstream>
#include <vector>

namespace {

void PrintLine(const std::string& line) { std::cout << line << std::endl; }

// "%d %b %Y" in the C locale, whatever the machine's language: "07 Mar 2025".
std::string TodayForFolderName()
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::put_time(&local, "%d %b %Y");
    return text.str();
}

std::vector<std::string> StoredPaths(TPakFile& pak)
{
    std::vector<std::string> paths;
    // The names are gathered into a list because ApplyUpdate goes through them twice, first to
    // check and then to unpack.
    for (auto entries = pak.ObjectEnumerator(); entries->HasNext();) paths.push_back(entries->NextObject());
    return paths;
}

// Every name is judged before the first byte is written, so a hostile archive changes nothing.
void RefuseUnsafeNames(const std::vector<std::string>& storedPaths, const std::string& folder)
{
    for (const std::string& stored : storedPaths) {
        // Must be the same mapping that UnpackEntry uses, or the name checked would not be the
        // name written.
        const std::string target = UpdateEntryTarget(stored);
        const std::string reason = UnsafeEntryReason(target, folder);
        if (!reason.empty())
            throw TUpdateFailure("Refused to unpack \"" + target + "\": " + reason + ". Nothing was changed.");
    }
}

void UnpackEntry(TPakFile& pak, const std::string& stored)
{
    const std::string name = UpdateEntryTarget(stored);
    PrintLine("Unpacking: " + name);
    // The archive is asked for the stored name, while the disk gets the mapped one. Reading comes
    // first, so an unreadable entry creates no folder and leaves its old file alone; entries
    // unpacked earlier stay replaced.
    const auto bytes = pak.GetFileBank(stored);
    if (!bytes) throw std::runtime_error("The entry \"" + name + "\" could not be read from the update file.");
    const std::string folder = ExtractDir(name);
    if (!folder.empty() && FileType(folder) == FILETYPE_NONE) {
        PrintLine("- Creating directory: " + folder);
        CreateDir(folder, true);
    }
    PrintLine("- Deleting pre-existing file ...");
    // The old file keeps its contents until the new bytes are completely written to a part file,
    // which is then renamed over it.
    ReplaceWithFile(name, bytes->Buf(), bytes->Size());
}

// A developer's loose data would win over the archive the update brought.
void MoveLooseDataAside()
{
    // On 7 March 2025 the folder becomes "Bin - 07 Mar 2025".
    if (FileType("Bin") == FILETYPE_DIR) RenameFile("Bin", "Bin - " + TodayForFolderName());
}

void StartUpdatedGame(const std::string& folder)
{
    const std::string game = folder + "/" + UPDATED_GAME_NAME;
    std::error_code ignored;
    // ReplaceWithFile gives a newly created file mode 0644, which cannot be executed. An error
    // here is ignored, and StartDetached then decides whether the run fails.
    std::filesystem::permissions(game, std::filesystem::perms(0755), ignored);
    PrintLine("Starting up: " + game);
    UpdaterActions().Wait(GAME_START_DELAY_MS);
    if (!UpdaterActions().StartDetached(game)) throw TUpdateFailure("Unable to start " + game + ".");
    UpdaterActions().Wait(AFTER_GAME_START_MS);
}

}  // namespace

void ApplyUpdate()
{
    // Gives the game that launched the updater time to end before its files are replaced.
    UpdaterActions().Wait(GAME_EXIT_WAIT_MS);
    const std::string folder = CurrentDir();
    const std::string archivePath = folder + "/" + UPDATE_ARCHIVE_NAME;
    if (FileType(archivePath) != FILETYPE_FILE)
        throw TUpdateFailure("Unable to complete update, update file could not be found!");

    PrintLine("Loading Update: " + archivePath);
    auto pak = TPakFile::Create();
    // An archive that cannot be read has no entries; the game is started again all the same.
    const std::vector<std::string> storedPaths = pak->Load(archivePath) ? StoredPaths(*pak) : std::vector<std::string>{};
    RefuseUnsafeNames(storedPaths, folder);
    for (const std::string& stored : storedPaths) UnpackEntry(*pak, stored);
    pak->Dispose();

    MoveLooseDataAside();
    StartUpdatedGame(folder);
}

int FailUpdate(const std::string& text)
{
    PrintLine(text);
    std::cout << text << "\r\n" << std::flush;
    return 1;
}

int UpdaterMain()
{
    ApplicationTitle() = "Drovask Updater";
    // Entries always come from the archive, never from loose files beside it.
    DeveloperMode = 0;
    // A TUpdateFailure already carries a complete message and is printed as it is. Other
    // exceptions, such as the runtime_error from UnpackEntry, get an introductory line first.
    try {
        ApplyUpdate();
        return 0;
    } catch (const TUpdateFailure& failure) {
        return FailUpdate(failure.what());
    } catch (const std::exception& failure) {
        return FailUpdate(std::string("An exception occured while attempting to update:\n\n") + failure.what());
    }
}
