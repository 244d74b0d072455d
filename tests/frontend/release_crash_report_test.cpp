// The crash report a player can send: the program as ./run.sh builds it (the release build, a
// copy the test build makes with the same configuration), hosting a game on an X display of the
// test's own and inside a network namespace of the test's own, is struck by SIGSEGV in the
// middle of the game. Its dump names the frames of the game's own code with the values of
// their parameters, which the debugger reads from the debug information the program carries.
#include "engine/crash/crash_dump_format.h"
#include "engine/crash/debugger_frames.h"
#include "support/windowed_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr const char* RELEASE_CRASH_NAMESPACE_VARIABLE = "DROVASK_RELEASE_CRASH_NAMESPACE";
constexpr int RELEASE_GAME_START_TIMEOUT = 180000;

// The parameters of one of the debugger's stack lines, as it prints them ("this=0x55d0",
// "milliseconds=milliseconds@entry=1", "word=...", "n=<optimized out>"), when the frame is a
// function of this program's own source; empty for any other frame.
std::vector<std::string> OwnFrameParameters(const std::string& line)
{
    const auto at = line.rfind(" at " DROVASK_SOURCE_DIR "/");
    if (at == std::string::npos || at == 0 || line[at - 1] != ')') return {};
    // The list is the last bracket before " at "; values may hold brackets and quoted text.
    std::size_t open = std::string::npos;
    for (std::size_t i = at - 1, depth = 0; i-- > 0;) {
        if (line[i] == ')') ++depth;
        if (line[i] == '(' && depth-- == 0) {
            open = i;
            break;
        }
    }
    if (open == std::string::npos) return {};
    std::vector<std::string> parameters{""};
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = open + 1; i < at - 1; ++i) {
        const char c = line[i];
        if (quoted && c == '\\') {
            parameters.back() += line.substr(i++, 2);
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == '(' || c == '<' || c == '{' || c == '[')) ++depth;
        if (!quoted && (c == ')' || c == '>' || c == '}' || c == ']')) --depth;
        if (!quoted && depth == 0 && c == ',' && line.compare(i, 2, ", ") == 0) {
            parameters.emplace_back();
            ++i;
            continue;
        }
        parameters.back() += c;
    }
    if (parameters.size() == 1 && parameters[0].empty()) return {};
    return parameters;
}

// What a process is doing and which processes it started, for a failure message.
std::string ProcessState(int pid)
{
    std::string state;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("State:", 0) == 0) state = line;
    for (int child : ChildrenOf(pid)) {
        std::ifstream commandLine("/proc/" + std::to_string(child) + "/cmdline");
        std::string words;
        std::getline(commandLine, words, '\0');
        state += "; child " + words;
    }
    return state;
}

// The address range of the program's own code in the process: its executable's mapping.
std::pair<uintptr_t, uintptr_t> OwnCode(int pid, const std::filesystem::path& executable)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    const std::string path = std::filesystem::canonical(executable).string();
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, file;
        fields >> range >> permissions >> offset >> device >> inode >> file;
        if (permissions.find('x') == std::string::npos || file != path) continue;
        const auto dash = range.find('-');
        return {std::stoull(range.substr(0, dash), nullptr, 16), std::stoull(range.substr(dash + 1), nullptr, 16)};
    }
    return {0, 0};
}

// Whether the thread, stopped, is in a system call or at an instruction of the program's own
// code: from there the debugger walks to the game's frames. Elsewhere it may be in code a
// graphics library generated at run time, which no debugger can walk out of.
bool StoppedWhereFramesCanBeWalked(int pid, int tid, std::pair<uintptr_t, uintptr_t> ownCode)
{
    const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid);
    for (int look = 0; look < 1000; ++look) {
        std::ifstream stat(task + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto state = text.find(") ");
        if (state != std::string::npos && (text[state + 2] == 'T' || text[state + 2] == 't')) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::ifstream call(task + "/syscall");
    std::vector<std::string> fields;
    for (std::string field; call >> field;) fields.push_back(field);
    if (fields.empty() || fields[0] == "running") return false;
    if (fields[0] != "-1") return true;
    const uintptr_t pc = std::stoull(fields.back(), nullptr, 16);
    return pc >= ownCode.first && pc < ownCode.second;
}

// Strikes the game's own thread with SIGSEGV where a fault in the game would: stopped at a
// moment its frames can be walked. The signal sent to the process could land on any thread,
// a graphics or sound library's among them, whose frames carry no debug information.
bool StrikeTheGamesThread(int pid, const std::filesystem::path& executable)
{
    const auto ownCode = OwnCode(pid, executable);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(REACTION_DEADLINE_MS);
    while (std::chrono::steady_clock::now() < deadline) {
        kill(pid, SIGSTOP);
        const bool struck = StoppedWhereFramesCanBeWalked(pid, pid, ownCode);
        if (struck) syscall(SYS_tgkill, pid, pid, SIGSEGV);
        kill(pid, SIGCONT);
        if (struck) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A value the debugger could read: not one the optimiser left out, nor an aggregate it elides.
bool ShowsAValue(const std::string& parameter)
{
    const auto equals = parameter.find('=');
    if (equals == std::string::npos) return false;
    const std::string value = parameter.substr(equals + 1);
    return value != "<optimized out>" && value != "...";
}

TEST(ReleaseCrashReport, ParameterValuesAreReadFromOwnFramesOnly)
{
    const std::string source = DROVASK_SOURCE_DIR;
    struct TLineCase {
        std::string line;
        std::vector<std::string> parameters;
        bool showsAValue;
    };
    const TLineCase cases[] = {
        {"#12 TGameState::DrawCompass (this=0x5610) at " + source + "/game/game_hud_overlays.cpp:136", {"this=0x5610"}, true},
        {"#9  Delay (milliseconds=milliseconds@entry=1) at " + source + "/platform/clock.cpp:54",
         {"milliseconds=milliseconds@entry=1"}, true},
        {"#23 (anonymous namespace)::RunMode (mode=\"game, engine\", hook=...) at " + source + "/engine/program_entry.cpp:39",
         {"mode=\"game, engine\"", "hook=..."}, true},
        {"#11 0x56 in std::function<bool (TEntity const&)>::operator()(TEntity const&) const (__args#0=..., "
         "this=0x56 <WorldServices()::services+136>) at " + source + "/game/a.cpp:5",
         {"__args#0=...", "this=0x56 <WorldServices()::services+136>"}, true},
        {"#19 TGameEngine::MainLoop (this=<optimized out>) at " + source + "/engine/core/main_loop.cpp:21",
         {"this=<optimized out>"}, false},
        {"#20 RunGameEngine () at " + source + "/engine/core/game_engine.cpp:76", {}, false},
        {"#7  0x7f in __GI___nanosleep (req=0x7ff, rem=0x7ff) at ../sysdeps/unix/sysv/linux/nanosleep.c:25", {}, false},
        {"#6  0x56 in TGameState::DrawCompass() ()", {}, false},
    };
    for (const auto& c : cases) {
        const auto parameters = OwnFrameParameters(c.line);
        EXPECT_EQ(parameters, c.parameters) << c.line;
        EXPECT_EQ(std::any_of(parameters.begin(), parameters.end(), ShowsAValue), c.showsAValue) << c.line;
    }
}

TEST(ReleaseCrashNamespace, ASignalInTheMiddleOfAGameWritesParameterValues)
{
    ExpectWindowedGameTestPasses(RELEASE_CRASH_NAMESPACE_VARIABLE, "ReleaseCrashInNamespace.*");
}

class ReleaseCrashInNamespace : public TWindowedGamesInNamespace {
protected:
    ReleaseCrashInNamespace() : TWindowedGamesInNamespace(RELEASE_CRASH_NAMESPACE_VARIABLE) {}
};

TEST_F(ReleaseCrashInNamespace, ASignalInTheMiddleOfAGameWritesParameterValues)
{
    ASSERT_FALSE(FindDebugger().empty()) << "gdb, which scripts/install-deps.sh installs";
    // The release program in a folder of its own; the game's data and configuration come from
    // the test build, whose are the same.
    const auto folder = temp_.Path() / "game";
    std::filesystem::create_directories(folder);
    std::error_code linkFailed;
    std::filesystem::create_hard_link(DROVASK_RELEASE_GAME_EXE, folder / "drovask", linkFailed);
    if (linkFailed) std::filesystem::copy_file(DROVASK_RELEASE_GAME_EXE, folder / "drovask");

    auto switches = LocalGameSwitches(master_->Port);
    switches.insert(switches.end(), {"-map", "start"});
    TWindowedGame game(folder, switches);
    ASSERT_TRUE(game.WaitForLine("Loading map 'pak::Bin\\Maps\\start.map'", RELEASE_GAME_START_TIMEOUT)) << "hosting the map";
    ASSERT_TRUE(game.WaitForLine("Created object TPlayer with UID", RELEASE_GAME_START_TIMEOUT)) << "playing it";
    // The background server it hosts on outlives it: it goes with the test.
    const int pid = game.Process->Pid();
    const std::vector<int> servers = ChildrenOf(pid);
    ASSERT_TRUE(StrikeTheGamesThread(pid, folder / "drovask")) << ProcessState(pid);
    const auto status = game.WaitForExit(DEBUGGER_TIME_LIMIT_MS + REACTION_DEADLINE_MS);
    for (int server : servers) kill(-server, SIGKILL);
    ASSERT_TRUE(status.has_value()) << "the crash ended the game; " << ProcessState(pid);
    EXPECT_EQ(*status, -1) << "by the signal";

    const auto dumps = ReadDir((folder / "crashes").string());
    ASSERT_EQ(dumps.size(), 1u);
    const std::string dump = LoadText((folder / "crashes" / dumps[0]).string());
    const auto section = dump.find("\nStack With Parameters:\n");
    ASSERT_NE(section, std::string::npos) << dump;
    std::vector<std::string> withValues;
    std::istringstream lines(dump.substr(section, dump.find(DUMP_SEPARATOR, section) - section));
    for (std::string line; std::getline(lines, line);) {
        const auto parameters = OwnFrameParameters(line);
        if (std::any_of(parameters.begin(), parameters.end(), ShowsAValue)) withValues.push_back(line);
    }
    EXPECT_FALSE(withValues.empty()) << dump;
}

}  // namespace
