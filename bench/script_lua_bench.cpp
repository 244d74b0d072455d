// The same five small programs in the script language and in Lua (the Debian lua5.4), timed
// in one run; prints each time, each ratio and the geometric mean of the ratios last.
#include "platform/process.h"
#include "script/compiler.h"
#include "script/script_list.h"
#include "script/script_process.h"
#include "script/script_thread.h"
#include "script/virtual_machine.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct TProgram {
    const char* Name;
    const char* Script;  // defines main()
    const char* Lua;     // a chunk to time
};

const TProgram programs[] = {
    {"fib(27)", "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\nfunction main() { return fib(27); }",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\nlocal r = fib(27)"},
    {"arithmetic loop", "function main() { var s = 0; var i; for (i = 0; i < 10000000; i++) { s = (s + i * 3) % 1000; } return s; }",
     "local s = 0\nfor i = 0, 9999999 do s = (s + i * 3) % 1000 end"},
    {"string building", "function main() { var s = \"\"; var i; for (i = 0; i < 100000; i++) { s = s + \"x\"; } return s; }",
     "local s = ''\nfor i = 0, 99999 do s = s .. 'x' end"},
    {"list appends", "function main() { var l = CreateList(); var i; for (i = 0; i < 1000000; i++) { ListAddLast(l, i); }\n"
                     "var t = 0; for (var e; eachin l; var n) { t = t + e; } return t; }",
     "local l = {}\nfor i = 0, 999999 do l[#l + 1] = i end\nlocal t = 0\nfor _, e in ipairs(l) do t = t + e end"},
    {"native calls", "function main() { var i; for (i = 0; i < 1000000; i++) { Nop(); } return 0; }",
     "local nop = math.abs\nfor i = 0, 999999 do nop(0) end"},
};

double ScriptSeconds(const TProgram& program)
{
    auto script = TCompiler::CompileString(program.Script);
    if (!script) {
        std::printf("%s\n", TCompiler::GetError().c_str());
        return NAN;
    }
    auto process = TVirtualMachine::CreateProcess(script);
    auto thread = process->CreateThread();
    const auto start = std::chrono::steady_clock::now();
    thread->Invoke("main", 0);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    TVirtualMachine::DestroyProcess(process.get());
    return elapsed.count();
}

double LuaSeconds(const TProgram& program)
{
    const std::string chunk = std::string("local t0 = os.clock()\n") + program.Lua + "\nprint(os.clock() - t0)";
    auto lua = TProcess::Create({"lua5.4", "-e", chunk});
    std::string line;
    if (!lua || !lua->ReadOutputLine(line)) return NAN;
    lua->Wait();
    return std::atof(line.c_str());
}

}  // namespace

int main()
{
    const auto header = std::filesystem::temp_directory_path() / "drovask_bench_header.mc";
    std::ofstream(header) << "";
    TCompiler::CommonHeaderUrl = header.string();
    TVirtualMachine::RegisterFunction("CreateList", [](TScriptThread& thread) {
        thread.CheckParameterCount(0);
        thread.SetReturnValueObject(std::make_shared<TScriptList>());
    });
    TVirtualMachine::RegisterFunction("ListAddLast", [](TScriptThread& thread) {
        thread.CheckParameterCount(2);
        auto list = std::dynamic_pointer_cast<TScriptList>(thread.GetParameterObject(0));
        if (!list) thread.ThrowNullParameterError(0);
        list->Values.push_back(thread.GetParameter(1));
    });
    TVirtualMachine::RegisterFunction("Nop", [](TScriptThread& thread) { thread.CheckParameterCount(0); });

    double logSum = 0.0;
    int measured = 0;
    for (const TProgram& program : programs) {
        const double script = ScriptSeconds(program);
        const double lua = LuaSeconds(program);
        const double ratio = script / lua;
        std::printf("%-16s script %.3f s  lua %.3f s  ratio %.2f\n", program.Name, script, lua, ratio);
        if (std::isfinite(ratio) && ratio > 0) {
            logSum += std::log(ratio);
            ++measured;
        }
    }
    std::filesystem::remove(header);
    if (measured == 0) std::printf("script/lua ratio: unknown (is lua5.4 installed?)\n");
    else std::printf("script/lua ratio: %.2f\n", std::exp(logSum / measured));
    return 0;
}
