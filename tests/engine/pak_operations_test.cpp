// Editing an archive in memory: adding, removing, clearing, listing folders.
#include "engine/pak_file_api.h"
#include "engine/pak_file_enum.h"
#include "pak_test_support.h"
#include "platform/reflection.h"

namespace {

// Goes through the archive's enumerator, so the result has list order and holds duplicate paths as
// often as they were added. Comparing it with a Urls value therefore checks order and count as
// well as content.
std::vector<std::string> EntryURLs(TPakFile& pak)
{
    std::vector<std::string> urls;
    for (auto it = pak.ObjectEnumerator(); it->HasNext();) urls.push_back(it->NextObject());
    return urls;
}

using TPakOperationsTest = TPakTest;
using Urls = std::vector<std::string>;

TEST_F(TPakOperationsTest, FixURLGivesTheLookupForm)
{
    // The lookup form is only a key for comparing paths. Stored entries keep the case they were
    // added with and have just their slashes turned, so "bin/A.TXT" is listed as "bin\A.TXT" while
    // its key is "bin\a.txt".
    EXPECT_EQ(TPakFile::FixURL("pak::Bin/Graphics\\GUI/Cursor.PNG"), "bin\\graphics\\gui\\cursor.png");
    EXPECT_EQ(TPakFile::FixURL("PAK::a/PaK::b"), "a\\b") << "every prefix, in any case";
}

TEST_F(TPakOperationsTest, LookupIgnoresCaseSeparatorsAndPrefix)
{
    auto pak = TPakFile::Create();
    pak->AddFile("Bin\\Graphics\\GUI\\cursor.png", Bank("cursor"));
    EXPECT_EQ(pak->ContainsFile("BIN/graphics/GUI/Cursor.PNG"), 1);
    EXPECT_EQ(Text(pak->GetFileBank("pak::bin/graphics/gui/CURSOR.png")), "cursor");
    // A lookup needs the whole path; the same file name one folder higher does not match.
    EXPECT_EQ(pak->ContainsFile("Bin\\Graphics\\cursor.png"), 0);
    // A missing entry gives a null bank, not an empty one, so callers can tell it from an entry
    // without bytes.
    EXPECT_EQ(pak->GetFileBank("missing.png"), nullptr);
}

// Both spellings share the key "bin\a.txt", yet the list takes each as an entry of its own.
// Lookups by key give the one added last.
TEST_F(TPakOperationsTest, AddingAPathTwiceKeepsBothAndLookupsFindTheLater)
{
    auto pak = TPakFile::Create();
    pak->AddFile("Bin\\a.txt", Bank("first"));
    pak->AddFile("bin/A.TXT", Bank("second"));
    EXPECT_EQ(EntryURLs(*pak), (Urls{"Bin\\a.txt", "bin\\A.TXT"}));
    EXPECT_EQ(Text(pak->GetFileBank("Bin\\a.txt")), "second");

    // Save has to write both entries in list order: after reloading, the later one must win again,
    // which here is "second".
    ASSERT_EQ(pak->Save("twice.pak"), 1);
    auto loaded = TPakFile::Create();
    ASSERT_EQ(loaded->Load("twice.pak"), 1);
    EXPECT_EQ(loaded->FileCount(), 2);
    EXPECT_EQ(Text(loaded->GetFileBank("bin\\a.txt")), "second");

    // Removal works by key and takes every entry that has it. If it dropped only the later one,
    // FileCount would be 1 here and "first" would still be listed.
    pak->RemoveFile("BIN/a.txt");
    EXPECT_EQ(pak->FileCount(), 0);
    EXPECT_EQ(pak->ContainsFile("Bin\\a.txt"), 0);
}

// Shows that listing and lookup are separate: FileCount, the enumerator and Save go by the list
// that clearing empties, while ContainsFile and GetFileBank go on answering for the old entry.
// Code that clears an archive can't use a failed lookup as a sign that it is empty.
TEST_F(TPakOperationsTest, ClearEmptiesTheListButLookupsStillFindOldEntries)
{
    auto pak = TPakFile::Create();
    pak->AddFile("Bin\\a.txt", Bank("a"));
    ClearPakFile(*pak);
    EXPECT_EQ(PakFileFileCount(*pak), 0);
    EXPECT_EQ(PakFileContainsFile(*pak, "Bin\\a.txt"), 1);
    EXPECT_EQ(Text(PakFileGetFileBank(*pak, "Bin\\a.txt")), "a");
    EXPECT_TRUE(EntryURLs(*pak).empty());

    ASSERT_EQ(pak->Save("cleared.pak"), 1);
    auto loaded = TPakFile::Create();
    ASSERT_EQ(loaded->Load("cleared.pak"), 1);
    EXPECT_EQ(loaded->FileCount(), 0) << "Save writes none of the cleared entries";
}

// The argument is cut after its last separator, and only files directly in the remaining folder
// go. "Bin\Config" without a closing separator thus means "Bin\" and removes Bin\c.ini, while
// "Bin\Config\" removes a.ini but leaves Sub\b.ini alone.
TEST_F(TPakOperationsTest, RemoveDirectoryRemovesOnlyTheFolderPartOfItsArgument)
{
    const Urls all = {"Bin\\Config\\a.ini", "Bin\\Config\\Sub\\b.ini", "Bin\\c.ini", "top.ini"};
    const struct {
        const char* folder;
        Urls left;
    } cases[] = {
        {"Bin\\Config\\", {"Bin\\Config\\Sub\\b.ini", "Bin\\c.ini", "top.ini"}},
        {"bin/config/", {"Bin\\Config\\Sub\\b.ini", "Bin\\c.ini", "top.ini"}},
        {"Bin\\Config", {"Bin\\Config\\a.ini", "Bin\\Config\\Sub\\b.ini", "top.ini"}},
        {"pak::Bin\\Config\\Sub\\x.ini", {"Bin\\Config\\a.ini", "Bin\\c.ini", "top.ini"}},
        {"Bin\\Missing\\", all},
    };
    for (const auto& c : cases) {
        auto pak = TPakFile::Create();
        for (const auto& url : all) pak->AddFile(url, Bank(url));
        RemoveDirFromPakFile(*pak, c.folder);
        EXPECT_EQ(EntryURLs(*pak), c.left) << c.folder;
        for (const auto& url : all) {
            // Unlike after clearing, lookups must agree with the list here: a removed path is no
            // longer found, and each path in the expected list still is.
            const bool kept = std::find(c.left.begin(), c.left.end(), url) != c.left.end();
            EXPECT_EQ(pak->ContainsFile(url), kept ? 1 : 0) << c.folder << " / " << url;
        }
        // Each round creates an archive that joins the process-wide list, so it is taken out again
        // before the next one.
        pak->Dispose();
    }
}

TEST_F(TPakOperationsTest, AddDirectorySkipsBackupsTemporaryFilesAndSubversionFoldersOnly)
{
    WriteFile("Bin/Config/a.ini", "a");
    WriteFile("Bin/Config/old.BAK", "backup");
    WriteFile("Bin/Maps/yard.map.0.bak", "the editor's backup");
    WriteFile("Bin/Maps/yard.map.Ab12Cd.tmp", "a save cut short");
    WriteFile("Bin/Config/drovask.ini.tmp", "a settings save cut short");
    WriteFile("Bin/Audio/track.ogg.part", "a download cut short");
    WriteFile("Bin/Config/.svn/entries", "svn");
    WriteFile("Bin/Config/.SVN/kept.txt", "kept");
    WriteFile("Bin/Config/Sub/b.ini", "b");
    // The ending is tested on folders too, so a file with a harmless name is left out when its
    // folder ends in ".bak".
    WriteFile("Bin/Folder.bak/inside.txt", "skipped with its folder");
    WriteFile("Bin/root.txt", "root");

    auto pak = TPakFile::Create();
    AddDirToPakFile(*pak, "Bin\\");
    EXPECT_EQ(EntryURLs(*pak), (Urls{"Bin\\Config\\.SVN\\kept.txt", "Bin\\Config\\Sub\\b.ini", "Bin\\Config\\a.ini",
                                     "Bin\\root.txt"}));

    // Entries added from disk are read when saving.
    ASSERT_EQ(pak->Save("tree.pak"), 1);
    auto loaded = TPakFile::Create();
    ASSERT_EQ(loaded->Load("tree.pak"), 1);
    EXPECT_EQ(Text(loaded->GetFileBank("Bin\\Config\\Sub\\b.ini")), "b");
}

// Entry paths must look the same whether a folder is added by name or as the current one; a
// leading ".\" would become part of the key and lookups for "a.txt" would miss.
TEST_F(TPakOperationsTest, AddDirectoryOfTheCurrentFolderDropsTheDotPrefix)
{
    WriteFile("a.txt", "a");
    WriteFile("Bin/b.txt", "b");
    auto pak = TPakFile::Create();
    pak->AddDirectory(".");
    EXPECT_EQ(EntryURLs(*pak), (Urls{"Bin\\b.txt", "a.txt"}));
}

// Names come back in lower case without their folder, which is how duplicates are spotted:
// SHARED.ini repeats the disk's Shared.ini, and the second pistol.ini repeats the first.
// Sub\deep.ini and other.ini are not directly in the folder and stay out.
TEST_F(TPakOperationsTest, GetFilesListsDiskNamesThenEveryArchiveWithoutDuplicates)
{
    WriteFile("Bin/Config/Weapons/Disk.ini", "disk");
    WriteFile("Bin/Config/Weapons/Shared.ini", "disk");
    auto base = SavedArchive("base.pak", {{"Bin\\Config\\Weapons\\pistol.ini", ""},
                                          {"Bin\\Config\\Weapons\\SHARED.ini", ""},
                                          {"Bin\\Config\\Weapons\\Sub\\deep.ini", ""},
                                          {"Bin\\Config\\other.ini", ""}});
    auto mod = TPakFile::Create();
    mod->AddFile("bin/config/weapons/Rifle.INI", Bank(""));
    mod->AddFile("Bin\\Config\\Weapons\\pistol.ini", Bank(""));
    mod->IsActive = 0;  // inactive archives still list their files

    const Urls expected = {"disk.ini", "shared.ini", "pistol.ini", "rifle.ini"};
    EXPECT_EQ(TPakFile::GetFiles("pak::Bin\\Config\\Weapons\\"), expected);
    // A folder without a closing separator still means the folder itself here, unlike in
    // RemoveDirectory. With no disk names in front, the order is that of the archives: pistol and
    // shared from base, then rifle from mod.
    EXPECT_EQ(TPakFile::GetFiles("PAK::bin/config/weapons"), (Urls{"pistol.ini", "shared.ini", "rifle.ini"}))
        << "the disk folder is spelled differently, the archives match without case";
    EXPECT_EQ(TPakFile::GetFiles("pak::Bin\\Nothing\\"), Urls{});
}

// Existence is wider than what opening serves: an entry in an inactive archive counts here, though
// a "pak::" stream would not be read from it.
TEST_F(TPakOperationsTest, FileExistsChecksDiskThenEveryArchive)
{
    WriteFile("Bin/disk.txt", "disk");
    auto pak = TPakFile::Create();
    pak->AddFile("Bin\\Packed.txt", Bank("packed"));
    pak->IsActive = 0;

    EXPECT_EQ(FileExists("Bin\\disk.txt"), 1);
    EXPECT_EQ(FileExists("pak::Bin/disk.txt"), 1);
    EXPECT_EQ(FileExists("pak::bin\\packed.TXT"), 1) << "inactive archives count";
    EXPECT_EQ(FileExists("PAK::Bin\\Packed.txt"), 1) << "the lookup normalises the prefix away";
    EXPECT_EQ(FileExists("PAK::Bin\\disk.txt"), 0) << "but the disk never sees it removed";
    EXPECT_EQ(FileExists("pak::Bin\\missing.txt"), 0);
}

// A null check can't reveal a failed load, since LoadPakFile hands back an empty archive that
// stays listed until disposed. The lists are compared by pointer, so they must hold these very
// objects in order of creation.
TEST_F(TPakOperationsTest, ArchivesJoinTheListWhenCreatedAndLeaveItWhenDisposed)
{
    auto first = CreatePakFile();
    auto second = LoadPakFile("missing.pak", "", 1);
    EXPECT_EQ(PakFileList().ToVector(), (std::vector<std::shared_ptr<TPakFile>>{first, second}))
        << "a failed load still returns a listed archive";
    EXPECT_EQ(second->FileCount(), 0);
    DisposePakFile(*first);
    EXPECT_EQ(PakFileList().ToVector(), std::vector<std::shared_ptr<TPakFile>>{second});
}

// An unknown class gives an empty list, so a missing registration shows up as a failed comparison
// instead of a null access.
std::vector<std::string> FieldNames(const char* className)
{
    std::vector<std::string> names;
    if (const TTypeId* type = TTypeId::ForName(className))
        for (const TField* field : type->Fields()) names.push_back(field->Name);
    return names;
}

TEST_F(TPakOperationsTest, ClassesAreReflectedWithTheirFieldsInOrder)
{
    RegisterPakClasses();  // a second registration changes nothing
    // Names and order are compared literally, so renaming, moving or adding a registered field
    // means changing this list too.
    EXPECT_EQ(FieldNames("TPakFile"),
              (Urls{"Hash", "SourceURL", "IsMod", "IsActive", "Encrypted", "EncryptionKey", "Compressed", "CompressionLevel",
                    "Author", "Description", "PakVersion", "DownloadLocation", "_fileList", "_mainDataStream",
                    "_mainDataOffset"}));
    EXPECT_EQ(FieldNames("TPakFileChunk"), (Urls{"Data", "URL", "DataOffset", "DataSize"}));
    EXPECT_EQ(FieldNames("TPakFileEnum"), (Urls{"_index", "_pak"}));

    auto pak = TPakFile::Create();
    pak->AddFile("a", Bank("a"));
    const TField* list = TTypeId::ForName("TPakFile")->FindField("_fileList");
    ASSERT_NE(list, nullptr);
    // Reflection reaches the entries through the list field: one added file gives one object.
    EXPECT_EQ(list->GetObjects(*pak).size(), 1u);
}

}  // namespace
