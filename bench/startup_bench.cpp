// How long a player waits for a game started on a map: `drovask -map start` from a fresh home
// and the shipped configuration, as `./run.sh -map start` starts it once the local master
// answers, until the player is in the map ("Map successfully changed."); and `drovask -map
// nosuchmap` until the map is refused. Each run has a program folder and a home of its own,
// inside a network namespace of its own that holds only loopback (no STUN, chat or router
// there, as on a machine without them), on an X display of its own. Prints the start-up phases
// the game and its background server log, the time of each run and the median, the time to the
// game for -map start last.
//
//   startup_bench [GAME_DIR]    the built game folder to start (default: this build's; give
//                               build/release/game for the figures of what ./run.sh runs)
#include "platform/process.h"
#include "platform/stream.h"
#include "support/master_process.h"
#include "support/temp_dir.h"
#include "support/x_server.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const NAMESPACE_VARIABLE = "DROVASK_STARTUP_BENCH_NAMESPACE";
constexpr int RUNS = 3;
// A run that reaches neither end by then is reported as such.
constexpr int GIVE_UP_SECONDS = 180;

namespace fs = std::filesystem;

struct TRun {
    double Seconds = -1;  // to the end line; -1 when it never came
    std::vector<std::string> GamePhases, ServerPhases;
};

std::vector<std::string> PhaseLines(const std::string& text)
{
    std::vector<std::string> phases;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("Start-up", 0) == 0) phases.push_back(line);
    }
    return phases;
}

// A program folder of the run's own, as an installed game's: the program, its data and the
// shipped configuration; logs go there.
void MakeProgramFolder(const fs::path& game, const fs::path& folder)
{
    fs::create_directories(folder / "data");
    fs::create_directories(folder / "cfg");
    for (const char* file : {"drovask", "data/game.dat"}) {
        std::error_code linkFailed;
        fs::create_hard_link(game / file, folder / file, linkFailed);
        if (linkFailed) fs::copy_file(game / file, folder / file);
    }
    for (const char* file : {"cfg/drovask.ini", "cfg/console.cfg"})
        if (fs::exists(game / file)) fs::copy_file(game / file, folder / file);
}

std::string ServerLog(const fs::path& folder)
{
    if (!fs::exists(folder / "logs")) return "";
    for (const auto& entry : fs::directory_iterator(folder / "logs")) {
        const std::string text = LoadText(entry.path().string());
        if (text.find("Hosting server on port") != std::string::npos) return text;
    }
    return "";
}

// The ids of the processes whose parent is pid.
std::vector<int> ChildrenOf(int pid)
{
    std::vector<int> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string text = LoadText((entry.path() / "stat").string());
        const auto close = text.rfind(')');
        if (close == std::string::npos || close + 4 >= text.size()) continue;
        const int parent = std::atoi(text.c_str() + text.find(' ', close + 2) + 1);
        if (parent == pid) children.push_back(std::atoi(entry.path().filename().c_str()));
    }
    return children;
}

TRun RunOnce(const fs::path& game, const fs::path& folder, int masterPort, const std::string& map,
             const std::vector<std::string>& endLines)
{
    MakeProgramFolder(game, folder);
    fs::create_directories(folder / "home");
    setenv("HOME", (folder / "home").c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    TRun run;
    const auto start = std::chrono::steady_clock::now();
    auto process = TProcess::Create({(folder / "drovask").string(), "-map", map, "-log", "1", "-msthost", "127.0.0.1",
                                     "-mstport", std::to_string(masterPort)});
    if (!process) return run;
    std::string output;
    bool ended = false;
    while (!ended && process->Running() &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(GIVE_UP_SECONDS)) {
        output += process->ReadAvailableOutput();
        for (const auto& line : endLines) ended = ended || output.find(line) != std::string::npos;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (ended) run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The game ends as its window's close ends it, and its background server with it; a game
    // that a signal simply kills leaves its server, which leads a process group of its own.
    const std::vector<int> servers = ChildrenOf(process->Pid());
    kill(process->Pid(), SIGTERM);
    process->Wait();
    for (const int server : servers) kill(-server, SIGKILL);
    run.GamePhases = PhaseLines(output);
    run.ServerPhases = PhaseLines(ServerLog(folder));
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

void PrintPhases(const char* who, const std::vector<std::string>& phases)
{
    for (const auto& phase : phases) std::printf("    %s %s\n", who, phase.c_str());
}

// `end` says what each run waits for, `figure` names the median printed last.
void Measure(const fs::path& game, const fs::path& work, int masterPort, const std::string& map, const char* end,
             const char* figure, const std::vector<std::string>& endLines)
{
    std::vector<double> seconds;
    for (int i = 1; i <= RUNS; ++i) {
        const TRun run = RunOnce(game, work / (map + std::to_string(i)), masterPort, map, endLines);
        std::printf("drovask -map %s, run %d of %d:\n", map.c_str(), i, RUNS);
        PrintPhases("game:  ", run.GamePhases);
        PrintPhases("server:", run.ServerPhases);
        if (run.Seconds < 0) {
            std::printf("    never %s within %d s\n", end, GIVE_UP_SECONDS);
            continue;
        }
        std::printf("    %s after %.1f s\n", end, run.Seconds);
        seconds.push_back(run.Seconds);
    }
    std::string all;
    char number[32];
    for (double s : seconds) {
        std::snprintf(number, sizeof number, " %.1f", s);
        all += number;
    }
    std::printf("%s for -map %s: %.1f s (median of%s)\n\n", figure, map.c_str(), Median(seconds), all.c_str());
}

int RunInside(const fs::path& game)
{
    TPrivateXServer display;
    if (!display.Start("1024x768x24")) {
        std::fprintf(stderr, "no X server could be started (Xvfb)\n");
        return 1;
    }
    setenv("DISPLAY", display.Display().c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    TTempDir work;
    TMasterProcess master((work.Path() / "master.db").string(), (game / "drovask-master").string());
    if (!master.Started()) {
        std::fprintf(stderr, "the master server did not start\n");
        return 1;
    }
    std::printf("game folder: %s\n\n", game.c_str());
    // "Unable to find map" is what a game that only learns it from its server says.
    Measure(game, work.Path(), master.Port, "nosuchmap", "refused", "time to the refusal",
            {"Unable to load map", "Unable to find map", "could not find map"});
    Measure(game, work.Path(), master.Port, "start", "in the game", "time to the game", {"Map successfully changed."});
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const fs::path game = fs::absolute(argc > 1 ? argv[1] : DROVASK_GAME_DIR);
    if (std::getenv(NAMESPACE_VARIABLE)) return RunInside(game);
    setenv(NAMESPACE_VARIABLE, "1", 1);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    auto inner = TProcess::Create({"unshare", "-rn", "sh", "-c", "ip link set lo up && exec \"$0\" \"$1\"", self, game.string()});
    if (!inner) {
        std::fprintf(stderr, "unshare could not start: this benchmark runs only in a network namespace\n");
        return 1;
    }
    for (std::string line; inner->ReadOutputLine(line);) std::printf("%s\n", line.c_str());
    return inner->Wait();
}
