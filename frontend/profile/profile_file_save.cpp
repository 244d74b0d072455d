// Saving the profile. The file is written beside the profile and renamed over it only once it
// is complete, so a crash or a full disk mid-save leaves the old profile whole; the ".backup"
// copy is refreshed the same way, and only from a file that reads as a profile.
#include "engine/core/game_engine.h"
#include "engine/log.h"
#include "frontend/profile/profile.h"
#include "frontend/profile/profile_file.h"
#include "frontend/profile/profile_file_format.h"
#include "net/inet_interfaces.h"
#include "platform/bank.h"
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "platform/stream.h"

#include <exception>

namespace {

// Writes a new file beside the target, reads it back to make sure every byte landed, and
// renames it over the target.
bool ReplaceFileWith(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string temporary = path + ".tmp";
    bool written = false;
    if (auto out = WriteStream(temporary)) {
        try {
            out->WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
            out->Flush();
            out->Close();
            std::vector<uint8_t> check;
            written = LoadBytes(temporary, check) && check == bytes;
        } catch (const std::exception&) {
            written = false;
        }
    }
    if (written && RenameFile(temporary, path)) return true;
    DeleteFile(temporary);
    return false;
}

}  // namespace

void ShowProfileAccessError(const std::string& path)
{
    const std::string message = "Unable to save profile, could not access folder: " + path;
    Log(message, 1);
    Notify(message, true);
}

void TProfile::Save(const std::string& path)
{
    if (ProfileSavingDisabled()) return;
    std::vector<std::string> keyLines;
    if (GameEngine) {
        const auto& config = *GameEngine->_configFile;
        Username = config.Profile_Username;
        RunCount = config.Game_RunCount;
        GameEngine->SaveKeys();
        keyLines = config.Keys_Key;
    }
    if (!HardwareFingerprint.empty()) Fingerprint = HardwareFingerprint;

    auto bank = std::make_shared<TBank>();
    TBankStream memory(bank);
    WriteProfileFile(memory, *this, keyLines);

    std::vector<uint8_t> previous;
    if (FileSize(path) > 0 && LoadBytes(path, previous) && TryParseProfileFile(previous) &&
        !ReplaceFileWith(path + ".backup", previous))
        Log("Unable to refresh the profile backup: " + path + ".backup", 2);
    if (!ReplaceFileWith(path, bank->Bytes)) ShowProfileAccessError(path);
}
