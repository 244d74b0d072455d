// The same five small programs in the script language, run by mcrun, and in Lua, run by the
// Debian lua5.4; prints each time, each ratio and the geometric mean of the ratios last.
//
// Fairness: both sides are whole processes started the same way, each timed by the processor
// time (user and system) the child used from start to exit, so other load on the machine
// counts on neither side. Each side's start-up cost, the time of a program that only prints,
// measured the same way, is taken off its times: mcrun loads the game's libraries and the
// natives' dialog toolkit, Lua almost nothing, and the figures compare running the programs.
// Every run is made nine times and the best time counts, which keeps out most other load.
// Both sides print the program's result, which must be the one expected, so neither can skip
// the work.
#include "platform/process.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int Repetitions = 9;

struct TProgram {
    const char* Name;
    const char* Script;  // defines main(), which prints the result
    const char* Lua;     // a chunk that prints the result
    const char* Result;  // what both print
};

const TProgram programs[] = {
    {"fib(27)",
     "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
     "function main() { Print(fib(27)); }",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
     "print(fib(27))",
     "196418"},
    {"arithmetic loop",
     "function main() { var s = 0; var i; for (i = 0; i < 10000000; i++) { s = (s + i * 3) % 1000; } Print(s); }",
     "local s = 0\nfor i = 0, 9999999 do s = (s + i * 3) % 1000 end\nprint(s)", "0"},
    {"string building",
     "function main() { var s = \"\"; var i; for (i = 0; i < 100000; i++) { s = s + \"x\"; } Print(Right(s, 5)); }",
     "local s = ''\nfor i = 0, 99999 do s = s .. 'x' end\nprint(s:sub(-5))", "xxxxx"},
    // Script ints are 32 bits wide, so the Lua side wraps its sum the same way.
    {"list appends",
     "function main() { var l = CreateList(); var i; for (i = 0; i < 1000000; i++) { ListAddLast(l, i); }\n"
     "var t = 0; for (var e; eachin l; var n) { t = t + e; } Print(t); }",
     "local l = {}\nfor i = 0, 999999 do l[#l + 1] = i end\nlocal t = 0\nfor _, e in ipairs(l) do t = t + e end\n"
     "print(((t + 0x80000000) & 0xFFFFFFFF) - 0x80000000)",
     "1783293664"},
    {"native calls", "function main() { var i; for (i = 0; i < 1000000; i++) { Abs(0); } Print(i); }",
     "local abs = math.abs\nfor i = 0, 999999 do abs(0) end\nprint(1000000)", "1000000"},
};

double ChildrenSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The processor time of one run of the command, or NaN when it failed or printed another
// last line than expected.
double RunSeconds(const std::vector<std::string>& command, const std::string& expected)
{
    const double before = ChildrenSeconds();
    auto child = TProcess::Create(command);
    if (!child) return NAN;
    std::string line;
    std::string last;
    while (child->ReadOutputLine(line)) last = line;
    const int status = child->Wait();
    const double seconds = ChildrenSeconds() - before;
    if (!last.empty() && last.back() == '\r') last.pop_back();
    if (status != 0 || last != expected) {
        std::printf("  %s printed \"%s\" (exit %d), expected \"%s\"\n", command[0].c_str(), last.c_str(), status,
                    expected.c_str());
        return NAN;
    }
    return seconds;
}

double BestSeconds(const std::vector<std::string>& command, const std::string& expected)
{
    double best = NAN;
    for (int i = 0; i < Repetitions; ++i) {
        const double seconds = RunSeconds(command, expected);
        if (std::isnan(seconds)) return NAN;
        if (std::isnan(best) || seconds < best) best = seconds;
    }
    return best;
}

}  // namespace

int main()
{
    const auto folder = std::filesystem::temp_directory_path() / ("drovask_script_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string header = (folder / "header.mc").string();
    std::ofstream(header) << "";

    std::ofstream(folder / "start.mc") << "function main() { Print(1); }\n";
    const std::vector<std::string> mcrun = {DROVASK_MCRUN, "-header", header, "-invoke", "main"};
    auto withFile = [](std::vector<std::string> command, const std::string& file) {
        command.push_back(file);
        return command;
    };
    const double scriptStart = BestSeconds(withFile(mcrun, (folder / "start.mc").string()), "Script: 1");
    const double luaStart = BestSeconds({"lua5.4", "-e", "print(1)"}, "1");
    std::printf("%-16s script %.3f s  lua %.3f s  (taken off the times below)\n", "start-up", scriptStart, luaStart);

    double logSum = 0.0;
    int measured = 0;
    for (const TProgram& program : programs) {
        const std::string source = (folder / "program.mc").string();
        std::ofstream(source) << program.Script << "\n";
        const double script = BestSeconds(withFile(mcrun, source), std::string("Script: ") + program.Result) - scriptStart;
        const double lua = BestSeconds({"lua5.4", "-e", program.Lua}, program.Result) - luaStart;
        const double ratio = script / lua;
        std::printf("%-16s script %.3f s  lua %.3f s  ratio %.3f\n", program.Name, script, lua, ratio);
        std::fflush(stdout);
        if (std::isfinite(ratio) && ratio > 0) {
            logSum += std::log(ratio);
            ++measured;
        }
    }
    std::filesystem::remove_all(folder);
    if (measured == 0) std::printf("script/lua ratio: unknown (is lua5.4 installed?)\n");
    else std::printf("script/lua ratio: %.3f\n", std::exp(logSum / measured));
    return 0;
}
