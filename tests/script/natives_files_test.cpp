// File streams and the file system from scripts, in a temporary game and profile folder.
#include "natives_io_test_support.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "script/natives/native_library_io.h"
#include "script/natives/native_script_paths.h"
#include "script/script_list.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

// Drives the file stream and file system natives inside a temporary folder. SetUp makes a game and
// a profile folder and gives both to ScriptFileFolders, against which the natives resolve a
// script's paths. Tests let a script write and then check the bytes on disk with ReadWhole, or
// write a file from C++ and let a script read it. Results come back through Run, Global or the
// variables of a loaded thread. The last test serves a file from memory through a registered
// stream factory.
std::string ReadWhole(const fs::path& path)
{
    // Binary mode keeps carriage returns and zero bytes as they are on disk. A missing file gives
    // empty text.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class NativesFilesTest : public NativesIoTest {
protected:
    void SetUp() override
    {
        NativesIoTest::SetUp();
        RegisterFileStreamNatives();
        RegisterFileSystemNatives();
        // Both folders sit side by side under root, so one step up from game leads to root, which
        // lies outside both. The refusal test looks there for escaped files.
        root = fs::current_path();
        game = root / "game";
        profile = root / "profile";
        fs::create_directories(game);
        fs::create_directories(profile);
        ScriptFileFolders() = {game.string(), profile.string(), ""};
    }
    void TearDown() override
    {
        // The folders are shared state, so they are emptied again for whatever runs next.
        ScriptFileFolders() = {};
        NativesIoTest::TearDown();
    }

    // Runs the body and gives the named global afterwards as text, or the error.
    std::string Global(const std::string& body, const std::string& name)
    {
        // The name is declared outside the function, so its value is still there to be read after
        // the call has ended.
        auto thread = Load("var " + name + ";\nfunction test() {\n" + body + "\n}\n");
        // This text matches no expected result, so a script that does not compile shows up in the
        // failure message.
        if (!thread) return "(no compile)";
        const std::string error = Call(*thread, "test");
        return error.empty() ? thread->GetVariableString(name) : error;
    }

    fs::path root, game, profile;
};

TEST_F(NativesFilesTest, EveryKindOfValueRoundTripsThroughAFile)
{
    // The results are script globals, so each can be read back from C++ in its own type after one
    // run.
    auto thread = Load("var b; var sh; var i; var f; var d; var l; var s; var len; var pos; var atEnd;\n"
                       "function test() {\n"
                       "  var o = WriteFile(\"values.bin\");\n"
                       "  WriteByte(o, 300); WriteShort(o, 70000); WriteInt(o, -5); WriteFloat(o, 1.5);\n"
                       "  WriteDouble(o, 0.125); WriteLong(o, -1); WriteString(o, \"\xC3\xA9x\");\n"
                       "  CloseFile(o);\n"
                       "  var r = ReadFile(\"values.bin\");\n"
                       "  len = FileLen(r);\n"
                       "  b = ReadByte(r); sh = ReadShort(r); i = ReadInt(r); f = ReadFloat(r); d = ReadDouble(r);\n"
                       "  l = ReadLong(r); pos = FilePos(r); s = ReadString(r, 2); atEnd = EOF(r);\n"
                       "  CloseFile(r);\n"
                       "}\n");
    ASSERT_TRUE(thread);
    ASSERT_EQ(Call(*thread, "test"), "");
    // The terms follow the order of the writes. The string takes 2 bytes, one for each character,
    // with no length or end mark stored.
    EXPECT_EQ(thread->GetVariableInteger("len"), 1 + 2 + 4 + 4 + 8 + 8 + 2);
    // Only the low 8 bits of 300 are written: 300 - 256 = 44.
    EXPECT_EQ(thread->GetVariableInteger("b"), 44);
    // Only the low 16 bits are kept, which leaves 4464.
    EXPECT_EQ(thread->GetVariableInteger("sh"), 70000 - 65536);
    EXPECT_EQ(thread->GetVariableInteger("i"), -5);
    EXPECT_EQ(thread->GetVariableFloat("f"), 1.5);
    EXPECT_EQ(thread->GetVariableFloat("d"), 0.125);
    EXPECT_EQ(thread->GetVariableInteger("l"), -1);
    // FilePos is read just before the string, so it is the length of 29 less the string's 2 bytes.
    EXPECT_EQ(thread->GetVariableInteger("pos"), 27);
    EXPECT_EQ(thread->GetVariableString("s"), "\xC3\xA9x");
    EXPECT_EQ(thread->GetVariableInteger("atEnd"), 1);

    const std::string bytes = ReadWhole(game / "values.bin");
    // The long starts at 19, after 1 + 2 + 4 + 4 + 8 bytes.
    EXPECT_EQ(bytes.substr(19, 8), std::string(8, '\xFF'));  // WriteLong(-1) sign-extends
    EXPECT_EQ(bytes.substr(27), "\xE9x");                    // one byte a character
}

TEST_F(NativesFilesTest, LinesEndAtLineFeedsZeroBytesOrTheEnd)
{
    // The length of 15 is given because the zero byte would otherwise end the text early.
    std::ofstream(game / "lines.txt", std::ios::binary) << std::string("one\r\ntwo\0thr\ree", 15);
    auto thread = Load("var a; var b; var c; var atEnd;\n"
                       "function test() { var r = ReadFile(\"lines.txt\"); a = ReadLine(r); b = ReadLine(r);\n"
                       "  c = ReadLine(r); atEnd = EOF(r); }\n");
    ASSERT_TRUE(thread);
    ASSERT_EQ(Call(*thread, "test"), "");
    // Carriage returns are dropped wherever they stand, not just before a line feed: "thr\ree"
    // reads as "three".
    EXPECT_EQ(thread->GetVariableString("a"), "one");
    EXPECT_EQ(thread->GetVariableString("b"), "two");
    EXPECT_EQ(thread->GetVariableString("c"), "three");
    EXPECT_EQ(thread->GetVariableInteger("atEnd"), 1);

    // WriteLine adds a carriage return and a line feed, while WriteString adds nothing.
    EXPECT_EQ(Run("var o = WriteFile(\"out.txt\"); WriteLine(o, \"hi\"); WriteString(o, \"\xC4\x80!\"); CloseFile(o); return 1;"),
              "1");
    EXPECT_EQ(ReadWhole(game / "out.txt"), std::string("hi\r\n\0!", 6));  // U+0100 keeps its low 8 bits
}

TEST_F(NativesFilesTest, ReadingPastTheEndOrFromNoStreamIsAnError)
{
    // Three bytes are one too few for both the 4-byte integer and the 4-character string read
    // below.
    std::ofstream(game / "short.bin", std::ios::binary) << "abc";
    const std::string pastEnd = Run("var r = ReadFile(\"short.bin\"); return ReadInt(r);");
    EXPECT_PRED2(Mentions, pastEnd, "Host function \"ReadInt\" threw exception");
    EXPECT_PRED2(Mentions, pastEnd, "Error reading from stream");
    EXPECT_PRED2(Mentions, Run("var r = ReadFile(\"short.bin\"); return ReadString(r, 4);"), "Error reading from stream");

    // Opening a missing file is no error and gives null; the error comes when that null is handed
    // to another native.
    EXPECT_EQ(Run("if (ReadFile(\"missing.bin\")) return 1; return 0;"), "0");
    EXPECT_PRED2(Mentions, Run("return EOF(ReadFile(\"missing.bin\"));"),
                 "Function was called with a null parameter (index 0).");
    // The list is an object but not a stream, so it is treated like null.
    EXPECT_PRED2(Mentions, Run("return ReadByte(LoadDir(\".\"));"), "null parameter (index 0)");
}

TEST_F(NativesFilesTest, WholeFilesAsText)
{
    // The two UTF-8 bytes of the accented letter become a single byte on disk, and LoadString
    // turns it back into two.
    EXPECT_EQ(Run("return SaveString(\"caf\xC3\xA9\", \"note.txt\");"), "0");
    EXPECT_EQ(ReadWhole(game / "note.txt"), "caf\xE9");
    EXPECT_EQ(Run("return LoadString(\"note.txt\");"), "caf\xC3\xA9");
    // The answer is the same when the write fails.
    EXPECT_EQ(Run("return SaveString(\"x\", \"no/such/folder/note.txt\");"), "0");
    EXPECT_EQ(Run("return LoadString(\"missing.txt\");"), "");
}

TEST_F(NativesFilesTest, PathsLeavingTheGameAndProfileFoldersAreRefused)
{
    // The % marks where each path goes. Calls that take two paths appear once for each position,
    // so both the source and the target are checked.
    const char* calls[] = {
        "ReadFile(\"%\")",      "WriteFile(\"%\")",        "LoadString(\"%\")",        "SaveString(\"x\", \"%\")",
        "ChangeDir(\"%\")",     "CreateDir(\"%\")",        "CreateFile(\"%\")",        "CopyFile(\"a.txt\", \"%\")",
        "CopyFile(\"%\", \"b.txt\")", "CopyDir(\"%\", \"c\")", "RenameFile(\"a.txt\", \"%\")", "FileType(\"%\")",
        "FileSize(\"%\")",      "FileTime(\"%\")",         "FileMode(\"%\")",          "SetFileMode(\"%\", 511)",
        "ReadDir(\"%\")",       "LoadDir(\"%\")",          "RealPath(\"%\")",
    };
    // The second path starts inside the game folder and still ends above it. In the third, four
    // backslashes in C++ become two in the script source, which the script reads as one. The last
    // path enters the profile folder through its marker and then steps out again.
    const char* paths[] = {
        "../escaped.txt", "sub/../../escaped.txt", "..\\\\escaped.txt", "/tmp/escaped.txt", "~/escaped.txt",
        "http::localhost/escaped.txt", "incbin::escaped.txt", "C:/escaped.txt", "%PROFILE_DIR_PATH%/../escaped.txt",
    };
    // Gives the copy and rename rows a real source, so they cannot fail merely because the source
    // is missing.
    std::ofstream(game / "a.txt") << "a";
    for (const std::string call : calls) {
        for (const std::string path : paths) {
            std::string line = call;
            // Only the first % is replaced, so those in a path's %PROFILE_DIR_PATH% stay. The line
            // is a new copy for each path, which keeps the placeholder in call for the next one.
            line.replace(line.find('%'), 1, path);
            EXPECT_PRED2(Mentions, Run(line + ";"), "' is not allowed") << line;
        }
    }
    EXPECT_FALSE(fs::exists(root / "escaped.txt"));
    // The refused RenameFile calls must have left their source in place.
    EXPECT_TRUE(fs::exists(game / "a.txt"));
}

TEST_F(NativesFilesTest, ProfileFolderIsReachedThroughItsMarker)
{
    // Saving does not create missing folders, and the answer of "0" does not show that nothing was
    // written.
    EXPECT_EQ(Run("return SaveString(\"saved\", \"%PROFILE_DIR_PATH%\\\\notes\\\\a.txt\");"), "0");
    EXPECT_FALSE(fs::exists(profile / "notes" / "a.txt"));  // its folder is not there yet
    EXPECT_EQ(Run("CreateDir(\"%PROFILE_DIR_PATH%/notes\"); SaveString(\"saved\", \"%PROFILE_DIR_PATH%\\\\notes\\\\a.txt\");"
                  " return FileType(\"%PROFILE_DIR_PATH%/notes/a.txt\");"),
              "1");
    EXPECT_EQ(ReadWhole(profile / "notes" / "a.txt"), "saved");
    // The marker is recognised in lower case as well, and the result is the full path on disk.
    EXPECT_EQ(Run("return RealPath(\"%profile_dir_path%/notes/a.txt\");"), (profile / "notes" / "a.txt").string());
}

TEST_F(NativesFilesTest, ChangeDirMovesTheScriptsFolderOnly)
{
    fs::create_directories(game / "sub");
    const fs::path before = fs::current_path();
    // Relative paths follow the script's own folder, so the file lands in sub although the process
    // stays where it was.
    EXPECT_EQ(Run("ChangeDir(\"sub\"); SaveString(\"x\", \"in-sub.txt\"); return CurrentDir();"), (game / "sub").string());
    EXPECT_TRUE(fs::exists(game / "sub" / "in-sub.txt"));
    EXPECT_EQ(fs::current_path(), before);
    // The folder set by the earlier run still holds, and changing to a missing folder leaves it as
    // it is.
    EXPECT_EQ(Run("ChangeDir(\"missing\"); return CurrentDir();"), (game / "sub").string());
    // Refused even here, where one step up from sub would still be inside the game folder.
    EXPECT_PRED2(Mentions, Run("ChangeDir(\"..\");"), "is not allowed");
    EXPECT_EQ(Run("ChangeDir(\"%PROFILE_DIR_PATH%\"); return CurrentDir();"), profile.string());
}

TEST_F(NativesFilesTest, FilesAndFoldersAreMadeCopiedAndInspected)
{
    // Missing parent folders are created along the way. FileType gives 2 for a folder, 1 for a
    // file and 0 for nothing.
    EXPECT_EQ(Run("CreateDir(\"a/b/c\"); return FileType(\"a/b/c\");"), "2");
    EXPECT_EQ(Run("CreateFile(\"a/b/c/empty.txt\"); return FileSize(\"a/b/c/empty.txt\");"), "0");
    EXPECT_EQ(Run("return FileType(\"a/b/c/empty.txt\");"), "1");
    EXPECT_EQ(Run("return FileType(\"nothing\");"), "0");
    // For a missing path, size and mode give -1, while time gives 0.
    EXPECT_EQ(Run("return FileSize(\"nothing\");"), "-1");
    EXPECT_EQ(Run("return FileTime(\"nothing\");"), "0");
    EXPECT_EQ(Run("return FileMode(\"nothing\");"), "-1");
    EXPECT_NE(Run("return FileTime(\"a/b/c/empty.txt\");"), "0");

    EXPECT_EQ(Run("SaveString(\"12345\", \"a/b/data.txt\"); CopyFile(\"a/b/data.txt\", \"copy.txt\");"
                  " return FileSize(\"copy.txt\");"),
              "5");
    // The sum covers both ends of the rename: 0 for the old name, now gone, plus 1 for the new
    // file.
    EXPECT_EQ(Run("RenameFile(\"copy.txt\", \"a/moved.txt\"); return FileType(\"copy.txt\") + FileType(\"a/moved.txt\");"),
              "1");
    EXPECT_EQ(Run("CopyDir(\"a\", \"tree\"); return LoadString(\"tree/b/data.txt\");"), "12345");
    EXPECT_TRUE(fs::exists(game / "tree" / "b" / "c" / "empty.txt"));
    // A copy placed inside its own source would keep meeting its own output, so nothing is
    // created.
    EXPECT_EQ(Run("CopyDir(\"tree\", \"tree/b/inside\"); return FileType(\"tree/b/inside\");"), "0");

    // 3583 is octal 6777, the nine permission bits plus set-user-id and set-group-id. Masked with
    // 0777 it leaves 511.
    EXPECT_EQ(Run("SetFileMode(\"a/moved.txt\", 3583); return FileMode(\"a/moved.txt\");"), std::to_string(3583 & 0777));
    // Asks the system directly, since the number returned by FileMode might leave the higher bits
    // out.
    struct stat status {};
    ASSERT_EQ(stat((game / "a" / "moved.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07000, 0u);  // no set-user-id from a script
}

TEST_F(NativesFilesTest, DirectoryListings)
{
    fs::create_directories(game / "dir" / "inner");
    fs::create_directories(game / "empty");
    std::ofstream(game / "dir" / "b.txt") << "b";
    // NextFile gives empty text at the end of the listing, which stops the loop. The two further
    // calls, one after the end and one after closing, must add nothing to names.
    EXPECT_EQ(Global("names = \"\"; var h = ReadDir(\"dir\"); var n = NextFile(h); while (n != \"\") { names = names + n + \";\";"
                     " n = NextFile(h); } names = names + NextFile(h); CloseDir(h); names = names + NextFile(h);",
                     "names"),
              ".;..;b.txt;inner;");
    // A file cannot be listed, so the handle is 0.
    EXPECT_EQ(Run("return ReadDir(\"dir/b.txt\");"), "0");
    // A handle that was never given out reads as an empty listing, and closing it does nothing.
    EXPECT_EQ(Run("return NextFile(987654);"), "");
    EXPECT_EQ(Run("CloseDir(987654); return 1;"), "1");

    // Unlike ReadDir, LoadDir leaves out "." and "..". For a file or a missing path it gives an
    // empty list rather than null, so a script can walk the result without checking it first.
    const std::map<std::string, std::vector<std::string>> listings = {
        {"dir", {"b.txt", "inner"}}, {"empty", {}}, {"dir/b.txt", {}}, {"missing", {}}};
    for (const auto& [path, names] : listings) {
        auto thread = Load("function test() { return LoadDir(\"" + path + "\"); }");
        ASSERT_TRUE(thread);
        ASSERT_EQ(Call(*thread, "test"), "");
        auto list = std::dynamic_pointer_cast<TScriptList>(thread->GetReturnValueObject());
        ASSERT_TRUE(list) << path;
        std::vector<std::string> got;
        for (const auto& value : list->Values) got.push_back(value.ToString());
        EXPECT_EQ(got, names) << path;
    }
}

TEST_F(NativesFilesTest, PathTextPieces)
{
    // StripSlash takes off a closing slash but leaves "/" alone, since without it the root would
    // turn into empty text. StripExt keeps the folder, while StripAll drops both folder and
    // extension.
    const std::pair<const char*, const char*> cases[] = {
        {"ExtractDir(\"maps/level.map\")", "maps"}, {"ExtractExt(\"maps/level.map\")", "map"},
        {"ExtractExt(\"maps/level\")", ""},         {"StripDir(\"maps/level.map\")", "level.map"},
        {"StripExt(\"maps/level.map\")", "maps/level"}, {"StripAll(\"maps/level.map\")", "level"},
        {"StripSlash(\"maps/\")", "maps"},          {"StripSlash(\"maps\")", "maps"},
        {"StripSlash(\"/\")", "/"},                 {"StripSlash(\"\")", ""},
        // Only text: no file is touched, so any path is fine.
        {"StripDir(\"/etc/passwd\")", "passwd"},
    };
    for (const auto& [call, expected] : cases) EXPECT_EQ(Run(std::string("return ") + call + ";"), expected) << call;
}

// Serves "pak::" urls from memory as the archives do.
class TMemoryPakFactory : public TStreamFactory {
public:
    std::shared_ptr<TStream> CreateStream(const std::string&, const std::string& scheme, const std::string& path, bool,
                                          bool writeable) override
    {
        // Serves one path, for reading only, and gives null for anything else. The path arrives
        // without its "pak::" prefix and with the backslash kept.
        if (scheme != "pak" || writeable || path != "Bin\\note.txt") return nullptr;
        return TBankStream::Create(std::make_shared<TBank>(std::vector<uint8_t>{'p', 'a', 'k'}));
    }
};

TEST_F(NativesFilesTest, StreamsOpenResourceUrls)
{
    auto factory = std::make_shared<TMemoryPakFactory>();
    // Registration reaches beyond this test, so the same factory is taken out again at the end.
    RegisterStreamFactory(factory);
    EXPECT_EQ(Run("return LoadString(\"pak::Bin\\\\note.txt\");"), "pak");
    EXPECT_EQ(Run("var r = ReadFile(\"pak::Bin\\\\note.txt\"); return ReadLine(r);"), "pak");
    // The prefix does not lift the rule on parent folders: a step up inside the archive path is
    // refused as well.
    EXPECT_PRED2(Mentions, Run("return LoadString(\"pak::..\\\\note.txt\");"), "is not allowed");
    // Natives that open streams accept this url, but those that ask about files on disk refuse it.
    EXPECT_PRED2(Mentions, Run("return FileType(\"pak::Bin\\\\note.txt\");"), "is not allowed");
    UnregisterStreamFactory(factory.get());
}

}  // namespace
