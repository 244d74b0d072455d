// Script sources through the lexer and compiler, as a map's or mod's script is compiled
// behind the common header. What compiles passes the checks a compiled file must pass, so
// the compile tool never writes a file the game would reject.
#include "fuzz_support.h"
#include "platform/stream.h"
#include "script/compiled_script.h"
#include "script/compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    RegisterGameClassesForFuzzing();
    EnterScratchFolder();
    TCompiler::CommonHeaderUrl = SourceFolder() + "/content/Bin/Config/Scripts/header.mc";
    const std::string url = ServeBytes("fuzz.mc", data, size);

    auto script = TCompiler::Compile(url);
    if (!script) {
        TCompiler::GetError();
        return 0;
    }
    FUZZ_CHECK(CheckCompiledScript(*script).empty());
    auto saved = std::make_shared<TBank>();
    TBankStream out(saved);
    if (script->Save(out)) {
        TBankStream in(saved);
        FUZZ_CHECK(TCompiledScript().Load(in, "fuzz.mc.c"));
    }
    return 0;
}
