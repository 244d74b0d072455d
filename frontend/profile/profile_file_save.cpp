// Saving the profile. The file is written beside the profile under a temporary name of the
// writer's own and renamed over it only once it is complete, so a crash or a full disk mid-save
// leaves the old profile whole, and two games of one profile saving at once never write into
// one file; the ".backup" copy is refreshed the same way, and only from a file that reads as a
// profile.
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

void ShowProfileFileError(const std::string& message)
{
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
    std::string failure;
    if (FileSize(path) > 0 && LoadBytes(path, previous) && TryParseProfileFile(previous) &&
        !WriteFileAtomically(path + ".backup", previous.data(), previous.size(), &failure))
        Log("Unable to refresh the profile backup '" + path + ".backup': " + failure, 2);
    if (!WriteFileAtomically(path, bank->Bytes.data(), bank->Bytes.size(), &failure))
        ShowProfileFileError("Unable to save profile '" + path + "': " + failure);
}
