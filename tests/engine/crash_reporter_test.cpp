/*
 * Checks the crash reporter by really crashing. A forked child installs the reporter and runs a
 * faulting function, while the parent waits, compares the signal that ended it, and reads the dump
 * left in the folder. The settings choose whether a report program or a debugger is started as
 * well, and harmless programs take their place in some tests. The remaining tests call the symbol
 * table, the dump's text building and the added description directly, without a crash.
 */
#include "engine/crash/crash_description.h"
#include "engine/crash/crash_dump_format.h"
#include "engine/crash/crash_reporter.h"
#include "engine/crash/debug_symbols.h"
#include "engine/crash/debugger_frames.h"
#include "crash_parameters_helper.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "support/deadlines.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

// Kept out of line, and free of sanitizer checks, so each fault is the processor's own.
[[gnu::noinline]] __attribute__((no_sanitize("address", "undefined"))) void CrashTestWriteToBadAddress()
{
    // Read at run time: GCC takes a constant address in the first page for an access out of bounds.
    volatile uintptr_t badAddress = 16;
    *reinterpret_cast<volatile int*>(badAddress) = 1;
}

// Both values are volatile, so the division is carried out at run time and not worked out by the
// compiler. On x86 an integer division by zero raises SIGFPE.
[[gnu::noinline]] __attribute__((no_sanitize("undefined"))) void CrashTestDivideByZero()
{
    volatile int divisor = 0;
    volatile int result = 7 / divisor;
    (void)result;
}

// Out of line so that it has a frame of its own for the stack trace to name.
[[gnu::noinline]] void CrashTestAbort() { std::abort(); }

// Gives every fault a known caller, so the tests can check that the trace goes further than the
// faulting function.
[[gnu::noinline]] void CrashTestCaller(void (*fault)())
{
    fault();
    asm volatile("");  // keeps the call from becoming a jump
}

namespace {

class CrashReporterTest : public ::testing::Test {
protected:
    // Runs once, before the first test. Each forked child inherits the filled table, so it does
    // not have to read the symbols itself.
    static void SetUpTestSuite() { symbolCount_ = RegisterExecutableSymbols(); }

    // Runs fault in a child process with the reporter installed; returns the signal that
    // ended the child (0 when it exited).
    static int CrashChild(void (*fault)(), const TCrashReporterSettings& settings)
    {
        const pid_t child = fork();
        if (child == 0) {
            // Installed in the child only, so the test process keeps its own signal handling.
            InstallCrashReporter(settings);
            CrashTestCaller(fault);
            // Reached only when the fault did not end the child. _exit leaves out exit handlers
            // and the flushing of buffers copied from the parent, which would print test output
            // twice.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // The tests expect the original signal here, so the reporter must still let it end the
        // process after writing the dump.
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

    // Returns the dump's text, or an empty string when the folder holds no file or several. A test
    // that finds text has therefore also shown that exactly one dump was written.
    static std::string OnlyDump(const std::string& folder)
    {
        const auto names = ReadDir(folder);
        if (names.size() != 1) return "";
        return LoadText(folder + "/" + names[0]);
    }

    // A file that a program the crashed child started writes: nobody waits for that program.
    static bool AppearsInTime(const std::string& path)
    {
        return WaitUntil([&] { return FileType(path) == FILETYPE_FILE; }, REACTION_DEADLINE_MS);
    }

    // Static because SetUpTestSuite runs without a fixture object.
    static inline int symbolCount_ = 0;
    TTempDir dir_;
};

// One way to crash, with the signal that must end the child and the names that its dump must
// contain.
struct FaultCase {
    const char* name;
    void (*fault)();
    int signal;
    const char* type;
    const char* function;
};

TEST_F(CrashReporterTest, FaultInChildWritesDumpWithFunctionNames)
{
    // Without symbols the trace could not name any function, and the checks below would fail for a
    // less obvious reason.
    ASSERT_GT(symbolCount_, 0);
    const FaultCase cases[] = {
        {"bad write", CrashTestWriteToBadAddress, SIGSEGV, "SIGSEGV", "CrashTestWriteToBadAddress"},
        {"division by zero", CrashTestDivideByZero, SIGFPE, "SIGFPE", "CrashTestDivideByZero"},
        {"abort", CrashTestAbort, SIGABRT, "SIGABRT", "CrashTestAbort"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, as OnlyDump accepts a single file.
        const std::string folder = (dir_.Path() / c.name / "crashes").string();
        // Makes only the parent folder; the "crashes" folder itself is left to the reporter.
        CreateDir(ExtractDir(folder));

        // The settings are the dump folder, the report program, an argument for that program, and
        // the debugger. An empty string leaves the program out.
        EXPECT_EQ(CrashChild(c.fault, {folder, "", "", ""}), c.signal);

        const std::string dump = OnlyDump(folder);
        ASSERT_FALSE(dump.empty());
        // rfind from position 0 can match only at the very start, so this tests how the dump
        // begins.
        EXPECT_EQ(dump.rfind("An internal error occured within this application.", 0), 0u);
        // The dump names just the last folder, followed by a backslash, and not the full path.
        EXPECT_NE(dump.find("written to: crashes\\"), std::string::npos);
        EXPECT_NE(dump.find(std::string("Exception Type      : ") + c.type), std::string::npos);
        EXPECT_NE(dump.find("Exception Address : 0x"), std::string::npos);
        const auto trace = dump.find("Stack Trace:\n");
        ASSERT_NE(trace, std::string::npos);
        // The search starts at the trace heading, so a name that appears earlier in the dump does
        // not count.
        EXPECT_NE(dump.find(c.function, trace), std::string::npos);
        EXPECT_NE(dump.find("CrashTestCaller", trace), std::string::npos);
        EXPECT_NE(dump.find(DUMP_SEPARATOR, trace), std::string::npos);
        EXPECT_EQ(dump.find("Stack With Parameters:"), std::string::npos) << "no debugger was asked for";
    }
}

// The debugger reads the thread that faulted, from its faulting frame on: the handler's own
// frames, waiting for the debugger, are left out. The function here is built with full debug
// information, so its parameters have values.
TEST_F(CrashReporterTest, ADebuggerAddsTheParameterValues)
{
    const std::string debugger = FindDebugger();
    // A missing debugger fails the test; it is not skipped.
    ASSERT_FALSE(debugger.empty()) << "gdb, which scripts/install-deps.sh installs";
    // In the second case the main thread is waiting in join when the fault happens, so frames read
    // from the main thread would not show the function.
    const std::pair<const char*, void (*)()> cases[] = {
        {"main thread", CrashTestWithTheAnswer},
        {"another thread", [] { std::thread(CrashTestWithTheAnswer).join(); }},
    };
    for (const auto& [name, fault] : cases) {
        SCOPED_TRACE(name);
        const std::string folder = (dir_.Path() / name / "crashes").string();
        CreateDir(ExtractDir(folder));

        EXPECT_EQ(CrashChild(fault, {folder, "", "", debugger}), SIGSEGV);

        const std::string dump = OnlyDump(folder);
        const auto trace = dump.find("Stack Trace:\n");
        // The line break at the front makes the heading match only as a line of its own.
        const std::string heading = "\nStack With Parameters:\n";
        const auto parameters = dump.find(heading);
        ASSERT_NE(trace, std::string::npos);
        ASSERT_NE(parameters, std::string::npos) << dump;
        EXPECT_LT(trace, parameters);
        const auto firstFrame = dump.find('\n', parameters + heading.size());
        // Cuts out the first line below the heading. The heading is 24 characters long: found at
        // 100, it puts the frame's start at 124, and a line break at 200 gives 76 characters.
        const std::string first = dump.substr(parameters + heading.size(), firstFrame - parameters - heading.size());
        // The check stops after "word=" because the debugger prints the pointer's address before
        // the text, and that address varies. The text is checked separately.
        EXPECT_NE(first.find("CrashTestWithParameters (answer=42, word="), std::string::npos) << dump;
        EXPECT_NE(first.find("\"yard\")"), std::string::npos) << dump;
        EXPECT_NE(dump.find("CrashTestWithTheAnswer", parameters), std::string::npos) << dump;
        EXPECT_NE(dump.find(DUMP_SEPARATOR, parameters), std::string::npos);
    }
}

TEST_F(CrashReporterTest, ADebuggerThatReadsNothingLeavesAWordInsteadOfFrames)
{
    const std::string folder = (dir_.Path() / "crashes").string();

    // /bin/true ends at once without printing anything, so there are no frames to put in the dump.
    EXPECT_EQ(CrashChild(CrashTestWriteToBadAddress, {folder, "", "", "/bin/true"}), SIGSEGV);

    const std::string dump = OnlyDump(folder);
    EXPECT_NE(dump.find("\nStack With Parameters:\nUnavailable\n\n" + std::string(DUMP_SEPARATOR)), std::string::npos) << dump;
}

TEST_F(CrashReporterTest, ReportProgramGetsTheDumpAndTheGame)
{
    // A stand-in report program: copying its first argument to its second shows both.
    const std::string folder = (dir_.Path() / "crashes").string();
    const std::string copy = (dir_.Path() / "copied.dump").string();

    // The program receives the dump's path first and the configured argument second, which is the
    // order cp needs.
    EXPECT_EQ(CrashChild(CrashTestWriteToBadAddress, {folder, "/bin/cp", copy, ""}), SIGSEGV);

    ASSERT_TRUE(AppearsInTime(copy));
    EXPECT_EQ(LoadText(copy), OnlyDump(folder));
}

// A stand-in program that lists the descriptors it was started with ("ls -ln /proc/self/fd")
// into the file, which appears only once it is whole.
std::string DescriptorLister(const std::filesystem::path& listing)
{
    // Placed beside the listing, so moving the finished part file is a rename within one folder.
    const std::filesystem::path lister = listing.parent_path() / "list-descriptors";
    const std::string part = "'" + listing.string() + ".part'";
    // The stream is a temporary, closed at the end of this statement, so the script is complete
    // before anything can run it. The quotes keep paths with blanks in one piece.
    std::ofstream(lister) << "#!/bin/sh\nls -ln /proc/self/fd > " << part << " && mv " << part << " '"
                          << listing.string() << "'\n";
    // A new file is not executable, and the reporter starts this one as a program.
    std::filesystem::permissions(lister, std::filesystem::perms::owner_all);
    return lister.string();
}

// The listed descriptors and what each is open on, without the one ls read the folder through.
std::map<int, std::string> ListedDescriptors(const std::string& listing)
{
    std::map<int, std::string> descriptors;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        const auto arrow = line.find(" -> ");
        // Skips lines that describe no link, such as the total that ls prints first.
        if (arrow == std::string::npos) continue;
        // The number stands between the last blank before the arrow and the arrow: in "00:00 3 ->
        // /dev/null" the search backwards from the 3 finds the blank in front of it.
        const auto number = line.rfind(' ', arrow - 1) + 1;
        const std::string file = line.substr(arrow + 4);
        // While listing, ls has the folder itself open, and that descriptor belongs to ls and not
        // to the crashed program.
        if (file.starts_with("/proc/") && file.ends_with("/fd")) continue;
        descriptors[std::stoi(line.substr(number, arrow - number))] = file;
    }
    return descriptors;
}

// The programs the handler starts get the standard streams and no other file of the crashed
// game's: here not one it held open without close-on-exec, as a library may hold one.
TEST_F(CrashReporterTest, ProgramsStartedAtTheCrashGetOnlyTheStandardStreams)
{
    // Opened without O_CLOEXEC, so the child and any program it starts would inherit it unless the
    // reporter prevents that.
    const int held = open("held.txt", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    const std::filesystem::path listing = dir_.Path() / "descriptors.txt";
    const std::string lister = DescriptorLister(listing);
    const std::string folder = (dir_.Path() / "crashes").string();
    // The same script serves once as report program and once as debugger, since each is started
    // with its own setting.
    const std::pair<const char*, TCrashReporterSettings> cases[] = {
        {"report program", {folder, lister, "", ""}},
        {"debugger", {folder, "", "", lister}},
    };
    for (const auto& [name, settings] : cases) {
        SCOPED_TRACE(name);
        // A listing left by the previous case would end the wait below too early.
        std::filesystem::remove(listing);

        EXPECT_EQ(CrashChild(CrashTestWriteToBadAddress, settings), SIGSEGV);

        ASSERT_TRUE(AppearsInTime(listing.string()));
        // The map is sorted by number, so this demands exactly the descriptors 0, 1 and 2, in that
        // order.
        EXPECT_THAT(ListedDescriptors(LoadText(listing.string())),
                    testing::ElementsAre(testing::Key(0), testing::Key(1), testing::Key(2)));
    }
    close(held);
}

TEST_F(CrashReporterTest, SymbolTableKeepsFirstRegistrationAndKnowsOwnFunctions)
{
    // Two registrations share one address: the first one keeps it, with its parameters. The
    // neighbouring address 0x1235 is unknown, so the lookup does not fall back to the nearest
    // lower symbol here.
    RegisterSymbol("First", 0x1234, "i", 0);
    RegisterSymbol("Second", 0x1234, "s", 1);
    EXPECT_EQ(ResolveSymbol(0x1234).Name, "First");
    EXPECT_EQ(ResolveSymbol(0x1234).Params, "i");
    EXPECT_EQ(ResolveSymbol(0x1235).Name, "<unknown>");

    const auto& own = ResolveSymbol(reinterpret_cast<uintptr_t>(&CrashTestCaller));
    // Names from the executable come out readable, with parameter types, and not in the linker's
    // mangled form.
    EXPECT_EQ(own.Name, "CrashTestCaller(void (*)())");
    EXPECT_GT(own.Size, 0u);
}

TEST(CrashDumpFormatTest, FileNameFromLocalTime)
{
    // The seconds are taken as local time already, with no shift for a time zone. The cases
    // include the start of the count, a leap day and the last second of a year.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "01Jan1970_000000.dump"},
        {1299335405, "05Mar2011_143005.dump"},
        {951782400, "29Feb2000_000000.dump"},
        {1704067199, "31Dec2023_235959.dump"},
    };
    for (const auto& [seconds, expected] : cases) {
        char buffer[64];
        TSafeText name(buffer, sizeof(buffer));
        AppendDumpFileName(name, seconds);
        EXPECT_STREQ(name.Text(), expected) << seconds;
    }
}

TEST(CrashDumpFormatTest, TextIsCutAtCapacity)
{
    // Eight bytes hold seven characters and the closing zero: "0x" and the first five digits fit,
    // and "F12" is dropped.
    char buffer[8];
    TSafeText text(buffer, sizeof(buffer));
    text.Append("0x").AppendHex(0xABCDEF12, 8);
    EXPECT_STREQ(text.Text(), "0xABCDE");
}

TEST(CrashDescriptionTest, StaysOneBytePerCharacterUnlessItCannot)
{
    TTempDir dir;
    struct Case {
        const char* description;
        std::string expected;
    };
    // U+00E9 fits in one byte and is added as 0xE9. U+0416 does not, so the whole file becomes
    // little-endian UTF-16: 2 bytes of byte order mark, 10 for "dump" and its line break, and 2
    // for the character, 14 in all. The length is given because the text contains zero bytes.
    const Case cases[] = {
        {"fell through the floor", "dump\nfell through the floor"},
        {"caf\xC3\xA9", "dump\ncaf\xE9"},
        {"\xD0\x96", std::string("\xFF\xFE" "d\0u\0m\0p\0\n\0\x16\x04", 14)},
    };
    for (const auto& c : cases) {
        // Written anew for each case, since the call under test changes the file.
        SaveBytes("a.dump", "dump\n", 5);
        ASSERT_TRUE(AppendCrashDescription("a.dump", c.description));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(LoadBytes("a.dump", bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expected) << c.description;
    }
    // A description is not accepted for a dump that does not exist.
    EXPECT_FALSE(AppendCrashDescription("missing.dump", "text"));
}

}  // namespace
