/*
 * Translates a compiled script's instructions into steps whose operands are checked and whose
 * constants and call sites are prepared once, ahead of running. TDecoder makes one plain step per
 * instruction; DecodeInstructions then copies that list and, when fast paths are wanted, lays
 * blocks and quicker returns over the copy. Both lists keep the instruction positions, so an index
 * means the same in each. Steps point into CallSites, Constants and Blocks, and call sites point
 * to the script's symbols, so those elements must keep their addresses and the script must outlive
 * the result.
 */
#include "script/decoded_code.h"

#include <algorithm>
#include <climits>

namespace {

// The range check comes before the register number is narrowed to uint8_t in TDecoder::Plain.
bool IsRegister(const TRuntimeValue& operand)
{
    return operand.DataType == TDataType::Register && operand.Register >= 0 && operand.Register < RegisterCount;
}

// False when an operand cannot be run as its opcode reads it.
bool OperandFits(TOperandShape shape, const TRuntimeValue& operand, int32_t instructionCount)
{
    switch (shape) {
    case TOperandShape::Unused: return true;
    case TOperandShape::Register: return IsRegister(operand);
    // Any index passes here; TDecoder::Variable sorts it into local, global or outside.
    case TOperandShape::Variable: return operand.DataType == TDataType::StackIndex;
    case TOperandShape::Jump:
        // With 10 instructions, target 9 is accepted and 10 is not, so no jump can aim at the end
        // step that follows the code.
        return operand.DataType == TDataType::InstructionIndex && operand.InstructionIndex >= 0 &&
               operand.InstructionIndex < instructionCount;
    case TOperandShape::Symbol: return operand.DataType == TDataType::Symbol && operand.Symbol;
    case TOperandShape::Float: return operand.DataType == TDataType::Float;
    case TOperandShape::Integer: return operand.DataType == TDataType::Int;
    }
    return false;
}

// The step of each opcode that needs no more than its registers and jump target.
constexpr TStepOp OpOf[] = {
    TStepOp::LoadLocal,  TStepOp::StoreLocal, TStepOp::Move,       TStepOp::Arithmetic, TStepOp::Arithmetic,
    TStepOp::Arithmetic, TStepOp::Arithmetic, TStepOp::Unary,      TStepOp::Unary,      TStepOp::Unary,
    TStepOp::Unary,      TStepOp::Arithmetic, TStepOp::NoOperation, TStepOp::Arithmetic, TStepOp::Arithmetic,
    TStepOp::Arithmetic, TStepOp::Unary,      TStepOp::Arithmetic, TStepOp::Arithmetic, TStepOp::Compare,
    TStepOp::Jump,       TStepOp::JumpIf,     TStepOp::JumpIf,     TStepOp::JumpIf,     TStepOp::JumpIf,
    TStepOp::JumpIf,     TStepOp::JumpIf,     TStepOp::Relation,   TStepOp::Relation,   TStepOp::Relation,
    TStepOp::Relation,   TStepOp::Relation,   TStepOp::Relation,   TStepOp::Logic,      TStepOp::Logic,
    TStepOp::LogicalNot, TStepOp::Push,       TStepOp::PushNull,   TStepOp::Pop,        TStepOp::Call,
    TStepOp::Return,     TStepOp::LoadConstant, TStepOp::Exit,     TStepOp::Pause,      TStepOp::EnumCount,
    TStepOp::EnumItem,   TStepOp::LoadConstant, TStepOp::LoadConstant, TStepOp::LoadConstant,
};
static_assert(sizeof OpOf / sizeof OpOf[0] == HighestOpCode + 1);

// Builds single steps and call sites, adding the constants and sites that it makes to the
// TDecodedCode it was given.
class TDecoder {
public:
    TDecoder(const TCompiledScript& script, TDecodedCode& code) : script_(script), code_(code)
    {
        const auto& symbols = script._symbols;
        // The first symbol, when it is a function, supplies the number of globals. Without it, or
        // with a negative size, there are none and every index from 0 up becomes Outside.
        if (!symbols.empty() && symbols[0]->Kind() == TSymbolKind::Function)
            globals_ = std::max(static_cast<const TFunctionSymbol&>(*symbols[0]).LocalDataSize, 0);
    }

    // A bad instruction does not stop decoding: it becomes a BadOperand step at its own position,
    // so the rest of the script is still decoded.
    TStep Plain(int32_t at)
    {
        const TInstruction& instruction = script_._instructions[at];
        TStep step;
        step.At = at;
        const auto opcode = static_cast<int32_t>(instruction.OpCode);
        // Numbers outside the table leave here before they can index it, and so does 12, whose
        // operands are not checked.
        if (opcode < 0 || opcode > HighestOpCode || opcode == 12) return step;
        const auto shapes = OperandShapes(opcode);
        const auto count = static_cast<int32_t>(script_._instructions.size());
        // All slots are checked before any is read; the symbol dereferences and narrowing casts
        // below rely on it.
        for (int slot = 0; slot < OperandSlotCount; ++slot) {
            if (!OperandFits(shapes[slot], instruction.Operands[slot], count)) {
                step.Op = TStepOp::BadOperand;
                return step;
            }
        }
        const TRuntimeValue& first = instruction.Operands[0];
        const TRuntimeValue& second = instruction.Operands[1];
        if (shapes[0] == TOperandShape::Register) step.A = static_cast<uint8_t>(first.Register);
        if (shapes[1] == TOperandShape::Register) step.B = static_cast<uint8_t>(second.Register);
        if (shapes[0] == TOperandShape::Jump) step.Target = first.InstructionIndex;
        // Many opcodes share one step kind, such as Arithmetic or Relation; the number kept here
        // tells them apart.
        step.Operation = static_cast<uint8_t>(opcode);
        switch (instruction.OpCode) {
        case TOpCode::LOAD: return Variable(step, TStepOp::LoadLocal, second.StackIndex);
        case TOpCode::STORE: return Variable(step, TStepOp::StoreLocal, second.StackIndex);
        case TOpCode::ENUM_ITM: return Variable(step, TStepOp::EnumItem, instruction.Operands[2].StackIndex);
        case TOpCode::LOAD_INT: return Constant(step, TScriptValue::FromInt(second.IntegerValue));
        case TOpCode::LOAD_FLOAT: return Constant(step, TScriptValue::FromFloat(second.FloatValue));
        case TOpCode::LOAD_STR: return Constant(step, TScriptValue::FromText(second.Symbol->Identifier));
        case TOpCode::NULLIFY: return Constant(step, TScriptValue());
        case TOpCode::CALL:
            // The operand check proved only that there is a symbol, not that it is a function,
            // which the cast below needs.
            if (first.Symbol->Kind() != TSymbolKind::Function) {
                step.Op = TStepOp::BadOperand;
                return step;
            }
            step.Op = TStepOp::Call;
            step.Call = &code_.CallSites.emplace_back(CallSite(static_cast<TFunctionSymbol&>(*first.Symbol)));
            return step;
        default: break;
        }
        step.Op = OpOf[opcode];
        return step;
    }

    // How a CALL of the function is made; also what a return from its frame checks.
    TCallSite CallSite(TFunctionSymbol& function) const
    {
        TCallSite site{&function};
        // Added in 64 bits: a LocalDataSize of INT32_MAX would overflow as int32_t, but here it
        // fails the range test and the site gets no frame.
        const int64_t frameSize = static_cast<int64_t>(function.LocalDataSize) + 1;
        const auto count = static_cast<int32_t>(script_._instructions.size());
        if (function.IsDeclared && frameSize > 0 && frameSize <= INT32_MAX && function.EntryPoint >= 0 &&
            function.EntryPoint < count) {
            site.FrameSize = static_cast<int32_t>(frameSize);
            site.EntryPoint = function.EntryPoint;
            // With a LocalDataSize of 3 the frame takes 4 and the reach is 6. EnterBlockAtOnce may
            // replace this value later.
            site.Reach = frameSize + 2 <= INT32_MAX ? static_cast<int32_t>(frameSize + 2) : INT32_MAX;
        }
        return site;
    }

private:
    const TCompiledScript& script_;
    TDecodedCode& code_;
    int32_t globals_ = 0;

    // A variable's step: the local op, the next one for a global, Outside beyond the globals
    // (an item of an enumeration keeps its op and checks its list first).
    TStep Variable(TStep& step, TStepOp local, int32_t index) const
    {
        step.Index = index;
        step.Op = local;
        if (local == TStepOp::EnumItem || index < 0) return step;
        // Relies on TStepOp listing the global form directly after each local one. With 3 globals,
        // index -1 stays local, 0 to 2 become global and 3 becomes Outside.
        step.Op = index < globals_ ? static_cast<TStepOp>(static_cast<int>(local) + 1) : TStepOp::Outside;
        return step;
    }
    TStep Constant(TStep& step, TScriptValue value)
    {
        step.Op = TStepOp::LoadConstant;
        step.Constant = &code_.Constants.emplace_back(std::move(value));
        return step;
    }
};

// A call's frame makes the top of the stack its frame: a block at the function's start then
// touches its locals below its stack cells whatever the stack, and the rest of what the block
// checks comes down to the stack's top at the call and the room above it.
void EnterBlockAtOnce(TCallSite& site, const std::vector<std::shared_ptr<const TStraightBlock>>& blocks)
{
    // This has to come first: only a site with a frame has an entry point known to lie inside the
    // code and fit to index blocks.
    if (site.FrameSize <= 0) return;
    const TStraightBlock* block = blocks[static_cast<size_t>(site.EntryPoint)].get();
    // When the block's locals could overlap its stack cells, the site keeps its ordinary entry.
    if (!block || block->HighestLocal >= block->LowestStack) return;
    const int64_t above = static_cast<int64_t>(site.FrameSize) + 1;  // the new top over the call's
    // Finds the lowest top at the call that keeps the block's lowest cells at 0 or above. With a
    // frame of 4, above is 5; a LowestLocal of -8 and a LowestStack of 0 give max(0, 3, -5) = 3.
    const int64_t minimumTop = std::max<int64_t>({0, -static_cast<int64_t>(block->LowestLocal) - above,
                                                  -static_cast<int64_t>(block->LowestStack) - above});
    const int64_t reach = above + std::max(block->HighestStack, 1);
    if (minimumTop > INT32_MAX || reach > INT32_MAX) return;
    site.EntryBlock = block;
    site.EntryBudget = block->Budget;
    site.EntryOperation = block->Ops.data();
    site.MinimumTop = static_cast<int32_t>(minimumTop);
    site.Reach = static_cast<int32_t>(reach);
}

}  // namespace

TDecodedCode DecodeInstructions(const TCompiledScript& script, bool fastPaths)
{
    TDecodedCode code;
    TDecoder decoder(script, code);
    const auto count = static_cast<int32_t>(script._instructions.size());
    code.Plain.reserve(static_cast<size_t>(count) + 1);
    for (int32_t at = 0; at < count; ++at) code.Plain.push_back(decoder.Plain(at));
    // An extra step at position count, so that running on past the last instruction meets
    // EndOfCode instead of the end of the vector.
    TStep end;
    end.Op = TStepOp::EndOfCode;
    end.At = count;
    code.Plain.push_back(end);
    // The copied steps share the constants and call sites of the plain ones. Without fast paths
    // this copy is used as it is.
    code.Fast = code.Plain;
    if (!fastPaths) return code;
    std::vector<int32_t> entryPoints;
    for (const auto& symbol : script._symbols) {
        if (symbol->Kind() != TSymbolKind::Function) continue;
        const auto& function = static_cast<const TFunctionSymbol&>(*symbol);
        if (function.IsDeclared) entryPoints.push_back(function.EntryPoint);
    }
    code.Blocks = BuildStraightBlocks(code.Plain, entryPoints);
    // A fast return knows the frame of the function whose code it ends: the declared one that
    // starts last at or before it.
    std::vector<std::pair<int32_t, TFunctionSymbol*>> starts;
    for (const auto& symbol : script._symbols) {
        if (symbol->Kind() != TSymbolKind::Function) continue;
        auto& function = static_cast<TFunctionSymbol&>(*symbol);
        if (function.IsDeclared) starts.emplace_back(function.EntryPoint, &function);
    }
    // Sorted so that the loop below can move through code and functions together. With functions
    // starting at 4 and 20, a return at 12 belongs to the first and one at 25 to the second.
    std::sort(starts.begin(), starts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t next = 0;
    TCallSite* own = nullptr;
    for (int32_t at = 0; at < count; ++at) {
        for (; next < starts.size() && starts[next].first <= at; ++next) {
            const TCallSite site = decoder.CallSite(*starts[next].second);
            // Null when the function has no usable frame or a negative parameter count; its
            // returns then carry no call site.
            own = site.FrameSize > 0 && site.Function->ParameterCount >= 0 ? &code.CallSites.emplace_back(site) : nullptr;
        }
        if (code.Fast[at].Op == TStepOp::Return) {
            code.Fast[at].Op = TStepOp::ReturnReleasing;
            code.Fast[at].Call = own;
        }
        if (!code.Blocks[at]) continue;
        // Runs after the return change, so a block starting here takes over the step kind while
        // the other fields stay.
        code.Fast[at].Op = TStepOp::Block;
        code.Fast[at].Block = code.Blocks[at].get();
        code.Fast[at].Operations = code.Blocks[at]->Ops.data();
    }
    // Waits until the returns' sites have been added, and changes the sites in place so that steps
    // already pointing to them see the block entry.
    for (TCallSite& site : code.CallSites) EnterBlockAtOnce(site, code.Blocks);
    // Starts by assuming that all four scratch registers are read after a return. Only a position
    // directly after a call with a frame gets a narrower answer; the others, the end step
    // included, keep the full mask.
    code.ScratchReadAfterReturn.assign(static_cast<size_t>(count) + 1, 0b1111);
    for (int32_t at = 1; at < count; ++at) {
        // Looks in Plain because in Fast a block may have replaced the call's step kind.
        const TStep& call = code.Plain[static_cast<size_t>(at) - 1];
        if (call.Op == TStepOp::Call && call.Call->FrameSize > 0)
            code.ScratchReadAfterReturn[static_cast<size_t>(at)] = ScratchRegistersRead(code.Plain, at);
    }
    return code;
}
