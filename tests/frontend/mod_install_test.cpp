// Where a mod from a server's location may go, and its installation over an older copy.
#include "engine/app_args.h"
#include "engine/pak_file_api.h"
#include "frontend/menus/mod_install.h"
#include "menu_test_support.h"
#include "platform/filesystem.h"
#include "platform/stream.h"

namespace {

// Checks the way from a location to an installed mod without menus or a server:
// ModNameFromLocation gives a bare name or a problem text, ModInstallPath turns the name into a
// file path, and InstallModFile puts archive bytes there. ModArchive builds archives that differ
// in one text, which ModText reads back through the pak loader to tell which version lies at a
// path. FilesOnDisk shows whatever else an installation left behind.
class ModInstallTest : public TMenuTest {
protected:
    // A small mod archive holding one file with the given text, as bytes.
    static TBank ModArchive(const std::string& text)
    {
        auto pak = CreatePakFile();
        pak->AddFile("Bin\\readme.txt", std::make_shared<TBank>(std::vector<uint8_t>(text.begin(), text.end())));
        const std::string scratch = "scratch.dvmod";
        EXPECT_EQ(SavePakFile(*pak, scratch, 1, 0, ""), 1);
        pak->Dispose();
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(LoadBytes(scratch, bytes));
        // Removed at once, since the tests compare FilesOnDisk with exact lists.
        DeleteFile(scratch);
        return TBank(bytes);
    }
    static std::string ModText(const std::string& path)
    {
        auto pak = LoadPakFile(path, "", 1);
        // Added under "Bin" and asked for under "bin", so this relies on a lookup that ignores
        // case.
        auto bank = pak->GetFileBank("bin\\readme.txt");
        pak->Dispose();
        // A missing entry reads as an empty text, which matches neither "first" nor "second".
        return bank ? std::string(bank->Bytes.begin(), bank->Bytes.end()) : "";
    }
    // Every file under the program folder, as paths relative to it.
    std::vector<std::string> FilesOnDisk() const
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.Path()))
            if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), dir_.Path()).string());
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(ModInstallTest, OnlyAPlainFileOnAWebServerNamesAMod)
{
    struct TLocationCase {
        const char* location;
        const char* name;  // "" refused
    };
    // The name is the last part of the path, without .dvmod if it has that ending:
    // "zombies-2_b.v1.dvmod" gives "zombies-2_b.v1". Single dots inside a name stay, while
    // "a..dvmod" is refused.
    const TLocationCase cases[] = {
        {"http://127.0.0.1:8000/mods/zombies.dvmod", "zombies"},
        {"HTTPS://example.org/zombies-2_b.v1.dvmod", "zombies-2_b.v1"},
        {"http://example.org/zombies", "zombies"},
        {"ftp://example.org/zombies.dvmod", ""},
        {"file:///etc/passwd", ""},
        {"example.org/zombies.dvmod", ""},
        {"http://example.org/zombies.dvmod?x=1", ""},
        {"http://example.org/zombies.dvmod#top", ""},
        {"http://example.org/..", ""},
        {"http://example.org/a..dvmod", ""},
        {"http://example.org/mods/", ""},
        {"http://example.org", ""},
        {"http://example.org/.dvmod", ""},
        {"http://example.org/%2e%2e%2fcfg", ""},
        {"http://example.org/evil\\..\\x.dvmod", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string problem;
        EXPECT_EQ(ModNameFromLocation(c.location, problem), c.name) << c.location;
        // *c.name is the first character, which is zero for "", so a problem must be given exactly
        // when no name is expected.
        EXPECT_EQ(problem.empty(), *c.name != 0) << c.location;
    }
    EXPECT_EQ(ModInstallPath("zombies"), ProgramFolder() + "/data/Mod/zombies.dvmod");
}

TEST_F(ModInstallTest, ReplacingAModKeepsTheOldOneAndReleasesItsArchive)
{
    const std::string path = ModInstallPath("zombies");
    std::string problem;
    ASSERT_TRUE(InstallModFile(ModArchive("first"), path, problem)) << problem;
    EXPECT_EQ(ModText(path), "first");
    auto loaded = LoadPakFile(path, "", 1);
    // Without this, the check after the second installation could pass on an archive that was
    // never listed. loaded keeps the object alive, so its address stays good for that check.
    ASSERT_TRUE(PakFileList().Contains(loaded.get()));

    ASSERT_TRUE(InstallModFile(ModArchive("second"), path, problem)) << problem;
    EXPECT_FALSE(PakFileList().Contains(loaded.get())) << "the archive that had the old file open is released";
    EXPECT_EQ(ModText(path), "second");
    EXPECT_EQ(ModText(path + ".old"), "first");
    EXPECT_EQ(FilesOnDisk(), (std::vector<std::string>{"data/Mod/zombies.dvmod", "data/Mod/zombies.dvmod.old"}));
}

TEST_F(ModInstallTest, AFileThatIsNoArchiveLeavesTheOldModAlone)
{
    const std::string path = ModInstallPath("zombies");
    std::string problem;
    ASSERT_TRUE(InstallModFile(ModArchive("first"), path, problem));
    const std::string page = "<html>404 Not Found</html>";
    EXPECT_FALSE(InstallModFile(TBank(std::vector<uint8_t>(page.begin(), page.end())), path, problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_EQ(ModText(path), "first");
    EXPECT_EQ(FilesOnDisk(), std::vector<std::string>{"data/Mod/zombies.dvmod"}) << "no temporary file, no copy";
}

}  // namespace
