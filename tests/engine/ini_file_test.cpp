/*
 * Tests loading and saving INI settings through objects whose fields are described at run time. A
 * field's metadata gives its section and key and may name a command-line switch. Load reads the
 * file first and lets the switches override it afterwards; Save writes fields in the order of
 * their registration. DefinedFields lists the fields the file gave a value for, repeats included.
 * The test classes are registered once for the whole process, and each test starts with no
 * switches set.
 */
#include "engine/app_args.h"
#include "engine/ini_classes.h"
#include "ini_test_files.h"
#include "engine/ini_file.h"
#include "engine/ini_resource_fields.h"
#include "log_capture.h"
#include "platform/reflection.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One field for each kind of metadata or line shape. The starting values let a test tell a field
// that was left alone, such as NoValue at 3, from one that was set.
class TIniSample : public TINIFile {
public:
    int32_t PistolSlot = 2;
    int32_t Loose = 0;
    int32_t Port = 1;
    std::string Name = "Default";
    std::string Url;
    int32_t NoValue = 3;
    int32_t IsServer = 0;
    int32_t Slot = 0;
    int32_t Spaced = 0;
    std::vector<std::string> Modifiers;
    int32_t Unsaved = 4;
};

class TIniNumbers : public TINIFile {
public:
    uint8_t Byte = 0;
    uint16_t Short = 0;
    int32_t Int = 0;
    int64_t Long = 0;
    float Float = 0;
    double Double = 0;
};

// An Audio field stands between two Game fields, so saving in field order has to return to a
// section it has already left.
class TIniInterleaved : public TINIFile {
public:
    int32_t Port = 12345;
    int32_t Enabled = 1;
    std::string Name = "Drovask";
};

class TIniTestResource : public TObject {
public:
    std::string Path;
    int32_t Flags = 0;
};

class TIniWithResource : public TINIFile {
public:
    std::shared_ptr<TIniTestResource> Sound;
    std::shared_ptr<TIniTestResource> Missing;
};

void RegisterTestClasses()
{
    RegisterIniClasses();
    // The registry lasts as long as the process and this runs before each test, so later calls
    // stop here and do not register the types twice.
    if (TypeIdOf<TIniSample>()) return;
    // ":Loose" has an empty section and matches a key above the first header. PistolSlot is
    // constant and Unsaved has no section or key, so Save leaves both out; Unsaved can still be
    // set by its switch.
    RegisterType<TIniSample, TINIFile>("TIniSample")
        .Field("PistolSlot", &TIniSample::PistolSlot, {{"name", "WEAPON_SLOT_PISTOL"}, {"isconst", "1"}})
        .Field("Loose", &TIniSample::Loose, {{"name", ":Loose"}})
        .Field("Port", &TIniSample::Port, {{"name", "Game:Port"}, {"cmdline", "-port"}})
        .Field("Name", &TIniSample::Name, {{"name", "Game:Name"}, {"cmdline", "-name"}})
        .Field("Url", &TIniSample::Url, {{"name", "Game:Url"}})
        .Field("NoValue", &TIniSample::NoValue, {{"name", "Game:NoValue"}})
        .Field("IsServer", &TIniSample::IsServer, {{"name", "Game:IsServer"}, {"cmdline", "-server"}, {"ignoreinfile", "1"}})
        .Field("Slot", &TIniSample::Slot, {{"name", "Weapon:Slot"}})
        .Field("Spaced", &TIniSample::Spaced, {{"name", "Spaced:Value"}})
        .Field("Modifiers", &TIniSample::Modifiers, {{"name", "Modifiers:Modifier"}, {"cmdline", "-modifier"}})
        .Field("Unsaved", &TIniSample::Unsaved, {{"cmdline", "-unsaved"}});
    RegisterType<TIniNumbers, TINIFile>("TIniNumbers")
        .Field("Byte", &TIniNumbers::Byte, {{"name", "N:Byte"}})
        .Field("Short", &TIniNumbers::Short, {{"name", "N:Short"}})
        .Field("Int", &TIniNumbers::Int, {{"name", "N:Int"}})
        .Field("Long", &TIniNumbers::Long, {{"name", "N:Long"}})
        .Field("Float", &TIniNumbers::Float, {{"name", "N:Float"}})
        .Field("Double", &TIniNumbers::Double, {{"name", "N:Double"}});
    // The blanks in " Game : Name " are trimmed, so the field is saved under the same section name
    // as Port.
    RegisterType<TIniInterleaved, TINIFile>("TIniInterleaved")
        .Field("Port", &TIniInterleaved::Port, {{"name", "Game:Port"}})
        .Field("Enabled", &TIniInterleaved::Enabled, {{"name", "Audio:Enabled"}})
        .Field("Name", &TIniInterleaved::Name, {{"name", " Game : Name "}});
    RegisterType<TIniTestResource>("TIniTestResource");
    RegisterType<TIniWithResource, TINIFile>("TIniWithResource")
        .Field("Sound", &TIniWithResource::Sound, {{"name", "Sounds:Fire_Loop"}, {"flags", "1"}, {"cmdline", "-sound"}})
        .Field("Missing", &TIniWithResource::Missing, {{"name", "Sounds:Missing"}});
    // A kind is a pair of functions: one makes the resource from the text in the file, the other
    // gives back the text to save.
    RegisterIniResourceKind("TIniTestResource",
                            {[](const std::string& value, const TField& field) -> std::shared_ptr<TObject> {
                                 // Plays the part of a resource that cannot be loaded; the field
                                 // then stays null.
                                 if (value == "absent.wav") return nullptr;
                                 auto resource = std::make_shared<TIniTestResource>();
                                 resource->Path = value;
                                 // The loader receives the field itself, so settings in its
                                 // metadata reach the resource.
                                 resource->Flags = TextToInt(field.Meta("flags"));
                                 return resource;
                             },
                             [](const TObject& resource) { return static_cast<const TIniTestResource&>(resource).Path; }});
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(SaveBytes(path, bytes.data(), bytes.size()));
}

// Where a save of that file writes before it renames the file into place.
std::string SaveTemporary(const std::string& path) { return path + "." + std::to_string(getpid()) + ".tmp"; }

std::vector<std::string> FieldNames(const std::vector<const TField*>& fields)
{
    std::vector<std::string> names;
    for (const TField* field : fields) names.push_back(field->Name);
    return names;
}

class IniFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestClasses();
        // Load consults these arguments, so switches left by another test would change its result.
        // The first entry is the program's name.
        AppArgs() = {"drovask"};
    }
    void TearDown() override { AppArgs().clear(); }
    TTempDir dir_;
};

TEST_F(IniFileTest, ReadsEveryLineShapeOfTheFixture)
{
    TIniSample ini;
    TLogCapture log;
    ini.Load(IniFixture("sample.ini"));

    EXPECT_EQ(ini.Loose, 7);
    EXPECT_EQ(ini.Port, 12345);
    EXPECT_EQ(ini.Name, "Second");  // a repeated scalar keeps the last value
    EXPECT_EQ(ini.Url, "http://example.invalid/a?b=c");
    EXPECT_EQ(ini.NoValue, 3);
    EXPECT_EQ(ini.IsServer, 0);
    EXPECT_EQ(ini.Slot, 2);
    EXPECT_EQ(ini.Spaced, 0);  // "[ Spaced ]" names a section with blanks
    EXPECT_EQ(ini.Modifiers, (std::vector<std::string>{"Fast", "Strong"}));
    // Repeated keys appear once per line. IsServer is listed although its value was ignored, while
    // NoValue, which got no value, is not.
    EXPECT_EQ(FieldNames(ini.DefinedFields), (std::vector<std::string>{"Loose", "Port", "Name", "Name", "Url", "IsServer",
                                                                        "Slot", "Modifiers", "Modifiers"}));
    EXPECT_TRUE(log.Contains("Ignoring value for 'Game:IsServer' in INI file, due to metadata flag."));
}

TEST_F(IniFileTest, LineFeedOnlyTextReadsLikeCarriageReturnLineFeed)
{
    const std::string crlf = FileBytes(IniFixture("sample.ini"));
    // Without CR LF in the fixture the replacement below would change nothing and the comparison
    // would prove nothing.
    ASSERT_NE(crlf.find("\r\n"), std::string::npos);
    WriteFile("lf.ini", ReplaceAll(crlf, "\r\n", "\n"));

    TIniSample fromCrlf, fromLf;
    fromCrlf.Load(IniFixture("sample.ini"));
    fromLf.Load("lf.ini");
    EXPECT_EQ(FieldNames(fromLf.DefinedFields), FieldNames(fromCrlf.DefinedFields));
    EXPECT_EQ(fromLf.Name, fromCrlf.Name);
    EXPECT_EQ(fromLf.Url, fromCrlf.Url);
    EXPECT_EQ(fromLf.Modifiers, fromCrlf.Modifiers);
    EXPECT_EQ(fromLf.Slot, fromCrlf.Slot);
}

TEST_F(IniFileTest, CommandLineOverridesAfterTheFile)
{
    // Switches match without regard to case, "stray" is passed over, and "-name" comes last with
    // no value to take.
    AppArgs() = {"drovask", "-PORT", "2000", "stray", "-server", "1", "-modifier", "Extra", "-unsaved", "9", "-name"};
    TIniSample ini;
    ini.Load(IniFixture("sample.ini"));

    EXPECT_EQ(ini.Port, 2000);
    EXPECT_EQ(ini.IsServer, 1);
    // For a list, the switch adds to what the file gave; for a scalar it replaces it.
    EXPECT_EQ(ini.Modifiers, (std::vector<std::string>{"Fast", "Strong", "Extra"}));
    EXPECT_EQ(ini.Unsaved, 9);
    EXPECT_EQ(ini.Name, "Second");  // a switch without a value changes nothing
    // Values from switches are not entered, so the count is the same as for the file alone.
    EXPECT_EQ(ini.DefinedFields.size(), 9u);
}

TEST_F(IniFileTest, SwitchValueIsNotTakenAsASwitch)
{
    // "-name" takes the next argument whatever it looks like. That leaves "7" without a switch,
    // and Port keeps its starting value of 1.
    AppArgs() = {"drovask", "-name", "-port", "7"};
    TIniSample ini;
    WriteFile("empty.ini", "");
    ini.Load("empty.ini");
    EXPECT_EQ(ini.Name, "-port");
    EXPECT_EQ(ini.Port, 1);
}

TEST_F(IniFileTest, MissingFileRaisesAndChangesNothing)
{
    TIniSample ini;
    ini.Load(IniFixture("sample.ini"));
    // The failure has to come before anything is cleared, so that the results of the earlier load
    // remain.
    EXPECT_THROW(ini.Load("no-such-file.ini"), TStreamReadException);
    EXPECT_EQ(ini.DefinedFields.size(), 9u);
    EXPECT_EQ(ini.Name, "Second");
}

TEST_F(IniFileTest, EveryTextEncodingReadsAlike)
{
    const std::string latin1 = "[Game]\r\nName=Zo\xEB\r\n";
    std::string utf16le = "\xFF\xFE", utf16be = "\xFE\xFF";
    for (char c : latin1) {
        // The codes are all below 256, so a zero byte beside each one makes valid UTF-16, in the
        // order that the leading mark announces.
        utf16le += {c, '\0'};
        utf16be += {'\0', c};
    }
    // The first text has no mark and is read as one byte per character; the others are told apart
    // by their first bytes. In memory the name is UTF-8 in all four cases.
    const std::string files[] = {latin1, "\xEF\xBB\xBF[Game]\r\nName=Zo\xC3\xAB\r\n", utf16le, utf16be};
    for (const std::string& bytes : files) {
        WriteFile("encoded.ini", bytes);
        TIniSample ini;
        ini.Load("encoded.ini");
        EXPECT_EQ(ini.Name, "Zo\xC3\xAB");
    }
}

TEST_F(IniFileTest, GarbageLoadsWithoutHarm)
{
    // The length is passed because the text contains null bytes, and a plain C string would end at
    // the first one.
    WriteFile("garbage.ini", std::string("\0\x01[\n[]\n=\n==\n]]\n[Game\0]\nPort=1\n[Game]\nPort=99999999999999999999999\n"
                                         "\xFF\xFF\xFF=\xFE\nName\t=\t\tx\n", 82));
    TIniSample ini;
    ini.Load("garbage.ini");
    // The number is too large even for 64 bits, so the expected value is whatever TextToLong makes
    // of it, cut to 32 bits.
    EXPECT_EQ(ini.Port, static_cast<int32_t>(TextToLong("99999999999999999999999")));
    EXPECT_EQ(ini.Name, "x");
}

TEST_F(IniFileTest, NumberFormsReadAndWrite)
{
    struct Case {
        const char* key;
        const char* text;
        const char* written;
    };
    // "$" introduces hex and "%" binary, and reading stops at the first character that does not
    // fit, giving 0 if there were no digits. Floats are written with 9 significant digits and
    // doubles with 17, which is enough to read the same value back.
    const Case cases[] = {
        {"Int", "$FF", "255"},
        {"Int", "$ff", "255"},
        {"Int", "%101", "5"},
        {"Int", "-42", "-42"},
        {"Int", "+17", "17"},
        {"Int", "12abc", "12"},
        {"Int", "abc", "0"},
        {"Int", "$G1", "0"},
        {"Byte", "200", "200"},
        {"Short", "$FFFF", "65535"},
        {"Long", "$7FFFFFFFFFFFFFFF", "9223372036854775807"},
        {"Long", "-9000000000", "-9000000000"},
        {"Float", "0.1", "0.100000001"},
        {"Float", "1", "1.00000000"},
        {"Float", "2.5xyz", "2.50000000"},
        {"Float", "-3e2", "-300.000000"},
        {"Double", "0.1", "0.10000000000000001"},
        {"Double", "1", "1.0000000000000000"},
        {"Double", "nonsense", "0.0000000000000000"},
    };
    for (const Case& c : cases) {
        WriteFile("numbers.ini", std::string("[N]\n") + c.key + "=" + c.text + "\n");
        TIniNumbers ini;
        ini.Load("numbers.ini");
        ASSERT_EQ(ini.Save("saved.ini"), 1);
        const std::string saved = FileBytes("saved.ini");
        // Keys are saved in lower case and lines end in CR LF, whatever the loaded file used.
        const std::string line = ToLower(c.key) + "=" + c.written + "\r\n";
        EXPECT_NE(saved.find(line), std::string::npos) << c.key << "=" << c.text << " saved as:\n" << saved;
    }
}

TEST_F(IniFileTest, SaveStartsANewHeaderWheneverTheSectionChanges)
{
    TIniInterleaved ini;
    ASSERT_EQ(ini.Save("out.ini"), 1);
    // Fields are not gathered by section: Port, Enabled and Name are written in turn, so [game]
    // appears twice, with a blank line before each new header.
    EXPECT_EQ(FileBytes("out.ini"), "[game]\r\nport=12345\r\n\r\n[audio]\r\nenabled=1\r\n\r\n[game]\r\nname=Drovask\r\n");
    // The rename into place has used up the temporary file.
    EXPECT_FALSE(std::filesystem::exists(SaveTemporary("out.ini")));
}

TEST_F(IniFileTest, SavedFileLoadsBackUnchanged)
{
    TIniSample original;
    original.Load(IniFixture("sample.ini"));
    original.Name = "Zo\xC3\xAB";  // fits in one byte per character
    ASSERT_EQ(original.Save("round.ini"), 1);
    // In memory the last letter is the two bytes C3 AB; in the file it is the single byte EB,
    // because the whole text fits Latin-1.
    EXPECT_NE(FileBytes("round.ini").find("name=Zo\xEB\r\n"), std::string::npos);
    EXPECT_EQ(FileBytes("round.ini").find("WEAPON_SLOT_PISTOL"), std::string::npos);
    EXPECT_EQ(FileBytes("round.ini").find("unsaved"), std::string::npos);

    TIniSample copy;
    copy.Load("round.ini");
    EXPECT_EQ(copy.Loose, original.Loose);
    EXPECT_EQ(copy.Port, original.Port);
    EXPECT_EQ(copy.Name, original.Name);
    EXPECT_EQ(copy.Url, original.Url);
    EXPECT_EQ(copy.Modifiers, original.Modifiers);
}

TEST_F(IniFileTest, TextBeyondOneByteSurvivesSaveAndLoad)
{
    TIniSample original;
    // The first two characters and the euro sign have no Latin-1 code, so one byte per character
    // cannot hold this name. Only the round trip is checked, not the encoding chosen.
    original.Name = "\xE6\x97\xA5\xE6\x9C\xAC Zo\xC3\xAB \xE2\x82\xAC";  // CJK, Latin-1 and the euro sign
    ASSERT_EQ(original.Save("wide.ini"), 1);

    TIniSample copy;
    copy.Load("wide.ini");
    EXPECT_EQ(copy.Name, original.Name);
}

TEST_F(IniFileTest, SavesAndLoadsThroughBackslashPaths)
{
    std::filesystem::create_directory("cfg");
    TIniSample ini;
    ini.Port = 4321;
    // The backslash has to be turned into a separator; left alone, it would become part of a file
    // name in the current folder here.
    ASSERT_EQ(ini.Save("cfg\\game.ini"), 1);
    EXPECT_TRUE(std::filesystem::exists("cfg/game.ini"));
    EXPECT_FALSE(std::filesystem::exists(SaveTemporary("cfg/game.ini")));
    TIniSample copy;
    copy.Load("cfg\\game.ini");
    EXPECT_EQ(copy.Port, 4321);
}

TEST_F(IniFileTest, UnwritableFileIsReportedAndTheOldFileKept)
{
    WriteFile("keep.ini", "[game]\r\nport=99\r\n");
    std::filesystem::create_directory(SaveTemporary("keep.ini"));  // the temporary file cannot be made
    TIniSample ini;
    TLogCapture log;
    EXPECT_EQ(ini.Save("keep.ini"), 0);
    EXPECT_EQ(ini.Save("missing-folder/x.ini"), 0);
    // Saving writes to the temporary first, so a failure there never reaches the existing file.
    EXPECT_EQ(FileBytes("keep.ini"), "[game]\r\nport=99\r\n");
    EXPECT_TRUE(log.Contains("[ERROR]Unable to write INI file: keep.ini"));
    EXPECT_TRUE(log.Contains("[ERROR]Unable to write INI file: missing-folder/x.ini"));
}

TEST_F(IniFileTest, TwoProgramsSavingOneFileAtOnceBothSucceed)
{
    // As two servers started in one folder save the same settings.
    constexpr int SAVES = 200;
    const auto saveMany = [] {
        TIniSample ini;
        ini.Port = 4321;
        int saved = 0;
        // Save returns 1 on success, so the sum is the number of saves that worked.
        for (int i = 0; i < SAVES; ++i) saved += ini.Save("shared.ini");
        return saved;
    };
    // The child is a process with an id of its own, and so it has its own temporary name for the
    // shared target.
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    // _exit ends the child on the spot, so it neither goes on to the remaining tests nor runs the
    // fixture's destructors. Its exit code carries the result to the parent.
    if (other == 0) _exit(saveMany() == SAVES ? 0 : 1);
    EXPECT_EQ(saveMany(), SAVES);
    int status = 0;
    // The child must have finished before the file is read, or a save could still be under way.
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program's saves failed";
    TIniSample copy;
    // Whichever save came last, the file has to be a whole one.
    copy.Load("shared.ini");
    EXPECT_EQ(copy.Port, 4321);
}

TEST_F(IniFileTest, ResourceFieldsGoThroughTheirRegisteredKind)
{
    AppArgs() = {"drovask", "-sound", "other.wav"};  // resources take no command-line value
    WriteFile("res.ini", "[Sounds]\nFire_Loop=pak::Bin\\fire.wav\nMissing=absent.wav\n");
    TIniWithResource ini;
    ini.Load("res.ini");
    ASSERT_TRUE(ini.Sound);
    EXPECT_EQ(ini.Sound->Path, "pak::Bin\\fire.wav");
    EXPECT_EQ(ini.Sound->Flags, 1);
    EXPECT_FALSE(ini.Missing);
    // A resource that could not be loaded still counts as defined, because the file gave it a
    // value.
    EXPECT_EQ(ini.DefinedFields.size(), 2u);

    ASSERT_EQ(ini.Save("res-out.ini"), 1);
    // The null resource is saved as an empty value. Section and key turn to lower case, but the
    // path keeps its spelling.
    EXPECT_EQ(FileBytes("res-out.ini"), "[sounds]\r\nfire_loop=pak::Bin\\fire.wav\r\nmissing=\r\n");
}

}  // namespace
