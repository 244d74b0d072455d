/*
 * Checks the profile file down to its bytes: the tests build expected or broken contents with
 * TProfileBytes, run TProfile's Save and Load on path_, and compare the file, its ".backup" and
 * ".damaged" companions and the messages in notices_. The file also carries state that lives
 * outside the TProfile object, namely items, achievements, statistics and the engine's
 * configuration, so a test arranges that state before it saves or loads, and ResetProcessState
 * separates one world from the next. The later tests cover failed writes, two processes saving at
 * once, a process killed during a save, and server processes.
 */
#include "profile_test_support.h"

#include "frontend/profile/profile_file_format.h"
#include "platform/filesystem.h"
#include "platform/text.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <system_error>

namespace {

// Shared by GoldenBytes and MakeGoldenWorld: a stored achievement is matched to a live one by this
// name, so the two must agree.
const std::string KILLER = "pak::Bin\\Config\\Achievements\\killer.mc";

class ProfileFileTest : public ProfileTestBase {
protected:
    ProfileFileTest() { path_ = InFolder("main.dvp"); }

    // An engine whose configuration the profile reads and writes.
    TGameINIFile& UseEngine()
    {
        // Replaces the engine, so a configuration reference taken from an earlier call must not be
        // used after this one.
        GameEngine = std::make_shared<TGameEngine>();
        return *GameEngine->_configFile;
    }

    // The golden profile: one achievement, every kind of field, three slots (one empty), two
    // items, a statistic and two key lines.
    static TProfileBytes GoldenBytes()
    {
        TProfileBytes file;
        // Nine characters of header, then one byte for the format. The older header, "DVPROFILE",
        // is just as long but has no such byte.
        file.Raw("DVPRO_NEW").Byte(2);
        // The achievement count, then for each its name behind a 32-bit length, its progress and
        // its completed flag.
        file.Int32(1).Text32(KILLER).Float(2.5f).Byte(1);
        // The count must equal the number of fields chained below. "Items" counts as one of the 19
        // although it has only a name and a type here; its slots follow after the fields.
        file.Int32(19)
            .IntField("DontRenderOverlays", 0)
            .StringField("AutoSaveLocation", "elsewhere.dvp")
            .Field("Items", "TEquippedItem[]")
            .IntField("XP", 2500)
            .IntField("Rank", 2)
            .IntField("SpentCredits", 1)
            .IntField("StatHealth", 3)
            .IntField("StatSpeed", 0)
            .IntField("StatDamage", 0)
            .IntField("StatAmmoCapacity", 0)
            .IntField("StatRateOfFire", 0)
            .IntField("StatReloadSpeed", 0)
            .IntField("StatXP", 0)
            .IntField("StatPrice", 4)
            .IntField("PickedUpCoins", 400)
            .IntField("SpentCoins", 150)
            .StringField("Username", "Zed")
            .IntField("RunCount", 7)
            .StringField("Fingerprint", "ABC");
        // Slot count, then the slots: item 40 with tints 1 to 12, an empty slot marked by -1, and
        // item 41 with tints 100 to 111.
        file.Byte(3).Slot(40, 1).Slot(-1).Slot(41, 100);
        // Item count, then an ID and a bought flag for each: 40 is bought, 41 is not.
        file.Int16(2).Int16(40).Byte(1).Int16(41).Byte(0);
        // One statistic. Its name has a one-byte length, and "zombie::kill_count" is 18 characters
        // long.
        file.Int16(1).Byte(18).Raw("zombie::kill_count").Float(12.0f);
        file.Int16(2).Text16("W|up").Text16("Space|fire");
        return file;
    }

    // Sets up what the golden bytes take from outside the TProfile object. The user name and run
    // count are set here on the configuration, and the tests never set them on the profile itself.
    void MakeGoldenWorld()
    {
        AddItem(40)->Bought = 1;
        AddItem(41);
        auto achievement = AddAchievement(KILLER);
        achievement->Progress = 2.5f;
        achievement->Completed = 1;
        auto& config = UseEngine();
        config.Profile_Username = "Zed";
        config.Game_RunCount = 7;
        config.Keys_Key = {"W|up", "Space|fire"};
        // The temporary profile is gone after this statement, but the statistic stays, because
        // statistics are kept in a list shared by the whole process.
        TProfile().SetStat("zombie::kill_count", 12.0f);
    }

    // Load and Save derive the companion names from this path by appending ".backup" and
    // ".damaged".
    std::string path_;
};

TEST_F(ProfileFileTest, GoldenFileIsWrittenByteForByteAndReadBack)
{
    MakeGoldenWorld();
    TProfile profile;
    profile.AutoSaveLocation = "elsewhere.dvp";
    profile.XP = 2500;
    profile.Rank = 2;
    profile.SpentCredits = 1;
    profile.StatHealth = 3;
    profile.StatPrice = 4;
    profile.PickedUpCoins = 400;
    profile.SpentCoins = 150;
    profile.Fingerprint = "ABC";
    // Items[1] is left alone on purpose: it has to come out as the empty slot, Slot(-1), between
    // the two filled ones.
    profile.Items[0]->Item = TItem::GetByID(40);
    profile.Items[2]->Item = TItem::GetByID(41);
    // Listed in the order the file stores them. As each tint gets a different number, two tints
    // swapped by the writer would change the bytes.
    int32_t TEquippedItem::*const tints[12] = {
        &TEquippedItem::Tint_Red,   &TEquippedItem::Tint_Green,   &TEquippedItem::Tint_Blue,
        &TEquippedItem::Tint_Red_2, &TEquippedItem::Tint_Green_2, &TEquippedItem::Tint_Blue_2,
        &TEquippedItem::Tint_Red_3, &TEquippedItem::Tint_Green_3, &TEquippedItem::Tint_Blue_3,
        &TEquippedItem::Tint_Red_4, &TEquippedItem::Tint_Green_4, &TEquippedItem::Tint_Blue_4};
    // Index 11 is Tint_Blue_4, so it becomes 12 in the first slot and 111 in the third.
    for (int i = 0; i < 12; ++i) {
        profile.Items[0].get()->*tints[i] = 1 + i;
        profile.Items[2].get()->*tints[i] = 100 + i;
    }
    profile.Save(path_);
    EXPECT_EQ(ReadFileBytes(path_), GoldenBytes().Bytes);

    // Everything comes back into a fresh world, except where this profile autosaves.
    ResetProcessState();
    MakeGoldenWorld();
    // Wipes what the load has to restore. Without this the checks below would pass on the values
    // MakeGoldenWorld has just set, even if Load ignored those parts of the file.
    TItem::GetByID(40)->Bought = 0;
    AchievementList.First()->Progress = 0;
    AchievementList.First()->Completed = 0;
    StatisticList().clear();
    GameEngine->_configFile->Keys_Key.clear();
    GameEngine->_configFile->Profile_Username = "n00b";
    TProfile loaded;
    loaded.AutoSaveLocation = "mine.dvp";
    loaded.Load(path_);
    EXPECT_EQ(loaded.AutoSaveLocation, "mine.dvp");
    EXPECT_EQ(loaded.XP, 2500);
    EXPECT_EQ(loaded.Rank, 2);
    EXPECT_EQ(loaded.StatPrice, 4);
    // Coins are what was picked up less what was spent: 400 - 150.
    EXPECT_EQ(loaded.Coins(), 250);
    EXPECT_EQ(loaded.Items[0]->Item, TItem::GetByID(40));
    EXPECT_EQ(loaded.Items[0]->Tint_Blue_4, 12);
    EXPECT_EQ(loaded.Items[1]->Item, nullptr);
    EXPECT_EQ(loaded.Items[2]->Tint_Red, 100);
    EXPECT_EQ(TItem::GetByID(40)->Bought, 1);
    EXPECT_FLOAT_EQ(AchievementList.First()->Progress, 2.5f);
    EXPECT_EQ(AchievementList.First()->Completed, 1);
    // Asked for in another case than it was stored in, since statistic names match regardless of
    // case.
    EXPECT_FLOAT_EQ(loaded.GetStat("ZOMBIE::kill_count"), 12.0f);
    EXPECT_EQ(GameEngine->_configFile->Keys_Key, (std::vector<std::string>{"W|up", "Space|fire"}));
    EXPECT_EQ(GameEngine->_configFile->Profile_Username, "Zed");
    EXPECT_EQ(HardwareFingerprint, "ABC");
    EXPECT_TRUE(notices_.empty());

    // The location is itself a stored field, so with "mine.dvp" still in place the second save
    // would differ from the golden bytes.
    loaded.AutoSaveLocation = "elsewhere.dvp";
    loaded.Save(path_);
    EXPECT_EQ(ReadFileBytes(path_), GoldenBytes().Bytes);
}

// What a load leaves behind, checked after each case of the table.
struct TLoadCase {
    std::string Name;
    // May be null. It runs after the leftovers are deleted and before File is written, so it can
    // put a backup in place.
    std::function<void()> Arrange;
    std::vector<uint8_t> File;
    std::function<void(const TProfile&)> Check;
    // Expects exactly one notice and a ".damaged" copy equal to File; otherwise no notice at all.
    bool Damaged = false;
};

// Loads each file into a fresh world, checks the result, then loads the same path a second time to
// see what the first load left on disk.
TEST_F(ProfileFileTest, LoadTable)
{
    auto header0 = [] { return TProfileBytes().Raw("DVPROFILE"); };
    auto header2 = [] { return TProfileBytes().Raw("DVPRO_NEW").Byte(2); };
    // Ends right after its fields. Slots, items, statistics and key lines may be absent, and such
    // a file still counts as readable.
    TProfileBytes backupFile = header2().Int32(0).Int32(1).IntField("XP", 5000);

    std::vector<TLoadCase> cases;
    // An empty file is not treated as damaged: the profile starts at zero without a notice.
    cases.push_back({"empty file without backup", nullptr, {}, [](const TProfile& p) { EXPECT_EQ(p.XP, 0); }});
    // Recovery from the backup is silent here. The backup holds no Rank field, so rank 4 is worked
    // out from the 5000 XP.
    cases.push_back({"empty file with backup",
                     [&] { WriteFileBytes(path_ + ".backup", backupFile.Bytes); },
                     {},
                     [](const TProfile& p) {
                         EXPECT_EQ(p.XP, 5000);
                         EXPECT_EQ(p.Rank, 4);
                     }});
    // Nine header bytes plus three: one byte too few for the 32-bit achievement count, so the file
    // is damaged.
    cases.push_back({"12 bytes", nullptr, header0().Raw("abc").Bytes, [](const TProfile& p) { EXPECT_EQ(p.XP, 0); },
                     true});
    // Nine header bytes plus a complete count of zero. This is enough to be accepted, with
    // everything after it missing.
    cases.push_back({"13-byte old header", nullptr, header0().Int32(0).Bytes,
                     [](const TProfile& p) {
                         EXPECT_EQ(p.XP, 0);
                         EXPECT_EQ(p.Coins(), 0);
                     }});
    // The stored 77 coins and 3 spent credits are discarded. Items 5 and 6 are bought, so both
    // coin totals become 100 + 250 = 350 and the balance is 0; item 7 is not bought and its 999
    // does not count.
    cases.push_back({"old format rebuilds coins from the shop",
                     [] {
                         AddItem(5, 100);
                         AddItem(6, 250);
                         AddItem(7, 999);
                     },
                     header0().Int32(0).Int32(2).IntField("PickedUpCoins", 77).IntField("SpentCredits", 3).Byte(0)
                         .Int16(3).Int16(5).Byte(1).Int16(6).Byte(1).Int16(7).Byte(0).Bytes,
                     [](const TProfile& p) {
                         EXPECT_EQ(p.PickedUpCoins, 350);
                         EXPECT_EQ(p.SpentCoins, 350);
                         EXPECT_EQ(p.Coins(), 0);
                         EXPECT_EQ(p.SpentCredits, 0);
                     }});
    // The stored 7 loses to the rank that 2500 XP gives, which is 2.
    cases.push_back({"stored rank follows the experience", nullptr,
                     header2().Int32(0).Int32(2).IntField("Rank", 7).IntField("XP", 2500).Bytes,
                     [](const TProfile& p) { EXPECT_EQ(p.Rank, 2); }});
    // The brackets turn into U+00F3 and U+00F2, and the 26 characters are cut to 20: three for the
    // bracketed b, then the 17 letters a to q. The limit counts characters, not bytes, as the two
    // replacements take two bytes each in UTF-8.
    cases.push_back({"long name with brackets",
                     [this] { UseEngine(); },
                     header2().Int32(0).Int32(1).StringField("Username", "[b]abcdefghijklmnopqrstuvw").Bytes,
                     [](const TProfile& p) {
                         const std::string expected = CodePointsToUtf8(U"\u00F3b\u00F2abcdefghijklmnopq");
                         EXPECT_EQ(p.Username, expected);
                         EXPECT_EQ(GameEngine->_configFile->Profile_Username, expected);
                     }});
    // The first record has no achievement to go to, yet its bytes must be consumed, or the second
    // record and the XP field would be read from the wrong place. The second matches despite its
    // capitals.
    cases.push_back({"removed achievement",
                     [] { AddAchievement("pak::kept.mc"); },
                     header2().Int32(2).Text32("pak::gone.mc").Float(9.0f).Byte(1).Text32("PAK::KEPT.MC").Float(3.0f)
                         .Byte(0).Int32(1).IntField("XP", 1234).Bytes,
                     [](const TProfile& p) {
                         EXPECT_FLOAT_EQ(AchievementList.First()->Progress, 3.0f);
                         EXPECT_EQ(AchievementList.First()->Completed, 0);
                         EXPECT_EQ(p.XP, 1234);
                     }});
    // The unknown Double is skipped by its eight bytes, and an array type has no value to skip.
    // Known fields are converted from the stored type: 1234.9 is truncated to 1234, the text "-40"
    // becomes a number, and "runcount" finds RunCount regardless of case.
    cases.push_back({"unknown field and stored types converted", nullptr,
                     header2().Int32(0).Int32(5)
                         .Field("Bogus", "Double").Raw(std::string(8, '\x7f'))
                         .Field("Weird", "TSomething[]")
                         .Field("XP", "Float").Float(1234.9f)
                         .Field("SpentCoins", "String").Text16("-40")
                         .Field("runcount", "Byte").Byte(9).Bytes,
                     [](const TProfile& p) {
                         EXPECT_EQ(p.XP, 1234);
                         EXPECT_EQ(p.SpentCoins, -40);
                         EXPECT_EQ(p.RunCount, 9);
                     }});
    // The fourth slot names an existing item, so it is dropped for its position and not for an
    // unknown ID. The file still counts as undamaged.
    cases.push_back({"more slots than three", [] { AddItem(9); },
                     header2().Int32(0).Int32(0).Byte(4).Slot(-1).Slot(-1).Slot(-1).Slot(9).Int16(0).Bytes,
                     [](const TProfile& p) {
                         ASSERT_EQ(p.Items.size(), 3u);
                         for (const auto& slot : p.Items) EXPECT_EQ(slot->Item, nullptr);
                     }});
    // Hostile and broken files: each is kept aside and the backup taken.
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> broken = {
        {"bad header", TProfileBytes().Raw("NOTAPROFILE!!!!").Bytes},
        {"huge achievement count", header2().Int32(0x7fffffff).Bytes},
        {"negative achievement count", header2().Int32(-1).Bytes},
        {"name past the end", header2().Int32(1).Int32(1000).Raw("abc").Bytes},
        {"text past the end", header2().Int32(0).Int32(1).Field("Username", "String").Int16(500).Raw("x").Bytes},
        {"negative text length", header2().Int32(0).Int32(1).Field("Username", "String").Int16(-2).Bytes},
        {"field count past the end", header2().Int32(0).Int32(50).IntField("XP", 1).Bytes},
        {"end inside a record", header2().Int32(0).Int32(1).Text32("XP").Text32("Int").Int16(7).Bytes},
        {"negative item count", header2().Int32(0).Int32(0).Byte(0).Int16(-5).Bytes},
        {"slots past the end", header2().Int32(0).Int32(0).Byte(200).Slot(1).Bytes},
        {"key line past the end", header2().Int32(0).Int32(0).Byte(0).Int16(0).Int16(0).Int16(1).Int16(90).Bytes},
        {"cut format byte", TProfileBytes().Raw("DVPRO_NEW").Byte(2).Int16(0).Byte(0).Bytes},
    };
    // The last row is 13 bytes long, like the accepted old header, but its format byte takes one
    // of them and leaves three for a four-byte count.
    for (const auto& [name, bytes] : broken) {
        // The lambda outlives this iteration. It may capture by reference because it uses just
        // path_ and backupFile, which live as long as the test; name and bytes are copied into the
        // case.
        cases.push_back({name, [&] { WriteFileBytes(path_ + ".backup", backupFile.Bytes); },
                         bytes, [](const TProfile& p) { EXPECT_EQ(p.XP, 5000); }, true});
    }

    for (const auto& each : cases) {
        SCOPED_TRACE(each.Name);
        ResetProcessState();
        notices_.clear();
        // A backup or ".damaged" copy from an earlier case would otherwise decide the outcome of
        // this one.
        for (const char* leftover : {"", ".backup", ".damaged"}) DeleteFile(path_ + leftover);
        if (each.Arrange) each.Arrange();
        WriteFileBytes(path_, each.File);

        TProfile profile;
        profile.Load(path_);
        each.Check(profile);
        EXPECT_EQ(notices_.size(), each.Damaged ? 1u : 0u);
        if (each.Damaged) {
            EXPECT_EQ(ReadFileBytes(path_ + ".damaged"), each.File);
            EXPECT_NE(notices_.front().find(path_ + ".damaged"), std::string::npos) << notices_.front();
        }
        // The file is a readable profile again, holding what was loaded.
        TProfile again;
        again.Load(path_);
        EXPECT_EQ(again.XP, profile.XP);
        // notices_ is not cleared between the two loads, so an unchanged count means the second
        // load had nothing to report.
        EXPECT_EQ(notices_.size(), each.Damaged ? 1u : 0u);
    }
}

TEST_F(ProfileFileTest, DamagedFileWithoutUsableBackupStartsAfresh)
{
    WriteFileBytes(path_, TProfileBytes().Raw("garbage that is long enough").Bytes);
    // The backup has a good header but an achievement count of -9, so it is rejected as well.
    WriteFileBytes(path_ + ".backup", TProfileBytes().Raw("DVPRO_NEW").Byte(2).Int32(-9).Bytes);
    TProfile profile;
    profile.XP = 0;
    profile.Load(path_);
    // One message covers both unusable files. The assertion also guards the index below.
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_NE(notices_[0].find("new profile"), std::string::npos) << notices_[0];
    EXPECT_EQ(FileType(path_ + ".damaged"), FILETYPE_FILE);
    EXPECT_NO_THROW(ParseProfileFile(ReadFileBytes(path_)));
}

TEST_F(ProfileFileTest, BackupIsRefreshedOnlyFromAReadableProfile)
{
    TProfile profile;
    profile.XP = 100;
    profile.Save(path_);
    // The first save finds no earlier file, so there is nothing to back up.
    EXPECT_EQ(FileType(path_ + ".backup"), FILETYPE_NONE);
    profile.XP = 200;
    profile.Save(path_);
    TProfile fromBackup;
    fromBackup.Load(path_ + ".backup");
    // The backup is one save behind: the second save kept the 100 before writing the 200.
    EXPECT_EQ(fromBackup.XP, 100);

    // A damaged file (written by something else) never becomes the backup.
    WriteFileBytes(path_, TProfileBytes().Raw("scribbled over by another program").Bytes);
    profile.XP = 300;
    // The scribbled file is replaced, while the backup keeps the 100 from before.
    profile.Save(path_);
    fromBackup.Load(path_ + ".backup");
    EXPECT_EQ(fromBackup.XP, 100);
    EXPECT_EQ(ReadDir(folder_.Path().string()), (std::vector<std::string>{"main.dvp", "main.dvp.backup"}))
        << "no temporary file is left";
}

// A profile that cannot be written or opened: the message names the file and says why, as the
// system words it, and nothing is left beside it.
TEST_F(ProfileFileTest, AFileThatCannotBeWrittenIsNamedWithTheReason)
{
    ASSERT_TRUE(CreateDir(InFolder("a folder.dvp")));
    WriteFileBytes(InFolder("a file"), {1});
    // A missing parent folder, a parent that is a file, and a folder standing where the profile
    // should be.
    const struct {
        const char* path;
        int error;
    } cases[] = {
        {"no such folder/main.dvp", ENOENT},
        {"a file/main.dvp", ENOTDIR},
        {"a folder.dvp", EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string path = InFolder(c.path);
        const std::string why = std::generic_category().message(c.error);
        TProfile profile;
        notices_.clear();
        profile.Save(path);
        EXPECT_EQ(notices_, std::vector<std::string>{"Unable to save profile '" + path + "': " + why});
        notices_.clear();
        profile.Load(path);
        EXPECT_EQ(notices_, std::vector<std::string>{"Unable to open profile '" + path + "': " + why});
    }
    // The exact listing rules out temporary files as well as ".backup" and ".damaged" companions.
    EXPECT_EQ(ReadDir(folder_.Path().string()), (std::vector<std::string>{"a file", "a folder.dvp"}));
    EXPECT_TRUE(ReadDir(InFolder("a folder.dvp")).empty());
}

// Two games of one profile saving at once, again and again: each writes a file of its own beside
// the profile, so neither fails, the profile and its backup read whole at every moment, and in
// the end each is one game's profile, never the two mixed.
TEST_F(ProfileFileTest, TwoGamesSavingOneProfileAtOnceEachWriteAFileOfTheirOwn)
{
    // The failures start at 20 to stand apart from common exit codes. GATE_BROKEN, 22, has no
    // wording of its own and is reported as "exit status 22".
    enum { SAVED_EVERY_TIME = 0, A_SAVE_FAILED = 20, READ_A_TORN_PROFILE, GATE_BROKEN };
    const auto outcome = [](int status) -> std::string {
        if (!WIFEXITED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
        switch (WEXITSTATUS(status)) {
        case SAVED_EVERY_TIME: return "saved every time";
        case A_SAVE_FAILED: return "a save failed";
        case READ_A_TORN_PROFILE: return "read a torn profile";
        default: return "exit status " + std::to_string(WEXITSTATUS(status));
        }
    };
    // A starting gate. Nothing is ever written to the pipe: a read blocks until every copy of the
    // write end is closed and then returns 0, so neither game starts its rounds before both have
    // been forked.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    const auto game = [&](const char* name, int stats) {
        // A child holding its own copy of the write end would wait for itself forever.
        close(gate[1]);
        // Each game's profile is its own: another size, other values.
        TProfile profile;
        profile.XP = stats;
        for (int i = 0; i < stats; ++i) profile.SetStat("statistic " + std::to_string(i), static_cast<float>(stats));
        // A copy under the game's own name, made before the contest, to compare the shared file
        // with afterwards.
        profile.Save(InFolder(name));
        char none;
        if (read(gate[0], &none, 1) != 0) _exit(GATE_BROKEN);
        for (int round = 0; round < 100; ++round) {
            profile.Save(path_);
            std::vector<uint8_t> seen;
            // The file may already be the other game's by now, so it has to be whole but need not
            // equal what this game saved.
            if (!LoadBytes(path_, seen) || !TryParseProfileFile(seen)) _exit(READ_A_TORN_PROFILE);
        }
        // _exit keeps the child from running the rest of the test. notices_ is the child's own
        // copy after the fork, so it tells of this game's saves.
        _exit(notices_.empty() ? SAVED_EVERY_TIME : A_SAVE_FAILED);
    };
    std::vector<pid_t> games;
    for (const auto& [name, stats] : {std::pair{"first.dvp", 40}, std::pair{"second.dvp", 90}}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) game(name, stats);
        games.push_back(child);
    }
    close(gate[0]);
    // Opens the gate. This must come before waitpid, or the parent would wait for children that
    // are still blocked in read.
    close(gate[1]);
    for (const pid_t child : games) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_EQ(outcome(status), "saved every time");
    }
    const std::vector<std::vector<uint8_t>> whole = {ReadFileBytes(InFolder("first.dvp")), ReadFileBytes(InFolder("second.dvp"))};
    for (const std::string& saved : {path_, path_ + ".backup"})
        EXPECT_NE(std::find(whole.begin(), whole.end(), ReadFileBytes(saved)), whole.end()) << saved;
    EXPECT_EQ(ReadDir(folder_.Path().string()),
              (std::vector<std::string>{"first.dvp", "main.dvp", "main.dvp.backup", "second.dvp"}));
}

TEST_F(ProfileFileTest, KilledMidSaveKeepsTheOldProfile)
{
    TProfile profile;
    profile.XP = 4321;
    profile.PickedUpCoins = 90;
    profile.Save(path_);
    const auto old = ReadFileBytes(path_);

    // The new file is larger than the old one; the file-size limit lets the backup copy (as
    // large as the old file) through and kills the process while it writes the new profile.
    for (int i = 0; i < 40; ++i) profile.SetStat("stat number " + std::to_string(i), 1.0f);
    profile.XP = 9999;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With the signal ignored, a write past the limit would fail with an error instead of
        // killing the process.
        std::signal(SIGXFSZ, SIG_DFL);
        // The forty statistics add 750 bytes (a length byte, 13 or 14 characters and a four-byte
        // value each), far more than the 16 spare ones.
        const rlimit limit{static_cast<rlim_t>(old.size() + 16), static_cast<rlim_t>(old.size() + 16)};
        setrlimit(RLIMIT_FSIZE, &limit);
        profile.Save(path_);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save ran to its end";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

    EXPECT_EQ(ReadFileBytes(path_), old);
    // The backup was complete before the process died, so both files hold the old profile.
    EXPECT_EQ(ReadFileBytes(path_ + ".backup"), old);
    TProfile loaded;
    loaded.Load(path_);
    EXPECT_EQ(loaded.XP, 4321);
    EXPECT_EQ(loaded.PickedUpCoins, 90);
    EXPECT_TRUE(notices_.empty());
}

// Either of two switches marks a server, the global ServerFlag or the configuration's
// Game_IsServer, and each is tried alone against both Save and AutoSave.
TEST_F(ProfileFileTest, ServerProcessSavesNothing)
{
    TProfile profile;
    profile.AutoSaveLocation = path_;
    ServerFlag = 1;
    profile.Save(path_);
    profile.AutoSave();
    EXPECT_EQ(FileType(path_), FILETYPE_NONE);

    ServerFlag = 0;
    UseEngine().Game_IsServer = 1;
    profile.AutoSave();
    profile.Save(path_);
    EXPECT_EQ(FileType(path_), FILETYPE_NONE);

    GameEngine->_configFile->Game_IsServer = 0;
    // With both switches off the same call writes the file, so the earlier silence came from them
    // and not from a bad location.
    profile.AutoSave();
    EXPECT_EQ(FileType(path_), FILETYPE_FILE);
}

}  // namespace
