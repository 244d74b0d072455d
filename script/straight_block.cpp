#include "script/straight_block.h"

#include "script/decoded_code.h"
#include "script/number_conversion.h"
#include "script/script_arithmetic.h"
#include "script/script_stack.h"

#include <algorithm>

namespace {

// Shorter runs gain too little over single steps (and their fused sequences) to pay for the
// block's set-up, unless the block is a whole loop, which goes round without leaving it.
constexpr int32_t MinimumBody = 16;
constexpr int32_t MaximumBody = 64;

using TPlace = TBlockLocation::TPlace;
using TStepKind = TBlockStep::TKind;

bool Is(const TDecodedInstruction& instruction, TOpCode opcode)
{
    return instruction.OpCode == static_cast<uint8_t>(opcode);
}

bool IsConditionalJump(const TDecodedInstruction& instruction)
{
    return instruction.OpCode >= static_cast<uint8_t>(TOpCode::JMP_EQ) &&
           instruction.OpCode <= static_cast<uint8_t>(TOpCode::JMP_NE);
}

bool IsJump(const TDecodedInstruction& instruction) { return Is(instruction, TOpCode::JMP) || IsConditionalJump(instruction); }

// Opcodes a block may hold before its ending jumps (when their values allow).
bool CanJoin(const TDecodedInstruction& instruction)
{
    switch (static_cast<TOpCode>(instruction.OpCode)) {
    case TOpCode::LOAD:
    case TOpCode::STORE:
    case TOpCode::MOV:
    case TOpCode::LOAD_INT:
    case TOpCode::LOAD_FLOAT:
    case TOpCode::PUSH:
    case TOpCode::POP:
    case TOpCode::NULLIFY:
    case TOpCode::ADD:
    case TOpCode::SUB:
    case TOpCode::MUL:
    case TOpCode::DIV:
    case TOpCode::MOD:
    case TOpCode::INC:
    case TOpCode::DEC:
    case TOpCode::IS_EQ:
    case TOpCode::IS_L:
    case TOpCode::IS_G:
    case TOpCode::IS_LE:
    case TOpCode::IS_GE:
    case TOpCode::IS_NE:
    case TOpCode::CMP: return true;
    default: return instruction.OpCode == DecodedNoOperation;
    }
}

// A field of a followed value: the copied value's own, a temporary, or a constant (an int, or
// the index of a float constant).
struct TField {
    enum class TFrom : uint8_t { Kept, Temporary, Constant };
    TFrom From = TFrom::Kept;
    int16_t Temporary = 0;
    int32_t Constant = 0;
};
using TFrom = TField::TFrom;

// A value while the block is followed: a copy of Base's starting value (or of a cleared value)
// with the fields set since.
struct TSymbolic {
    int16_t Base = TBlockWrite::ClearedSource;
    int8_t Kind = -1;
    TField Int;
    TField Float;
};

enum class TKnownKind { Int, Float, Other };

// An int or float operand: a temporary, or for ints also a constant.
struct TOperand {
    bool IsConstant = false;
    int16_t Temporary = 0;
    int32_t Constant = 0;
};

class TBlockBuilder {
public:
    TBlockBuilder(const std::vector<TDecodedInstruction>& code, int32_t start, int32_t bodyLimit)
        : code_(code), start_(start), bodyLimit_(bodyLimit)
    {
        block_.Start = start;
        // References to values stay valid while locations are added.
        values_.reserve(TStraightBlock::MaxLocations);
    }

    // The block, or null when none can be made.
    std::shared_ptr<TStraightBlock> Build()
    {
        for (int32_t ip = start_;;) {
            const TDecodedInstruction& instruction = code_[ip];
            const bool full = block_.Body + block_.Jumps >= bodyLimit_ || !HasRoom();
            if (Is(instruction, TOpCode::JMP) && !full) {
                // Straight code goes on at the target.
                ++block_.Jumps;
                ip = instruction.Index;
                continue;
            }
            if (IsJump(instruction)) {
                EndWithJump(ip);
                break;
            }
            if (full || !CanJoin(instruction) || !Follow(instruction)) {
                block_.End = TStraightBlock::TEnd::FallThrough;
                block_.Otherwise = ip;
                // A full block goes on in another; one left out for its values runs alone first.
                if (full) Continue = ip;
                else if (CanJoin(instruction)) Continue = ip + 1;
                break;
            }
            ++block_.Body;
            ++ip;
        }
        block_.Length = block_.Body + block_.Jumps;
        if (block_.End == TStraightBlock::TEnd::BranchElseJump) block_.Length += 2;
        else if (block_.End != TStraightBlock::TEnd::FallThrough) ++block_.Length;
        const bool loops = (block_.End != TStraightBlock::TEnd::FallThrough && block_.Target == start_) ||
                           (block_.End == TStraightBlock::TEnd::BranchElseJump && block_.Otherwise == start_);
        if (block_.Body < MinimumBody && !loops) return nullptr;
        // The writes' constants take temporaries too, beyond what the instructions left room for.
        if (!OrderWrites() || intTemporaries_ > TStraightBlock::MaxIntTemporaries ||
            floatTemporaries_ > TStraightBlock::MaxFloatTemporaries) {
            ShorterMayFit = true;
            return nullptr;
        }
        block_.FinalDepth = depth_;
        if (loops) PlanLoop();
        return std::make_shared<TStraightBlock>(std::move(block_));
    }

    int32_t BodyFollowed() const { return block_.Body + block_.Jumps; }

    // Where another block may start after this one's fall-through, or -1.
    int32_t Continue = -1;
    // Two written values take each other's starting value, which no write order allows, or
    // the block needs more temporaries than a run has: a shorter block may do.
    bool ShorterMayFit = false;

private:
    const std::vector<TDecodedInstruction>& code_;
    const int32_t start_;
    const int32_t bodyLimit_;
    TStraightBlock block_;
    std::vector<TSymbolic> values_;     // per location
    std::vector<int16_t> startingInt_;  // per location: the temporary with its starting int, or -1
    std::vector<double> floatConstants_;
    int16_t intTemporaries_ = 0;
    int16_t floatTemporaries_ = 0;
    int32_t depth_ = 0;

    bool HasRoom() const
    {
        // An instruction adds at most three locations and four temporaries.
        return block_.Locations.size() + 3 <= TStraightBlock::MaxLocations &&
               intTemporaries_ + 4 <= TStraightBlock::MaxIntTemporaries &&
               floatTemporaries_ + 4 <= TStraightBlock::MaxFloatTemporaries;
    }

    void EndWithJump(int32_t ip)
    {
        const TDecodedInstruction& jump = code_[ip];
        block_.Target = jump.Index;
        if (Is(jump, TOpCode::JMP)) {
            block_.End = TStraightBlock::TEnd::Jump;
            return;
        }
        block_.BranchOpCode = jump.OpCode;
        if (Is(code_[ip + 1], TOpCode::JMP)) {
            block_.End = TStraightBlock::TEnd::BranchElseJump;
            block_.Otherwise = code_[ip + 1].Index;
        } else {
            block_.End = TStraightBlock::TEnd::Branch;
            block_.Otherwise = ip + 1;
        }
    }

    int16_t Location(TPlace place, int32_t index)
    {
        for (size_t i = 0; i < block_.Locations.size(); ++i) {
            if (block_.Locations[i].Place == place && block_.Locations[i].Index == index) return static_cast<int16_t>(i);
        }
        const auto location = static_cast<int16_t>(block_.Locations.size());
        block_.Locations.push_back({place, index});
        TSymbolic identity;
        identity.Base = location;
        values_.push_back(identity);
        startingInt_.push_back(-1);
        return location;
    }

    TSymbolic& Register(uint8_t index) { return values_[Location(TPlace::Register, index)]; }
    TSymbolic& Variable(int32_t index)
    {
        if (index >= 0) {
            block_.GlobalsNeeded = std::max(block_.GlobalsNeeded, index + 1);
            return values_[Location(TPlace::Global, index)];
        }
        block_.LowestLocal = std::min(block_.LowestLocal, index);
        block_.HighestLocal = std::max(block_.HighestLocal, index);
        return values_[Location(TPlace::Local, index)];
    }
    TSymbolic& StackCell(int32_t index) { return values_[Location(TPlace::Stack, index)]; }

    void Push(TSymbolic value)
    {
        const int32_t cell = depth_++;
        block_.HighestStack = std::max(block_.HighestStack, depth_);
        StackCell(cell) = value;
    }

    TSymbolic Pop()
    {
        --depth_;
        block_.LowestStack = std::min(block_.LowestStack, depth_);
        return StackCell(depth_);
    }

    // A starting value's kind is assumed an int, which the block checks before it runs.
    static TKnownKind KindOf(const TSymbolic& value)
    {
        if (value.Kind < 0) return value.Base == TBlockWrite::ClearedSource ? TKnownKind::Other : TKnownKind::Int;
        if (value.Kind == static_cast<int8_t>(TDataType::Int)) return TKnownKind::Int;
        // A float whose number is the starting value's is not followed.
        const bool floatKnown = value.Float.From != TFrom::Kept || value.Base == TBlockWrite::ClearedSource;
        if (value.Kind == static_cast<int8_t>(TDataType::Float) && floatKnown) return TKnownKind::Float;
        return TKnownKind::Other;
    }

    void GuardKind(const TSymbolic& value)
    {
        if (value.Kind >= 0) return;
        if (std::find(block_.IntGuards.begin(), block_.IntGuards.end(), value.Base) == block_.IntGuards.end())
            block_.IntGuards.push_back(value.Base);
    }

    TBlockStep& AddStep(TStepKind kind)
    {
        block_.Steps.push_back({});
        block_.Steps.back().Kind = kind;
        return block_.Steps.back();
    }

    TOperand IntOperand(const TSymbolic& value)
    {
        if (value.Int.From == TFrom::Temporary) return {false, value.Int.Temporary, 0};
        if (value.Int.From == TFrom::Constant) return {true, 0, value.Int.Constant};
        if (value.Base == TBlockWrite::ClearedSource) return {true, 0, 0};
        int16_t& starting = startingInt_[value.Base];
        if (starting < 0) {
            starting = intTemporaries_++;
            TBlockStep& step = AddStep(TStepKind::IntOf);
            step.Target = starting;
            step.Left = value.Base;
        }
        return {false, starting, 0};
    }

    int16_t IntTemporary(const TSymbolic& value)
    {
        const TOperand operand = IntOperand(value);
        return operand.IsConstant ? IntConstant(operand.Constant) : operand.Temporary;
    }

    // Only for values whose KindOf is Float.
    int16_t FloatTemporary(const TSymbolic& value)
    {
        if (value.Float.From == TFrom::Temporary) return value.Float.Temporary;
        // A cleared value's float is 0.
        return FloatConstant(value.Float.From == TFrom::Constant ? floatConstants_[value.Float.Constant] : 0.0);
    }

    int16_t IntConstant(int32_t constant)
    {
        block_.IntConstants.emplace_back(intTemporaries_, constant);
        return intTemporaries_++;
    }

    int16_t FloatConstant(double constant)
    {
        block_.FloatConstants.emplace_back(floatTemporaries_, constant);
        return floatTemporaries_++;
    }

    // The temporary a written field takes, or -1 for the copy's own.
    int16_t WrittenInt(const TField& field)
    {
        if (field.From == TFrom::Kept) return -1;
        return field.From == TFrom::Temporary ? field.Temporary : IntConstant(field.Constant);
    }

    int16_t WrittenFloat(const TField& field)
    {
        if (field.From == TFrom::Kept) return -1;
        return field.From == TFrom::Temporary ? field.Temporary : FloatConstant(floatConstants_[field.Constant]);
    }

    int16_t IntToFloat(int16_t intTemporary)
    {
        TBlockStep& step = AddStep(TStepKind::IntToFloat);
        step.Target = floatTemporaries_++;
        step.Left = intTemporary;
        return step.Target;
    }

    // Left opcode right into a new int temporary.
    int16_t Arithmetic(uint8_t opcode, const TSymbolic& left, const TSymbolic& right)
    {
        const int16_t leftTemporary = IntTemporary(left);
        const TOperand operand = IntOperand(right);
        TBlockStep& step = AddStep(operand.IsConstant ? TStepKind::ArithmeticConstant : TStepKind::Arithmetic);
        step.OpCode = opcode;
        step.Target = intTemporaries_++;
        step.Left = leftTemporary;
        step.Right = operand.Temporary;
        step.Constant = operand.Constant;
        return step.Target;
    }

    static TField FromTemporary(int16_t temporary) { return {TFrom::Temporary, temporary, 0}; }

    // Follows one instruction; false when its values make it one the block cannot hold.
    bool Follow(const TDecodedInstruction& instruction)
    {
        const uint8_t opcode = instruction.OpCode;
        switch (static_cast<TOpCode>(opcode)) {
        case TOpCode::LOAD: {
            const TSymbolic value = Variable(instruction.Index);
            Register(instruction.A) = value;
            return true;
        }
        case TOpCode::STORE: {
            const TSymbolic value = Register(instruction.A);
            Variable(instruction.Index) = value;
            return true;
        }
        case TOpCode::MOV: {
            const TSymbolic value = Register(instruction.B);
            Register(instruction.A) = value;
            return true;
        }
        case TOpCode::LOAD_INT: {
            TSymbolic& value = Register(instruction.A);
            value.Kind = static_cast<int8_t>(TDataType::Int);
            value.Int = {TFrom::Constant, 0, instruction.Index};
            return true;
        }
        case TOpCode::LOAD_FLOAT: {
            TSymbolic& value = Register(instruction.A);
            value.Kind = static_cast<int8_t>(TDataType::Float);
            value.Float = {TFrom::Constant, 0, static_cast<int32_t>(floatConstants_.size())};
            floatConstants_.push_back(instruction.Float);
            return true;
        }
        case TOpCode::PUSH: Push(Register(instruction.A)); return true;
        case TOpCode::POP: {
            const TSymbolic value = Pop();
            Register(instruction.A) = value;
            return true;
        }
        case TOpCode::NULLIFY: {
            TSymbolic cleared;
            cleared.Kind = static_cast<int8_t>(TDataType::Float);
            Register(instruction.A) = cleared;
            return true;
        }
        case TOpCode::ADD:
        case TOpCode::SUB:
        case TOpCode::MUL:
        case TOpCode::DIV:
        case TOpCode::MOD: return FollowArithmetic(opcode, instruction.A, Register(instruction.B));
        case TOpCode::INC:
        case TOpCode::DEC: {
            TSymbolic one;
            one.Kind = static_cast<int8_t>(TDataType::Int);
            one.Int = {TFrom::Constant, 0, 1};
            const uint8_t arithmetic = static_cast<uint8_t>(Is(instruction, TOpCode::INC) ? TOpCode::ADD : TOpCode::SUB);
            return FollowArithmetic(arithmetic, instruction.A, one);
        }
        case TOpCode::CMP: return FollowCompare(instruction.A, instruction.B);
        default: break;
        }
        if (opcode == DecodedNoOperation) return true;
        // IS_EQ to IS_NE, of two ints.
        const TSymbolic left = Register(instruction.A);
        const TSymbolic right = Register(instruction.B);
        if (KindOf(left) != TKnownKind::Int || KindOf(right) != TKnownKind::Int) return false;
        GuardKind(left);
        GuardKind(right);
        const int16_t leftTemporary = IntTemporary(left);
        const int16_t rightTemporary = IntTemporary(right);
        TBlockStep& step = AddStep(TStepKind::Relation);
        step.OpCode = opcode;
        step.Target = intTemporaries_++;
        step.Left = leftTemporary;
        step.Right = rightTemporary;
        TSymbolic result;
        result.Kind = static_cast<int8_t>(TDataType::Int);
        result.Int = FromTemporary(step.Target);
        Push(result);
        return true;
    }

    bool FollowArithmetic(uint8_t opcode, uint8_t target, const TSymbolic& right)
    {
        const TSymbolic rightValue = right;  // right may be the target register itself
        TSymbolic& left = Register(target);
        if (KindOf(left) != TKnownKind::Int || KindOf(rightValue) != TKnownKind::Int) return false;
        GuardKind(left);
        GuardKind(rightValue);
        left.Int = FromTemporary(Arithmetic(opcode, left, rightValue));
        return true;
    }

    // CMP leaves its result in register 5's int; an int compared with a float becomes a float.
    bool FollowCompare(uint8_t leftRegister, uint8_t rightRegister)
    {
        const TSymbolic right = Register(rightRegister);
        const TKnownKind leftKind = KindOf(Register(leftRegister));
        const TKnownKind rightKind = KindOf(right);
        if (leftKind == TKnownKind::Other || rightKind == TKnownKind::Other) return false;
        TSymbolic& left = Register(leftRegister);
        GuardKind(left);
        GuardKind(right);
        int16_t result;
        if (leftKind == TKnownKind::Int && rightKind == TKnownKind::Int) {
            result = Arithmetic(static_cast<uint8_t>(TOpCode::SUB), left, right);
        } else {
            int16_t leftFloat;
            if (leftKind == TKnownKind::Int) {
                leftFloat = IntToFloat(IntTemporary(left));
                left.Kind = static_cast<int8_t>(TDataType::Float);
                left.Float = FromTemporary(leftFloat);
            } else {
                leftFloat = FloatTemporary(left);
            }
            const int16_t rightFloat = rightKind == TKnownKind::Int ? IntToFloat(IntTemporary(right)) : FloatTemporary(right);
            TBlockStep& step = AddStep(TStepKind::FloatCompare);
            step.Target = intTemporaries_++;
            step.Left = leftFloat;
            step.Right = rightFloat;
            result = step.Target;
        }
        Register(5).Int = FromTemporary(result);
        return true;
    }

    // A loop whose next round is known before its writes: its guarded values stay ints (left
    // as they are or changed in place) and the branch reads register 5's int as the block sets
    // it in place. A round followed by another then skips the writes of locations the block
    // never reads, as the next round writes them anew.
    void PlanLoop()
    {
        if (block_.FinalDepth != 0) return;
        const auto writeOf = [&](int16_t location) -> const TBlockWrite* {
            for (const TBlockWrite& write : block_.Writes)
                if (write.Destination == location) return &write;
            return nullptr;
        };
        for (int16_t guarded : block_.IntGuards) {
            const TBlockWrite* write = writeOf(guarded);
            if (write && (write->Source != guarded || (write->Kind >= 0 && write->Kind != static_cast<int8_t>(TDataType::Int))))
                return;
        }
        std::vector<bool> read(block_.Locations.size(), false);
        for (int16_t guarded : block_.IntGuards) read[guarded] = true;
        for (const TBlockStep& step : block_.Steps)
            if (step.Kind == TStepKind::IntOf) read[step.Left] = true;
        for (const TBlockWrite& write : block_.Writes)
            if (write.Source != TBlockWrite::ClearedSource) read[write.Source] = true;
        if (block_.End != TStraightBlock::TEnd::Jump) {
            const int16_t compared = Location(TPlace::Register, 5);
            read.resize(block_.Locations.size(), false);
            read[compared] = true;
            const TBlockWrite* write = writeOf(compared);
            if (write && (write->Source != compared || write->IntTemporary < 0)) return;
            block_.ConditionTemporary = write ? write->IntTemporary : -1;
        }
        block_.PredictableLoop = true;
        for (const TBlockWrite& write : block_.Writes)
            if (write.Source == write.Destination || read[write.Destination]) block_.LoopWrites.push_back(write);
    }

    // Writes every changed location, each before the one that overwrites its source; false
    // when two sources form a ring.
    bool OrderWrites()
    {
        std::vector<TBlockWrite> pending;
        for (size_t i = 0; i < values_.size(); ++i) {
            const TSymbolic& value = values_[i];
            const bool unchanged = value.Base == static_cast<int16_t>(i) && value.Kind < 0 &&
                                   value.Int.From == TFrom::Kept && value.Float.From == TFrom::Kept;
            if (unchanged) continue;
            TBlockWrite write;
            write.Destination = static_cast<int16_t>(i);
            write.Source = value.Base;
            write.Kind = value.Kind;
            write.IntTemporary = WrittenInt(value.Int);
            write.FloatTemporary = WrittenFloat(value.Float);
            pending.push_back(write);
        }
        while (!pending.empty()) {
            const auto ready = std::find_if(pending.begin(), pending.end(), [&](const TBlockWrite& candidate) {
                return std::none_of(pending.begin(), pending.end(), [&](const TBlockWrite& other) {
                    return &other != &candidate && other.Source == candidate.Destination;
                });
            });
            if (ready == pending.end()) return false;
            block_.Writes.push_back(*ready);
            pending.erase(ready);
        }
        return true;
    }
};

std::vector<bool> BlockStarts(const std::vector<TDecodedInstruction>& code, const std::vector<int32_t>& entryPoints)
{
    const auto count = static_cast<int32_t>(code.size());
    std::vector<bool> starts(code.size(), false);
    if (count > 0) starts[0] = true;
    for (int32_t entry : entryPoints) {
        if (entry >= 0 && entry < count) starts[entry] = true;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (IsJump(code[i]) && code[i].Index >= 0 && code[i].Index < count) starts[code[i].Index] = true;
        if (!CanJoin(code[i]) && i + 1 < count) starts[i + 1] = true;
    }
    return starts;
}

}  // namespace

std::vector<std::shared_ptr<const TStraightBlock>> BuildStraightBlocks(const std::vector<TDecodedInstruction>& code,
                                                                       const std::vector<int32_t>& entryPoints)
{
    std::vector<std::shared_ptr<const TStraightBlock>> blocks(code.size());
    std::vector<bool> starts = BlockStarts(code, entryPoints);
    for (size_t i = 0; i < code.size(); ++i) {
        if (!starts[i]) continue;
        int32_t limit = MaximumBody;
        for (bool first = true;; first = false) {
            TBlockBuilder builder(code, static_cast<int32_t>(i), limit);
            auto block = builder.Build();
            if (first && builder.Continue >= 0 && static_cast<size_t>(builder.Continue) < code.size())
                starts[builder.Continue] = true;
            if (block) {
                blocks[i] = std::move(block);
                break;
            }
            if (!builder.ShorterMayFit) break;
            limit = builder.BodyFollowed() - 1;
        }
    }
    return blocks;
}

namespace {

bool IntGuardsHold(const TStraightBlock& block, TRuntimeValue* const* at)
{
    bool ints = true;
    for (int16_t guarded : block.IntGuards) ints &= at[guarded]->DataType == TDataType::Int;
    return ints;
}

// Where the run goes on after the block, by register 5's int; the counts add to run's.
void EndRun(const TStraightBlock& block, int32_t compared, TBlockRun& run)
{
    // A taken jump counts for the deadline checks but not as executed.
    run.Executed += block.Body;
    run.Checked += block.Body + block.Jumps;
    switch (block.End) {
    case TStraightBlock::TEnd::FallThrough: run.Next = block.Otherwise; return;
    case TStraightBlock::TEnd::Jump:
        run.Next = block.Target;
        ++run.Checked;
        return;
    default: break;
    }
    bool taken;
    switch (static_cast<TOpCode>(block.BranchOpCode)) {
    case TOpCode::JMP_EQ: taken = compared == 0; break;
    case TOpCode::JMP_NE: taken = compared != 0; break;
    case TOpCode::JMP_L: taken = compared < 0; break;
    case TOpCode::JMP_G: taken = compared > 0; break;
    case TOpCode::JMP_JE: taken = compared <= 0; break;
    default: taken = compared >= 0; break;
    }
    ++run.Checked;
    if (taken) {
        run.Next = block.Target;
    } else {
        run.Next = block.Otherwise;
        ++run.Executed;
        if (block.End == TStraightBlock::TEnd::BranchElseJump) ++run.Checked;
    }
}

// One run of the block on its resolved locations; the counts add to run's. True when the block
// is a loop known to go round again within budget.
bool RunOnce(const TStraightBlock& block, TRuntimeValue* const* at, TRuntimeValue* registers, TScriptStack& stack,
             int32_t budget, TBlockRun& run)
{
    int32_t ints[TStraightBlock::MaxIntTemporaries];
    double floats[TStraightBlock::MaxFloatTemporaries];
    for (const auto& [temporary, constant] : block.IntConstants) ints[temporary] = constant;
    for (const auto& [temporary, constant] : block.FloatConstants) floats[temporary] = constant;
    for (const TBlockStep& step : block.Steps) {
        switch (step.Kind) {
        case TStepKind::IntOf: ints[step.Target] = at[step.Left]->IntegerValue; break;
        case TStepKind::Arithmetic: ints[step.Target] = IntArithmetic(step.OpCode, ints[step.Left], ints[step.Right]); break;
        case TStepKind::ArithmeticConstant:
            ints[step.Target] = IntArithmetic(step.OpCode, ints[step.Left], step.Constant);
            break;
        case TStepKind::Relation:
            ints[step.Target] = Ordered(step.OpCode, Order(ints[step.Left], ints[step.Right])) ? 1 : 0;
            break;
        case TStepKind::IntToFloat: floats[step.Target] = ints[step.Left]; break;
        case TStepKind::FloatCompare: ints[step.Target] = FloatToScriptInt(floats[step.Left] - floats[step.Right]); break;
        }
    }

    bool again = false;
    if (block.PredictableLoop) {
        EndRun(block, block.ConditionTemporary >= 0 ? ints[block.ConditionTemporary] : registers[5].IntegerValue, run);
        again = run.Next == block.Start && run.Checked + block.Length <= budget;
    }
    static const TRuntimeValue cleared = TRuntimeValue::Cleared();
    for (const TBlockWrite& write : again ? block.LoopWrites : block.Writes) {
        TRuntimeValue& value = *at[write.Destination];
        const TRuntimeValue& source = write.Source == TBlockWrite::ClearedSource ? cleared : *at[write.Source];
        if (&source != &value) value = source;
        if (write.Kind >= 0) value.DataType = static_cast<TDataType>(write.Kind);
        if (write.IntTemporary >= 0) value.IntegerValue = ints[write.IntTemporary];
        if (write.FloatTemporary >= 0) value.FloatValue = floats[write.FloatTemporary];
    }
    stack.TopIndex += block.FinalDepth;
    if (!block.PredictableLoop) EndRun(block, registers[5].IntegerValue, run);
    return again;
}

}  // namespace

bool RunStraightBlock(const TStraightBlock& block, TRuntimeValue* registers, TScriptStack& stack,
                      TRuntimeValue* globals, int32_t globalCount, int32_t budget, TBlockRun& run)
{
    const int32_t top = stack.TopIndex;
    const int64_t lowestCell = static_cast<int64_t>(top) + block.LowestStack;
    const int64_t frame = stack.FrameIndex;
    // Locals lie below every stack cell the block touches, so none is both.
    if (block.Length > budget || lowestCell < 0 || top + block.HighestStack > static_cast<int32_t>(stack.Stack.size()) ||
        frame + block.LowestLocal < 0 || frame + block.HighestLocal >= lowestCell || block.GlobalsNeeded > globalCount)
        return false;
    TRuntimeValue* const cells = stack.Stack.data();
    TRuntimeValue* const bases[] = {registers, globals, cells + frame, cells + top};
    TRuntimeValue* at[TStraightBlock::MaxLocations];
    const auto locationCount = static_cast<int32_t>(block.Locations.size());
    for (int32_t i = 0; i < locationCount; ++i) {
        const TBlockLocation& location = block.Locations[i];
        at[i] = bases[static_cast<int>(location.Place)] + location.Index;
    }
    if (!IntGuardsHold(block, at)) return false;
    run = TBlockRun();
    // A loop made of the block alone goes round here while its values allow, on the same
    // locations as the stack ends where it began.
    while (RunOnce(block, at, registers, stack, budget, run) ||
           (!block.PredictableLoop && run.Next == block.Start && block.FinalDepth == 0 &&
            run.Checked + block.Length <= budget && IntGuardsHold(block, at))) {
    }
    return true;
}
