// The same small programs in the script language, run by mcrun, and in Lua, run by the Debian
// lua5.4; prints each time and each ratio, and last the worst ratio of all.
//
// Fairness: each program is written as a fluent programmer of its language would write it (Lua
// builds text with table.concat, reads list fields by index and length, calls a function by
// its name through the globals table). Both sides are whole processes started the same way,
// each timed by the processor time (user and system) the child used from start to exit, so
// other load on the machine counts on neither side. Each side's start-up cost, the time of a
// program that only prints, measured the same way, is taken off its times: mcrun loads the
// game's libraries and the natives' dialog toolkit, Lua almost nothing, and the figures compare
// running the programs. Script ints are 32 bits wide, so where a sum outgrows them the Lua side
// wraps it the same way. Both sides print the program's result, which must be the one
// expected, so neither can skip the work.
//
// Steadiness: every program does enough work to take Lua at least about 0.3 s, so the clock's
// granularity, the start-up's spread and short bursts of other load are small beside it. The
// runs go in rounds: each round runs every program once on each side, the two sides one after
// the other, so a pair meets the same conditions however the machine's load drifts over the
// whole run. A program's ratio is the median of its rounds' ratios, each of a pair run side by
// side, and its times are each side's best over all rounds. The start-up program runs just
// before every run, so it meets the same load, and its best over all those runs is taken off:
// a program's time, which holds a start-up too, can then not fall below it by load alone.
#include "platform/process.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int Rounds = 7;

struct TProgram {
    const char* Name;
    const char* Script;  // defines main(), which prints the result
    const char* Lua;     // a chunk that prints the result
    const char* Result;  // what both print
};

const TProgram programs[] = {
    {"fib(35)",
     "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
     "function main() { Print(fib(35)); }",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
     "print(fib(35))",
     "9227465"},
    {"arithmetic loop",
     "function main() { var s = 0; var i; for (i = 0; i < 50000000; i++) { s = (s + i * 3) % 1000; } Print(s); }",
     "local s = 0\nfor i = 0, 49999999 do s = (s + i * 3) % 1000 end\nprint(s)", "0"},
    // Script text grows in place; Lua collects the pieces and joins them once.
    {"string building",
     "function main() { var s = \"\"; var i; for (i = 0; i < 3000000; i++) { s = s + \"x\"; } Print(Right(s, 5)); }",
     "local parts = {}\nfor i = 1, 3000000 do parts[i] = 'x' end\nlocal s = table.concat(parts)\n"
     "print(s:sub(-5))",
     "xxxxx"},
    {"list appends",
     "function main() { var l = CreateList(); var i; for (i = 0; i < 3000000; i++) { ListAddLast(l, i); }\n"
     "var t = 0; for (var e; eachin l; var n) { t = t + e; } Print(t); }",
     "local l = {}\nfor i = 0, 2999999 do l[#l + 1] = i end\nlocal t = 0\nfor _, e in ipairs(l) do t = t + e end\n"
     "print(((t + 0x80000000) & 0xFFFFFFFF) - 0x80000000)",
     "-1127226208"},
    {"native calls", "function main() { var i; for (i = 0; i < 30000000; i++) { Abs(0); } Print(i); }",
     "local abs = math.abs\nfor i = 0, 29999999 do abs(0) end\nprint(30000000)", "30000000"},
    {"arguments and locals",
     "function Mix(a, b, c, d) { var x = a * 2; var y = b + c; var z = x - y + d; if (z < 0) z = -z;\n"
     "return z % 1000; }\n"
     "function main() { var t = 0; var i; for (i = 0; i < 15000000; i++) { t = Mix(i, t, i % 7, 11); } Print(t); }",
     "local function mix(a, b, c, d)\n  local x = a * 2\n  local y = b + c\n  local z = x - y + d\n"
     "  if z < 0 then z = -z end\n  return z % 1000\nend\n"
     "local t = 0\nfor i = 0, 14999999 do t = mix(i, t, i % 7, 11) end\nprint(t)",
     "3"},
    {"list walks",
     "function main() { var l = CreateList(); var i; for (i = 0; i < 1000; i++) { ListAddLast(l, i); }\n"
     "var t = 0; var k; for (k = 0; k < 20000; k++) { for (var e; eachin l; var n) { t = t + e; } } Print(t); }",
     "local l = {}\nfor i = 0, 999 do l[#l + 1] = i end\n"
     "local t = 0\nfor k = 1, 20000 do for _, e in ipairs(l) do t = t + e end end\n"
     "print(((t + 0x80000000) & 0xFFFFFFFF) - 0x80000000)",
     "1400065408"},
    {"text comparison",
     "function main() { var s = \"the quick brown fox jumps over the lazy dog\"; var n = 0; var i;\n"
     "for (i = 0; i < 3000000; i++) { var w = Mid(s, i % 40 + 1, 3); if (w == \"fox\") n++;\n"
     "if (Instr(s, w, 1) > 0) n++; if (w < \"m\") n++; } Print(n); }",
     "local s = 'the quick brown fox jumps over the lazy dog'\nlocal n = 0\n"
     "for i = 0, 2999999 do\n  local k = i % 40 + 1\n  local w = s:sub(k, k + 2)\n"
     "  if w == 'fox' then n = n + 1 end\n  if s:find(w, 1, true) then n = n + 1 end\n"
     "  if w < 'm' then n = n + 1 end\nend\nprint(n)",
     "4650000"},
    // The script's timeouts reach Tick through the thread's Invoke by name, a batch at the
    // next deadline check; Lua calls the queued names through its globals.
    {"calls by name",
     "var count = 0;\nfunction Tick() { count++; }\n"
     "function main() { var b; var j; for (b = 0; b < 8000; b++) {\n"
     "for (j = 0; j < 1000; j++) { Timeout(0, \"Tick\"); }\n"
     "while (count < (b + 1) * 1000) { } } Print(count); }",
     "count = 0\nfunction Tick() count = count + 1 end\nlocal pending = {}\nfor b = 1, 8000 do\n"
     "  for j = 1, 1000 do pending[#pending + 1] = 'Tick' end\n"
     "  for j = #pending, 1, -1 do _G[pending[j]]() pending[j] = nil end\nend\nprint(count)",
     "8000000"},
    {"object fields",
     "function main() { var l = CreateList(); var i; for (i = 0; i < 100; i++) { ListAddLast(l, i); }\n"
     "var t = 0; for (i = 0; i < 30000000; i++) { t = t + ListAtIndex(l, i % 100) + CountList(l); } Print(t); }",
     "local l = {}\nfor i = 0, 99 do l[#l + 1] = i end\n"
     "local t = 0\nfor i = 0, 29999999 do t = t + l[i % 100 + 1] + #l end\n"
     "print(((t + 0x80000000) & 0xFFFFFFFF) - 0x80000000)",
     "190032704"},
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

// The processor time of one run of the command, run just after the start-up program, whose
// best of all runs so far is kept in startBest; NaN when either failed.
double TimedAfterStart(const std::vector<std::string>& command, const std::string& expected,
                       const std::vector<std::string>& start, const std::string& startExpected, double& startBest)
{
    const double startSeconds = RunSeconds(start, startExpected);
    const double seconds = RunSeconds(command, expected);
    if (std::isnan(seconds) || std::isnan(startSeconds)) return NAN;
    if (std::isnan(startBest) || startSeconds < startBest) startBest = startSeconds;
    return seconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? NAN : values[values.size() / 2];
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
    const std::vector<std::string> scriptStart = withFile(mcrun, (folder / "start.mc").string());
    const std::vector<std::string> luaStart = {"lua5.4", "-e", "print(1)"};
    double scriptStartBest = NAN;
    double luaStartBest = NAN;

    struct TTimes {
        std::vector<double> Script;  // a round's time each
        std::vector<double> Lua;
        bool Failed = false;
    };
    std::vector<TTimes> times(std::size(programs));
    for (int round = 0; round < Rounds; ++round) {
        for (size_t i = 0; i < times.size(); ++i) {
            const TProgram& program = programs[i];
            TTimes& runs = times[i];
            if (runs.Failed) continue;
            const std::string source = (folder / ("program" + std::to_string(i) + ".mc")).string();
            if (round == 0) std::ofstream(source) << program.Script << "\n";
            const std::string printed = std::string("Script: ") + program.Result;
            const double script =
                TimedAfterStart(withFile(mcrun, source), printed, scriptStart, "Script: 1", scriptStartBest);
            const double lua = TimedAfterStart({"lua5.4", "-e", program.Lua}, program.Result, luaStart, "1", luaStartBest);
            runs.Failed = std::isnan(script) || std::isnan(lua);
            runs.Script.push_back(script);
            runs.Lua.push_back(lua);
        }
    }
    std::printf("%-21s script %.3f s  lua %.3f s  (taken off the times below)\n", "start-up", scriptStartBest,
                luaStartBest);

    double worst = NAN;
    bool complete = true;
    for (size_t i = 0; i < times.size(); ++i) {
        const TTimes& runs = times[i];
        std::vector<double> ratios;
        for (size_t round = 0; round < runs.Script.size(); ++round)
            ratios.push_back((runs.Script[round] - scriptStartBest) / (runs.Lua[round] - luaStartBest));
        const double script = *std::min_element(runs.Script.begin(), runs.Script.end()) - scriptStartBest;
        const double lua = *std::min_element(runs.Lua.begin(), runs.Lua.end()) - luaStartBest;
        const double ratio = Median(ratios);
        std::printf("%-21s script %.3f s  lua %.3f s  ratio %.3f\n", programs[i].Name, script, lua, ratio);
        if (runs.Failed || !std::isfinite(ratio) || script <= 0 || lua <= 0) complete = false;
        else if (std::isnan(worst) || ratio > worst) worst = ratio;
    }
    std::filesystem::remove_all(folder);
    // A program that failed on either side, or took no longer than the start-up, leaves the
    // worst ratio unknown.
    if (!complete) std::printf("script/lua ratio: unknown (a program failed or did not outlast the start-up; is lua5.4 installed?)\n");
    else std::printf("script/lua ratio: %.3f\n", worst);
    return 0;
}
