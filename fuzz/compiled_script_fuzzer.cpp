// Compiled script files ("MCC") as a mod may ship them beside its sources: checked operand by
// operand when loaded; a file that passes saves and loads back, and runs without stepping
// outside what the checks promise. The clock runs fast so that endless script loops meet the
// machine's deadlines within a moment.
#include "fuzz_support.h"
#include "platform/clock.h"
#include "platform/stream.h"
#include "script/compiled_script.h"
#include "script/script_process.h"
#include "script/virtual_machine.h"

#include <exception>

namespace {

// Each reading of the clock moves it on this far.
constexpr int64_t kClockStepMs = 50;

void UseFastClock()
{
    static const bool set = [] {
        SetClockSource([] {
            static int64_t now = 0;
            return now += kClockStepMs;
        });
        return true;
    }();
    (void)set;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    RegisterGameClassesForFuzzing();
    EnterScratchFolder();
    UseFastClock();

    TMemoryStream input(data, static_cast<int64_t>(size));
    auto script = std::make_shared<TCompiledScript>();
    if (!script->Load(input, "fuzz.mc.c")) return 0;

    auto saved = std::make_shared<TBank>();
    TBankStream out(saved);
    if (script->Save(out)) {
        TBankStream in(saved);
        FUZZ_CHECK(TCompiledScript().Load(in, "resaved.mc.c"));
    }

    try {
        auto process = TVirtualMachine::CreateProcess(script);
        for (int slice = 0; slice < 4; ++slice) TVirtualMachine::Execute(10);
        TVirtualMachine::DestroyProcess(process.get());
    } catch (const std::exception&) {
        // Run-time errors of a script are the script's own business.
    }
    for (const auto& process : TVirtualMachine::Processes()) TVirtualMachine::DestroyProcess(process.get());
    return 0;
}
