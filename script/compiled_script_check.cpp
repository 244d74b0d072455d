/*
 * Verifies a script's symbols and instructions and returns the first problem as text. The symbol
 * pass comes first: it checks frames, slots and labels and cuts the instruction array into one run
 * per declared function. The code pass then walks those runs and checks each operand against its
 * opcode's shape, the owning function's frame and the run's bounds. It relies on what the symbol
 * pass has established, so the two cannot be swapped.
 */
#include "script/compiled_script.h"

namespace {

std::string SymbolProblem(std::size_t index, const std::string& what)
{
    return "symbol " + std::to_string(index) + " " + what;
}

// One declared function's code: a contiguous run of instructions.
struct TCodeRun {
    const TFunctionSymbol* Function;
    int32_t Begin;
    int32_t End;
};

bool IsFlag(int32_t value) { return value == 0 || value == 1; }

// Fills runs in symbol order. Both arrays must be non-empty on entry, which CheckCompiledScript
// sees to.
std::string CheckSymbols(const TCompiledScript& script, std::vector<TCodeRun>& runs)
{
    const auto& symbols = script._symbols;
    const auto symbolCount = static_cast<int64_t>(symbols.size());
    const auto instructionCount = static_cast<int32_t>(script._instructions.size());

    const TSymbol& first = *symbols[0];
    // The kind is tested first because the casts after it are valid only for a function symbol.
    // Entry point 0 makes the first run start at the first instruction, so no code lies ahead of
    // all runs.
    if (first.Kind() != TSymbolKind::Function || first.Scope || first.Identifier != "$_GLOBAL" ||
        static_cast<const TFunctionSymbol&>(first).IsDeclared != 1 ||
        static_cast<const TFunctionSymbol&>(first).EntryPoint != 0) {
        return "its first symbol is not the global scope";
    }
    const int32_t globalCount = static_cast<const TFunctionSymbol&>(first).LocalDataSize;

    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const TSymbol& symbol = *symbols[i];
        // Only the global scope may stand alone; all other symbols need a function as their
        // parent.
        if (i > 0 && (!symbol.Scope || symbol.Scope->Kind() != TSymbolKind::Function))
            return SymbolProblem(i, "does not lie inside a function");
        switch (symbol.Kind()) {
        case TSymbolKind::Function: {
            const auto& function = static_cast<const TFunctionSymbol&>(symbol);
            // Every local has a symbol of its own, so no frame is larger than the table.
            if (function.LocalDataSize < 0 || function.LocalDataSize > symbolCount || function.ParameterCount < 0 ||
                !IsFlag(function.IsDeclared) || function.EntryPoint < 0 || function.EntryPoint > instructionCount)
                return SymbolProblem(i, "has a bad frame or entry point");
            // A function that is not declared has no code of its own, so it gets no run and its
            // entry point need only be in range.
            if (!function.IsDeclared) break;
            // Entry points must strictly rise in symbol order. This keeps the runs apart and gives
            // each at least one instruction.
            if (!runs.empty() && function.EntryPoint <= runs.back().Begin)
                return SymbolProblem(i, "starts before the function ahead of it");
            if (function.EntryPoint >= instructionCount) return SymbolProblem(i, "has no code");
            // A run is opened up to the end of the code and shortened when the next one starts:
            // entries 0, 40 and 90 in 120 instructions give 0 to 40, 40 to 90 and 90 to 120, each
            // end exclusive.
            if (!runs.empty()) runs.back().End = function.EntryPoint;
            runs.push_back({&function, function.EntryPoint, instructionCount});
            break;
        }
        case TSymbolKind::Variable: {
            const auto& variable = static_cast<const TVariableSymbol&>(symbol);
            // Globals count up from 0 and must fit the global scope's data size. Other variables
            // only have their sign checked here; the operands that use them are measured against
            // the frame in StackIndexFits.
            const bool slotFits = variable.VariableType == TVariableType::Global
                                      ? variable.StackIndex >= 0 && variable.StackIndex < globalCount
                                      : variable.StackIndex <= 0;
            const auto type = static_cast<int32_t>(variable.VariableType);
            if (type < 0 || type > 2 || !slotFits || !IsFlag(variable.IsConstant) || !IsFlag(variable.IsInternal) ||
                !IsFlag(variable.IsSync))
                return SymbolProblem(i, "is a variable with a bad type, slot or flag");
            break;
        }
        case TSymbolKind::String: break;
        case TSymbolKind::JumpTarget: {
            const int32_t target = static_cast<const TJumpTargetSymbol&>(symbol).InstructionIndex;
            // A label may stand just behind the last instruction. A jump operand may not lead
            // there, as CheckOperand wants it strictly before its run's end.
            if (target < 0 || target > instructionCount) return SymbolProblem(i, "is a label outside the code");
            break;
        }
        }
    }
    return "";
}

// Compiled code reaches the globals, its own locals (-2 down to -(L+1)) and its arguments
// (-(L+3) down to -(L+2+P)); -1 is the frame marker and -(L+2) the return address.
bool StackIndexFits(int32_t index, const TFunctionSymbol& function, int32_t globalCount)
{
    if (index >= 0) return index < globalCount;
    const int64_t locals = function.LocalDataSize;
    // Widened before negating, because the lowest int32_t has no positive counterpart. With L = 2
    // and P = 1, the indices -2 and -3 are locals, -4 is refused as the return address, and -5 is
    // the argument.
    const int64_t below = -static_cast<int64_t>(index);
    return (below >= 2 && below <= locals + 1) || (below >= locals + 3 && below <= locals + 2 + function.ParameterCount);
}

TDataType KindOfShape(TOperandShape shape)
{
    switch (shape) {
    case TOperandShape::Register: return TDataType::Register;
    case TOperandShape::Variable: return TDataType::StackIndex;
    case TOperandShape::Symbol: return TDataType::Symbol;
    case TOperandShape::Jump: return TDataType::InstructionIndex;
    case TOperandShape::Float: return TDataType::Float;
    case TOperandShape::Integer: return TDataType::Int;
    case TOperandShape::Unused: break;
    }
    // Reached for Unused only to give a result; CheckCode does not compare the kind of an unused
    // slot.
    return TDataType::Null;
}

// Null when the operand is sound, else what is wrong with it.
const char* CheckOperand(const TCompiledScript& script, const TCodeRun& run, const TRuntimeValue& operand,
                         int32_t globalCount)
{
    // Goes by the operand's own type, not by the shape its opcode expects, so it also covers
    // values sitting in unused slots.
    switch (operand.DataType) {
    case TDataType::Register:
        if (operand.Register < 0 || operand.Register >= RegisterCount) return "names no register";
        break;
    case TDataType::StackIndex:
        if (!StackIndexFits(operand.StackIndex, *run.Function, globalCount)) return "reaches outside its frame";
        break;
    case TDataType::Symbol:
        // The index and the pointer must name the same symbol; the range test comes first so that
        // the lookup stays inside the table.
        if (operand.SymbolIndex < 0 || operand.SymbolIndex >= static_cast<int32_t>(script._symbols.size()) ||
            script._symbols[operand.SymbolIndex].get() != operand.Symbol)
            return "names no symbol";
        break;
    case TDataType::InstructionIndex:
        // The end is exclusive: a jump to run.End would enter the next function or leave the code.
        if (operand.InstructionIndex < run.Begin || operand.InstructionIndex >= run.End)
            return "jumps outside its function";
        break;
    default: break;
    }
    return nullptr;
}

std::string CheckCode(const TCompiledScript& script, const std::vector<TCodeRun>& runs)
{
    const int32_t globalCount = static_cast<const TFunctionSymbol&>(*script._symbols[0]).LocalDataSize;
    for (const TCodeRun& run : runs) {
        // Ending in RETURN keeps execution inside the function: nothing falls into the next one.
        if (script._instructions[run.End - 1].OpCode != TOpCode::RETURN)
            return "the code of " + run.Function->Identifier + " does not end with RETURN";
        for (int32_t i = run.Begin; i < run.End; ++i) {
            const TInstruction& instruction = script._instructions[i];
            const auto opcode = static_cast<int32_t>(instruction.OpCode);
            // Must come before OperandShapes and OpCodeToString, which are handed only opcodes in
            // the known range.
            if (opcode < 0 || opcode > HighestOpCode)
                return "instruction " + std::to_string(i) + " has the unknown opcode " + std::to_string(opcode);
            const auto shapes = OperandShapes(opcode);
            for (int slot = 0; slot < OperandSlotCount; ++slot) {
                const TRuntimeValue& operand = instruction.Operands[slot];
                const char* problem = nullptr;
                // The kind is compared first. Only when it fits does CheckOperand look at the
                // value, and only a value that passes has its Symbol followed for CALL, so that
                // pointer is known to be in the table by then.
                if (shapes[slot] != TOperandShape::Unused && operand.DataType != KindOfShape(shapes[slot]))
                    problem = "is of the wrong kind";
                else if (!(problem = CheckOperand(script, run, operand, globalCount)) &&
                         shapes[slot] == TOperandShape::Symbol && instruction.OpCode == TOpCode::CALL &&
                         operand.Symbol->Kind() != TSymbolKind::Function)
                    problem = "calls no function";
                if (problem) {
                    return "instruction " + std::to_string(i) + " (" + OpCodeToString(opcode) + ") operand " +
                           std::to_string(slot) + " " + problem;
                }
            }
        }
    }
    return "";
}

}  // namespace

std::string CheckCompiledScript(const TCompiledScript& script)
{
    if (script._instructions.empty() || script._symbols.empty()) return "it holds no code";
    std::vector<TCodeRun> runs;
    // Stops at the first problem, as CheckCode would otherwise index with runs that were never
    // completed.
    if (auto problem = CheckSymbols(script, runs); !problem.empty()) return problem;
    return CheckCode(script, runs);
}
