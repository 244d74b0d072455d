#pragma once
// The script compiler's front door: a script file (or text) in, a compiled script out, or
// nothing and an error text that names the file, line and column with the offending line.
#include "script/compiled_script.h"

#include <memory>
#include <string>
#include <vector>

class TCompiler {
public:
    // Compiles the script at url ("pak::" paths included). A compiled file beside it (url +
    // ".c") is used instead unless DeveloperMode is on or that file does not load.
    static std::shared_ptr<TCompiledScript> Compile(const std::string& url);
    // Compiles text given directly; errors and instructions name the file "Compiled String".
    static std::shared_ptr<TCompiledScript> CompileString(const std::string& text);
    // The driver of both: the common header, two line feeds and text, lexed and parsed in two
    // passes, then flattened. Text that is only blanks gives nothing and keeps the last error.
    static std::shared_ptr<TCompiledScript> InternalCompile(const std::string& text, const std::string& file);
    // Appends symbol and everything below it in pre-order, and each function's code with its
    // jumps made absolute.
    static void CompileSymbols(const std::shared_ptr<TSymbol>& symbol, std::vector<std::shared_ptr<TSymbol>>& symbols,
                               std::vector<TInstruction>& instructions);
    // file(line,column) - message, two line feeds, the source line and a caret line.
    static std::string GetError();

    // The header every script is compiled behind; lines of errors count from its start.
    static std::string CommonHeaderUrl;
};
