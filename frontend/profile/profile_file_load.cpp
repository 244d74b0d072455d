// Loading the profile. The whole file is taken apart before anything is applied; a damaged
// or foreign file is never overwritten: it is kept as "<file>.damaged", the player is told,
// and the backup is loaded when it reads cleanly, else the profile starts afresh.
#include "engine/core/game_engine.h"
#include "engine/graphics/text_tags.h"
#include "engine/log.h"
#include "frontend/profile/achievement.h"
#include "frontend/profile/profile.h"
#include "frontend/profile/profile_file.h"
#include "frontend/profile/profile_file_format.h"
#include "frontend/profile/profile_slots.h"
#include "net/inet_interfaces.h"
#include "platform/bank.h"
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "world/items/equipped_item.h"
#include "world/items/item.h"
#include "world/items/item_lists.h"

#include <cerrno>
#include <optional>
#include <system_error>

namespace {

constexpr std::size_t MAX_USERNAME_LENGTH = 20;

TBankStream RecordStream(const std::string& record)
{
    return TBankStream(std::make_shared<TBank>(std::vector<uint8_t>(record.begin(), record.end())));
}

void ApplyAchievements(const TProfileFileData& data)
{
    for (const auto& stored : data.Achievements) {
        AchievementList.ForEach([&](const Ref<TAchievement>& achievement) {
            if (!EqualsIgnoreCase(achievement->TypeName, stored.TypeName)) return true;
            TBankStream record = RecordStream(stored.Record);
            achievement->Load(record);
            return false;
        });
    }
}

// Each value is read as its stored type gave it and converted to the field's own type.
void ApplyFields(TProfile& profile, const TProfileFileData& data)
{
    const TTypeId* type = TypeIdOf(profile);
    for (const auto& stored : data.Fields) {
        const TField* field = type ? type->FindField(stored.Name) : nullptr;
        // A profile copied from elsewhere must not redirect where this one autosaves.
        if (!field || EqualsIgnoreCase(field->Name, "AutoSaveLocation")) continue;
        if (const auto* whole = std::get_if<int64_t>(&stored.Value)) field->SetLong(profile, *whole);
        else if (const auto* real = std::get_if<double>(&stored.Value)) field->SetDouble(profile, *real);
        else if (const auto* text = std::get_if<std::string>(&stored.Value)) field->SetString(profile, *text);
    }
}

void ApplySlots(TProfile& profile, const TProfileFileData& data)
{
    profile.Items.clear();
    for (std::size_t slot = 0; slot < PROFILE_SLOT_COUNT; ++slot) {
        auto equipped = std::make_shared<TEquippedItem>();
        if (slot < data.Slots.size()) {
            TBankStream record = RecordStream(data.Slots[slot]);
            equipped->Load(record);
        }
        profile.Items.push_back(equipped);
    }
}

// Profiles of the first format kept no coin counts: they are rebuilt from what was bought.
void RebuildCoinsFromShop(TProfile& profile)
{
    int64_t spent = 0;
    for (const auto& item : ItemList.ToVector())
        if (item->Bought == 1) spent += item->Settings_Cost;
    profile.SpentCredits = 0;
    profile.PickedUpCoins = SaturatedInt(spent);
    profile.SpentCoins = profile.PickedUpCoins;
}

std::string ShownUsername(const std::string& name)
{
    std::u32string points = Utf8ToCodePoints(EscapeBBCode(name));
    if (points.size() > MAX_USERNAME_LENGTH) points.resize(MAX_USERNAME_LENGTH);
    return CodePointsToUtf8(points);
}

void ApplyProfileFile(TProfile& profile, const TProfileFileData& data)
{
    ApplyAchievements(data);
    ApplyFields(profile, data);
    ApplySlots(profile, data);
    for (const auto& stored : data.Bought)
        if (auto item = TItem::GetByID(stored.UniqueID)) item->Bought = stored.Bought;
    for (const auto& stored : data.Statistics) profile.SetStat(stored.Name, stored.Value);
    if (data.Format >= 2 && !data.KeyLines.empty() && GameEngine) {
        GameEngine->_configFile->Keys_Key = data.KeyLines;
        GameEngine->LoadKeys();
    }
    if (data.Format == 0) RebuildCoinsFromShop(profile);

    profile.Rank = profile.CurrentRank();
    profile.Username = ShownUsername(profile.Username);
    if (GameEngine) {
        auto& config = *GameEngine->_configFile;
        if (!profile.Username.empty()) config.Profile_Username = profile.Username;
        config.Game_RunCount = profile.RunCount;
    }
    if (!profile.Fingerprint.empty()) HardwareFingerprint = profile.Fingerprint;
}

}  // namespace

void TProfile::Load(const std::string& path)
{
    const std::string backup = path + ".backup";
    if (FileType(path) == FILETYPE_FILE && FileSize(path) == 0 && FileType(backup) == FILETYPE_FILE) {
        DeleteFile(path);
        CopyFile(backup, path);
    }

    std::vector<uint8_t> bytes;
    // Opened for writing too: a profile that could not be saved again is told of now.
    auto file = TFileStream::Open(path, "r+b");
    if (!file) {
        ShowProfileFileError("Unable to open profile '" + path + "': " + std::generic_category().message(errno));
        return;
    }
    try {
        bytes = file->ReadAll();
    } catch (const TStreamReadException& error) {
        file->Close();
        ShowProfileFileError("Unable to load profile '" + path + "': " + error.what());
        return;
    }
    file->Close();

    // An empty file holds nothing to lose: it becomes a fresh profile.
    if (bytes.empty()) {
        Save(path);
        return;
    }
    try {
        ApplyProfileFile(*this, ParseProfileFile(bytes));
        SendAchievementStat("OnInitialize", {});
        return;
    } catch (const TProfileFileError& error) {
        const std::string damaged = path + ".damaged";
        RenameFile(path, damaged);
        std::vector<uint8_t> backupBytes;
        const auto fromBackup = LoadBytes(backup, backupBytes) ? TryParseProfileFile(backupBytes) : std::nullopt;
        const std::string message = "The profile '" + path + "' cannot be read (" + error.what() + "). It was kept as '" +
                                    damaged + "'" +
                                    (fromBackup ? " and its backup was loaded." : " and a new profile was started.");
        Log(message, 1);
        Notify(message, true);
        if (fromBackup) ApplyProfileFile(*this, *fromBackup);
    }
    Save(path);
}
