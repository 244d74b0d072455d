// Compile entry points: precompiled files, the common header, the two passes and the
// error state that GetError reports.
#include "script/compiler.h"
#include "script/compiler_parser.h"
#include "script/lexer.h"

#include "engine/core/engine_services.h"
#include "engine/log.h"
#include "engine/pak_file_api.h"
#include "engine/program_globals.h"
#include "platform/stream.h"
#include "platform/text.h"

#include <unordered_map>

// Turns script text into a flat list of symbols and instructions, or records why it could not. A
// precompiled file is tried first where allowed; otherwise header and script are joined, lexed,
// parsed once for declarations and once for code, then flattened and numbered in that order.
// Failures end in a null result and one process-wide error record. Loading a precompiled file
// leaves that record untouched, so the null result, not the error text, tells whether a compile
// failed.
std::string TCompiler::CommonHeaderUrl = "pak::Bin\\Config\\Scripts\\header.mc";

namespace {

// The last failure; kept until the next one.
struct TCompileErrorState {
    std::string Text;
    std::string File;
    int32_t Line = 0;
    int32_t Offset = 0;
    // The source line and caret line shown under the message.
    std::string LineLiteral;
};

TCompileErrorState& LastError()
{
    static TCompileErrorState state;
    return state;
}

void RecordError(const std::string& text, const std::string& file, int32_t line, int32_t offset,
                 const std::string& lineLiteral)
{
    LastError() = TCompileErrorState{text, file, line, offset, lineLiteral};
}

// Symbol operands carry the symbol while compiling; the script keeps only positions.
void NumberSymbolOperands(TCompiledScript& script)
{
    std::unordered_map<const TSymbol*, int32_t> positions;
    for (std::size_t i = 0; i < script._symbols.size(); ++i) {
        positions.emplace(script._symbols[i].get(), static_cast<int32_t>(i));
    }
    for (TInstruction& instruction : script._instructions) {
        for (TRuntimeValue& operand : instruction.Operands) {
            // A symbol operand must refer to a symbol in the flattened tree; at() throws
            // std::out_of_range for any other.
            if (operand.DataType == TDataType::Symbol) operand.SymbolIndex = positions.at(operand.Symbol);
        }
    }
}

}  // namespace

std::shared_ptr<TCompiledScript> TCompiler::Compile(const std::string& url)
{
    const std::string compiledUrl = url + ".c";
    if (!url.empty() && !DeveloperMode && FileExists(compiledUrl)) {
        auto script = std::make_shared<TCompiledScript>();
        // A failed load is not recorded as an error; control goes on to the source text.
        if (script->Load(compiledUrl)) {
            Log("Using precompiled script file: " + compiledUrl, 3);
            return script;
        }
    }
    std::string text;
    if (!LoadText(url, text)) {
        // Reported like any compile error, so that a host's log says why the script is missing.
        RecordError("Cannot read the script file \"" + url + "\".", url, 0, 0, "");
        return nullptr;
    }
    return InternalCompile(text, url);
}

std::shared_ptr<TCompiledScript> TCompiler::CompileString(const std::string& text)
{
    return InternalCompile(text, "Compiled String");
}

std::shared_ptr<TCompiledScript> TCompiler::InternalCompile(const std::string& text, const std::string& file)
{
    if (Trim(text).empty()) return nullptr;

    std::vector<uint8_t> header;
    if (!LoadBytes(CommonHeaderUrl, header)) {
        RecordError("Cannot read the common script header \"" + CommonHeaderUrl + "\".", CommonHeaderUrl, 0, 0, "");
        return nullptr;
    }
    const std::string source = BytesToText(std::string_view(reinterpret_cast<const char*>(header.data()), header.size())) +
                               "\n\n" + text;

    auto& network = EngineServices().Network;
    TLexer lexer;
    auto tokens = lexer.Analyse(source);
    if (!tokens) {
        // The lexer still stands on the failing character: show that line, not an older one.
        RecordError(lexer.Error, file, lexer.ErrorLine, lexer.ErrorOffset, lexer.GetLineLiteral());
        return nullptr;
    }
    for (TToken& token : *tokens) token.File = file;
    // Clears the previous failure once lexing has succeeded. An error without a token then reports
    // an empty file and position 0,0 instead of an older place.
    RecordError("", "", 0, 0, "");

    auto globalScope = TFunctionSymbol::Create(nullptr, "$_GLOBAL", 0, 0, 1, 0);
    TScriptParser parser(*tokens, *globalScope);
    try {
        CallService(network.ServiceDuringLongStep);
        parser.RunPass(1);
        CallService(network.ServiceDuringLongStep);
        parser.RunPass(2);
    } catch (const TCompileError& error) {
        TCompileErrorState& last = LastError();
        last.Text = error.what();
        if (error.HasToken) {
            last.Line = error.Line;
            last.Offset = error.Offset;
            last.File = error.File;
        }
        last.LineLiteral = error.LineLiteral;
        return nullptr;
    }
    // Has to follow pass 2, so that it ends the complete global code, and precede CompileSymbols,
    // which copies the instructions out.
    parser.EmitGlobalReturn();

    CallService(network.ServiceDuringLongStep);
    auto script = std::make_shared<TCompiledScript>();
    CompileSymbols(globalScope, script->_symbols, script->_instructions);
    // Runs after flattening because the positions it writes are indexes into the finished symbol
    // list.
    NumberSymbolOperands(*script);
    return script;
}

// Labels count from the start of their function, so each jump gets the function's entry point
// added: if the global code takes 10 instructions, the first function enters at 10 and its label 4
// becomes 14. The entry point is read before the function's code is appended. Jumps are changed in
// the copies, and the symbols keep their relative positions.
void TCompiler::CompileSymbols(const std::shared_ptr<TSymbol>& symbol, std::vector<std::shared_ptr<TSymbol>>& symbols,
                               std::vector<TInstruction>& instructions)
{
    symbols.push_back(symbol);
    int32_t entryPoint = 0;
    if (symbol->Kind() == TSymbolKind::Function) {
        entryPoint = static_cast<int32_t>(instructions.size());
        static_cast<TFunctionSymbol&>(*symbol).EntryPoint = entryPoint;
    }
    for (const TInstruction& instruction : symbol->Instructions) {
        TInstruction& placed = instructions.emplace_back(instruction);
        for (TRuntimeValue& operand : placed.Operands) {
            if (operand.DataType == TDataType::InstructionIndex && operand.JumpTargetSymbol) {
                operand.InstructionIndex = entryPoint + operand.JumpTargetSymbol->InstructionIndex;
            }
        }
    }
    for (const auto& child : symbol->Children) CompileSymbols(child, symbols, instructions);
}

// Before any failure, and after a successful compile from source, this gives "(0,0) - " and two
// line feeds, not an empty string.
std::string TCompiler::GetError()
{
    const TCompileErrorState& last = LastError();
    return last.File + "(" + std::to_string(last.Line) + "," + std::to_string(last.Offset) + ") - " + last.Text +
           "\n\n" + last.LineLiteral;
}
