#include "script/straight_block.h"

#include "script/decoded_code.h"
#include "script/script_arithmetic.h"
#include "script/virtual_machine.h"

#include <algorithm>
#include <cmath>

namespace {

// Longer blocks gain nothing more and cost more to decode.
constexpr int32_t MaximumBody = 64;
// A shorter run is left to plain steps, as a block's set-up costs about as much.
constexpr int32_t MinimumBody = 5;
constexpr size_t MaxLocations = 32;
constexpr int16_t MaxTemporaries = TStraightBlock::MaxTemporaries;

using TPlace = TBlockOp::TPlace;
using TCode = TBlockOp::TCode;

// Int operations, IntAdd to IntNot and their forms with a constant: each makes int Target of
// int Left, and of int Right when it takes two ints.
bool IsIntOperation(TCode code)
{
    return (code >= TCode::IntAdd && code <= TCode::IntNot) ||
           (code >= TCode::IntAddConstant && code <= TCode::IntIsNotEqualConstant);
}

bool TakesTwoInts(TCode code)
{
    switch (code) {
    case TCode::IntAdd: case TCode::IntSub: case TCode::IntMul: case TCode::IntDiv: case TCode::IntMod:
    case TCode::IntOr: case TCode::IntXor: case TCode::IntAnd: case TCode::IntShl: case TCode::IntShr:
    case TCode::IntIsEqual: case TCode::IntIsLess: case TCode::IntIsGreater: case TCode::IntIsLessOrEqual:
    case TCode::IntIsGreaterOrEqual: case TCode::IntIsNotEqual: return true;
    default: return false;
    }
}

// Whether the operation makes int temporary Target.
bool MakesInt(TCode code)
{
    switch (code) {
    case TCode::IntOf: case TCode::IntConstant: case TCode::IntDivideByConstant: case TCode::IntRemainderByConstant:
    case TCode::FloatRelation: case TCode::FloatCompare: case TCode::FloatNot: case TCode::EnumCount: return true;
    default: return IsIntOperation(code);
    }
}

// Calls read with each field that names an int temporary the operation of a predictable loop
// reads (Decide's own, the block's BranchTemporary, aside); false for a code such a loop does
// not hold.
template <class Read>
bool ForEachIntRead(TBlockOp& op, Read read)
{
    switch (op.Code) {
    case TCode::IntToFloat: case TCode::IntDivideByConstant: case TCode::IntRemainderByConstant:
    case TCode::WriteInt: case TCode::WriteIntOverInt: case TCode::WriteIntAsFloat: case TCode::WriteCompare:
    case TCode::ArgumentInt: case TCode::ArgumentIntAsFloat:
        read(op.Left);
        return true;
    case TCode::ListElement: case TCode::EnumItem: read(op.Operation); return true;
    case TCode::IntOf: case TCode::IntConstant: case TCode::FloatConstant: case TCode::FloatArithmetic:
    case TCode::FloatUnary: case TCode::FloatRelation: case TCode::FloatCompare: case TCode::FloatNot:
    case TCode::WriteCopy: case TCode::WriteConstant: case TCode::WriteFloat: case TCode::Decide:
    case TCode::Repeat: case TCode::Leave: case TCode::Shortcut: case TCode::ListCount: case TCode::ArgumentAt:
    case TCode::ArgumentConstant: case TCode::ArgumentFloat: case TCode::EnumCount: return true;
    default:
        if (TakesTwoInts(op.Code)) {
            read(op.Left);
            read(op.Right);
        } else if (IsIntOperation(op.Code)) {
            read(op.Left);
        } else {
            return false;
        }
        return true;
    }
}

// An operation a run may decline at, going on as plain steps.
bool MayDecline(TCode code)
{
    switch (code) {
    case TCode::IntOf: case TCode::TextOf: case TCode::Shortcut: case TCode::ListElement: case TCode::ListCount:
    case TCode::RelationToIntConstant: case TCode::EnumCount: case TCode::EnumItem: return true;
    default: return false;
    }
}

bool MakesFloat(TCode code)
{
    return code == TCode::FloatConstant || code == TCode::IntToFloat || code == TCode::FloatArithmetic ||
           code == TCode::FloatUnary;
}

// Steps up to Jump, and an enumeration's count and items, are straight code a block may hold.
bool EndsBlock(const TStep& step)
{
    return step.Op > TStepOp::Jump && step.Op != TStepOp::EnumCount && step.Op != TStepOp::EnumItem;
}

// The code of an int operation, ADD to BIT_SHR or IS_EQ to IS_NE, whose codes follow in the
// order of the opcodes.
TCode IntCode(TCode first, TOpCode firstOpcode, uint8_t opcode)
{
    return static_cast<TCode>(static_cast<int>(first) + opcode - static_cast<uint8_t>(firstOpcode));
}

}  // namespace

// Registers 0 to 3 are the compiler's scratch registers. JMPs and calls of script functions are
// followed; any other step than plain straight code, or code too long to follow, counts as
// reading them all. Registers 4 and 5 always count as read.
uint8_t ScratchRegistersRead(const std::vector<TStep>& steps, int32_t at)
{
    constexpr uint8_t all = 0b1111;
    constexpr int32_t farthest = 64;
    uint8_t read = 0;
    uint8_t decided = 0;
    const auto reads = [&](uint8_t r) {
        if (r < 4 && !(decided >> r & 1)) read |= 1 << r, decided |= 1 << r;
    };
    const auto writes = [&](uint8_t r) {
        if (r < 4) decided |= 1 << r;
    };
    for (int32_t followed = 0; followed < farthest && decided != all; ++followed) {
        if (at < 0 || static_cast<size_t>(at) + 1 >= steps.size()) return read | (all & ~decided);
        const TStep& step = steps[at];
        switch (step.Op) {
        case TStepOp::LoadConstant:
        case TStepOp::LoadLocal:
        case TStepOp::LoadGlobal:
        case TStepOp::Pop: writes(step.A); break;
        case TStepOp::StoreLocal:
        case TStepOp::StoreGlobal:
        case TStepOp::Push:
        case TStepOp::Unary:
        case TStepOp::LogicalNot: reads(step.A); break;
        case TStepOp::Move: reads(step.B); writes(step.A); break;
        case TStepOp::Arithmetic:
        case TStepOp::Compare:
        case TStepOp::Relation:
        case TStepOp::Logic: reads(step.A); reads(step.B); break;
        case TStepOp::PushNull:
        case TStepOp::NoOperation: break;
        case TStepOp::Jump: at = step.Target; continue;
        case TStepOp::Call:
            // A script function's code runs next, its own frame pushed; a native may read any.
            if (step.Call->FrameSize <= 0) return read | (all & ~decided);
            at = step.Call->EntryPoint;
            continue;
        default: return read | (all & ~decided);
        }
        ++at;
    }
    return read | (all & ~decided);
}

namespace {

struct TLocation {
    TPlace Place;
    int32_t Index;
};

// A value while the block is followed: what a location held at the start, a constant, an int
// or float temporary, an int temporary that became a float, or an int constant in the form a
// relation balanced it to (see TCode::RelationToIntConstant), which the block only writes.
struct TValue {
    enum class TFrom : uint8_t { Start, Constant, Int, Float, IntAsFloat, BalancedConstant };
    TFrom From = TFrom::Start;
    int16_t Index = 0;  // the location, constant or temporary
    int16_t Form = 0;   // a balanced constant's temporary that tells its form

    bool operator==(const TValue&) const = default;
};
using TFrom = TValue::TFrom;

enum class TKnown { Int, Float, Other };

class TBlockBuilder {
public:
    TBlockBuilder(const std::vector<TStep>& steps, int32_t start, bool predictable = true)
        : steps_(steps), start_(start), predictable_(predictable)
    {
        block_.Start = start;
        // References to values stay valid while locations are added.
        values_.reserve(MaxLocations);
    }

    // The block, or null when none is worth making.
    std::shared_ptr<TStraightBlock> Build()
    {
        std::vector<bool> visited(steps_.size(), false);
        const int32_t body = Walk(start_, visited, 0);
        const bool loops = block_.JumpOrders != 0 && (block_.Target == start_ || block_.Otherwise == start_);
        if (body < MinimumBody && !loops && !calls_) return nullptr;
        if (!loops && BranchBothWays(visited, body)) return std::make_shared<TStraightBlock>(std::move(block_));
        std::vector<TBlockOp> writes;
        if (!OrderWrites(writes, depth_, ScratchReadAfter())) return nullptr;
        block_.FinalDepth = depth_;
        block_.Budget = std::max(block_.Budget, block_.Length);
        const int32_t segment = EmitSegment();
        if (loops && !nativeCalls_ && predictable_) PlanLoop(writes, segment);
        AppendWritesAndExit(block_.Ops, writes);
        if (block_.PredictableLoop) {
            CarryInPlace();
            if (!DeclinesFindTheLastRound()) {
                Unpredictable = true;
                return nullptr;
            }
        }
        return std::make_shared<TStraightBlock>(std::move(block_));
    }

    // Where other blocks may start after this one's fall-throughs.
    std::vector<int32_t> Continues;
    // The block cannot be a predictable loop, which Build found too late: build it again without.
    bool Unpredictable = false;

private:
    // What following one way of a conditional jump changes, kept to follow the other from the
    // same point.
    struct TWay {
        std::vector<TLocation> Locations;
        std::vector<TValue> Values;
        std::vector<int16_t> StartingInt;
        std::vector<bool> CheckedText;
        std::vector<TBlockOp> Reads;
        std::vector<TBlockOp> Ops;
        int16_t Compared;
        int16_t Ints;
        int16_t Floats;
        int32_t Depth;
        int32_t Calls;
        int16_t Results;
        int32_t Jumps;
        int32_t SegmentCounted;
        int32_t SegmentJumps;
        int32_t ResumeAt;
        int32_t ResumeDepth;
    };

    TWay Fork() const
    {
        return {locations_, values_, startingInt_, checkedText_, reads_,         ops_,           compared_,
                ints_,      floats_, depth_,       calls_,       results_, block_.Jumps, segmentCounted_, segmentJumps_,
                resumeAt_,  resumeDepth_};
    }

    void Resume(const TWay& way)
    {
        locations_ = way.Locations;
        values_ = way.Values;
        values_.reserve(MaxLocations);
        startingInt_ = way.StartingInt;
        checkedText_ = way.CheckedText;
        reads_ = way.Reads;
        ops_ = way.Ops;
        compared_ = way.Compared;
        ints_ = way.Ints;
        floats_ = way.Floats;
        depth_ = way.Depth;
        calls_ = way.Calls;
        results_ = way.Results;
        block_.Jumps = way.Jumps;
        segmentCounted_ = way.SegmentCounted;
        segmentJumps_ = way.SegmentJumps;
        resumeAt_ = way.ResumeAt;
        resumeDepth_ = way.ResumeDepth;
        // Of the way's first segment, only what follows the fork is its own.
        wayOps_.clear();
        readsEmitted_ = way.Reads.size();
        opsEmitted_ = way.Ops.size();
    }

    // Follows straight code from at, body instructions counted so far, up to where the block
    // (or a way of its conditional jump) ends, which it records; the body counted at the end.
    int32_t Walk(int32_t at, std::vector<bool>& visited, int32_t body)
    {
        for (;;) {
            const TStep& step = steps_[at];
            const bool full = body + block_.Jumps >= MaximumBody || !HasRoom();
            if (step.Op == TStepOp::Jump && !full && step.Target != start_ && !visited[step.Target]) {
                // Straight code goes on at the target.
                visited[at] = true;
                ++block_.Jumps;
                at = step.Target;
                continue;
            }
            if (step.Op == TStepOp::Jump || step.Op == TStepOp::JumpIf) {
                block_.JumpOrders = step.Op == TStepOp::Jump ? 0b111 : JumpOrders(step.Operation);
                block_.Target = step.Target;
                block_.Otherwise = at + 1;
                block_.Length = body + block_.Jumps + 1;
                return body;
            }
            if (!full && step.Op == TStepOp::Call &&
                (Shortcut(step, body + block_.Jumps) || CallNative(step, body + block_.Jumps))) {
                visited[at] = true;
                ++at;
                continue;
            }
            if (full || EndsBlock(step) || !Follow(step)) {
                block_.JumpOrders = 0;
                block_.Otherwise = at;
                block_.Length = body + block_.Jumps;
                // A full block goes on in another; one left out for its values runs alone first.
                if (full) Continues.push_back(at);
                else if (!EndsBlock(step)) Continues.push_back(at + 1);
                return body;
            }
            visited[at] = true;
            ++body;
            ++at;
        }
    }

    // The exit of the block, or of the way just followed, from where it ended.
    TBlockOp ExitOp() const
    {
        // A block that ends at the call of a script function pushes its frame itself.
        const TStep& next = steps_[block_.Otherwise];
        const bool callsScript = block_.JumpOrders == 0 && next.Op == TStepOp::Call && next.Call->FrameSize > 0;
        const bool returns = block_.JumpOrders == 0 && next.Op == TStepOp::Return;
        return {.Code = block_.PredictableLoop ? TCode::Leave
                        : callsScript          ? TCode::CallScript
                        : returns              ? TCode::ReturnAfter
                                               : TCode::Exit,
                .Operation = block_.JumpOrders,
                .Left = static_cast<int16_t>(block_.Jumps - segmentJumps_),
                .Right = static_cast<int16_t>(depth_),
                .Index = block_.Otherwise,
                .Value = block_.Length - segmentCounted_,
                .Next = block_.Target,
                .Call = callsScript ? next.Call : nullptr};
    }

    // A conditional jump whose decision the block knows before its writes: the code followed on
    // both ways, each way's reads, operations, writes and exit after a Branch, so the decision
    // needs no exit and no other block. False, and nothing changed but for what only narrows
    // when the block may run, when a way cannot end with its writes.
    bool BranchBothWays(const std::vector<bool>& visitedBefore, int32_t body)
    {
        if (block_.JumpOrders == 0 || block_.JumpOrders == 0b111 || body + block_.Jumps >= MaximumBody) return false;
        const TValue& register5 = Register(5);
        const int16_t decision = compared_ >= 0 ? compared_ : register5.From == TFrom::Int ? register5.Index : -1;
        if (decision < 0) return false;
        const TWay fork = Fork();
        Resume(fork);
        const uint8_t orders = block_.JumpOrders;
        const int32_t target = block_.Target;
        const int32_t otherwise = block_.Otherwise;
        const int32_t length = block_.Length;
        const size_t continues = Continues.size();
        branched_ = true;
        // The way the jump takes counts it as a jump; the other as an instruction run.
        std::vector<TBlockOp> taken;
        std::vector<TBlockOp> notTaken;
        std::vector<bool> visited = visitedBefore;
        visited[otherwise - 1] = true;
        ++block_.Jumps;
        const bool takenEnds = FollowWay(target, visited, body, fork, taken);
        const int32_t takenLength = block_.Length;
        const uint8_t takenOrders = block_.JumpOrders;
        const int32_t takenTarget = block_.Target, takenOtherwise = block_.Otherwise;
        const int32_t takenDepth = depth_;
        const int32_t takenJumps = block_.Jumps;
        Resume(fork);
        visited = visitedBefore;
        visited[otherwise - 1] = true;
        const bool notTakenEnds = takenEnds && FollowWay(otherwise, visited, body + 1, fork, notTaken);
        branched_ = false;
        if (!notTakenEnds) {
            Resume(fork);
            readsEmitted_ = opsEmitted_ = 0;
            block_.JumpOrders = orders;
            block_.Target = target;
            block_.Otherwise = otherwise;
            block_.Length = length;
            Continues.resize(continues);
            return false;
        }
        block_.Branches = true;
        block_.Length = takenLength;
        block_.Jumps = takenJumps;
        block_.JumpOrders = takenOrders;
        block_.Target = takenTarget;
        block_.Otherwise = takenOtherwise;
        block_.FinalDepth = takenDepth;
        block_.Ops.insert(block_.Ops.end(), fork.Reads.begin(), fork.Reads.end());
        block_.Ops.insert(block_.Ops.end(), fork.Ops.begin(), fork.Ops.end());
        const auto takenAt = static_cast<int32_t>(block_.Ops.size() + 1 + notTaken.size());
        block_.Ops.push_back({.Code = TCode::Branch, .Operation = orders, .Left = decision, .Index = takenAt});
        block_.Ops.insert(block_.Ops.end(), notTaken.begin(), notTaken.end());
        block_.Ops.insert(block_.Ops.end(), taken.begin(), taken.end());
        return true;
    }

    // Follows one way of a conditional jump from at, as the fork left the block; its own reads
    // and operations, its writes and its exit into way. False when its writes cannot be ordered,
    // or when it goes back to the block's start: a loop runs faster as the block of its body
    // alone, which may carry its ints from round to round, than through the whole condition.
    bool FollowWay(int32_t at, std::vector<bool>& visited, int32_t body, const TWay& fork, std::vector<TBlockOp>& way)
    {
        Walk(at, visited, body);
        if (block_.JumpOrders != 0 && (block_.Target == start_ || block_.Otherwise == start_)) return false;
        std::vector<TBlockOp> writes;
        if (!OrderWrites(writes, depth_, ScratchReadAfter())) return false;
        block_.Budget = std::max(block_.Budget, block_.Length);
        way = wayOps_;
        EmitSegmentTo(way);
        AppendWritesAndExit(way, writes);
        return true;
    }

    // The writes and the exit. Before a return, the writes the return may make dead (scratch
    // registers and locals, given plainly rather than copied, so their order does not matter)
    // come last, behind the operation that skips them when it can.
    void AppendWritesAndExit(std::vector<TBlockOp>& ops, const std::vector<TBlockOp>& writes) const
    {
        const TBlockOp exit = ExitOp();
        const auto mayBeDead = [&](const TBlockOp& write) {
            const bool plain = write.Code == TCode::WriteInt || write.Code == TCode::WriteIntOverInt ||
                               write.Code == TCode::WriteFloat || write.Code == TCode::WriteIntAsFloat ||
                               write.Code == TCode::WriteConstant;
            const bool scratch = write.Place == TPlace::Register && write.Index < 4;
            return exit.Code == TCode::ReturnAfter && plain && (scratch || write.Place == TPlace::Local);
        };
        // Looking at the frame ahead of the return costs about what two writes do.
        if (std::count_if(writes.begin(), writes.end(), mayBeDead) <= 2) {
            ops.insert(ops.end(), writes.begin(), writes.end());
            ops.push_back(exit);
            return;
        }
        std::vector<TBlockOp> dead;
        TBlockOp skipping{.Code = TCode::ReturnSkipping, .Index = INT32_MAX, .Next = INT32_MIN};
        for (const TBlockOp& write : writes) {
            if (!mayBeDead(write)) {
                ops.push_back(write);
            } else {
                if (write.Place == TPlace::Register) skipping.Operation |= static_cast<uint8_t>(1 << write.Index);
                else skipping.Index = std::min(skipping.Index, write.Index), skipping.Next = std::max(skipping.Next, write.Index);
                dead.push_back(write);
            }
        }
        skipping.Left = static_cast<int16_t>(dead.size() + 1);
        ops.push_back(skipping);
        ops.insert(ops.end(), dead.begin(), dead.end());
        ops.push_back(exit);
    }

    const std::vector<TStep>& steps_;
    const int32_t start_;
    const bool predictable_;
    TStraightBlock block_;
    std::vector<TLocation> locations_;
    std::vector<TValue> values_;        // per location
    std::vector<int16_t> startingInt_;  // per location: the temporary with its starting int, or -1
    std::vector<bool> checkedText_;     // per location: its starting value is checked to be a text
    std::vector<TBlockOp> reads_;       // the starting ints and the constants
    std::vector<TBlockOp> ops_;
    int16_t compared_ = -1;  // CMP's result, in register 5's int slot
    int16_t ints_ = 0;
    int16_t floats_ = 0;
    int32_t depth_ = 0;
    int32_t calls_ = 0;        // of natives, shortcuts too
    int32_t nativeCalls_ = 0;  // that split the block
    int16_t results_ = 0;  // of shortcuts
    // Counted instructions and followed jumps before the current segment.
    int32_t segmentCounted_ = 0;
    int32_t segmentJumps_ = 0;
    // Where plain steps take over the current segment, and the stack's depth there.
    int32_t resumeAt_ = start_;
    int32_t resumeDepth_ = 0;
    bool branched_ = false;  // following a way of a conditional jump
    bool relatesReturned_ = false;  // a relation reads a returned value where it lies
    // A way's segments before its current one, and what of the current one's reads and
    // operations the fork's own segment holds.
    std::vector<TBlockOp> wayOps_;
    size_t readsEmitted_ = 0;
    size_t opsEmitted_ = 0;

    // The current segment's reads and operations not emitted yet appended to out.
    void EmitSegmentTo(std::vector<TBlockOp>& out) const
    {
        out.insert(out.end(), reads_.begin() + static_cast<std::ptrdiff_t>(readsEmitted_), reads_.end());
        out.insert(out.end(), ops_.begin() + static_cast<std::ptrdiff_t>(opsEmitted_), ops_.end());
    }

    // The current segment's reads and operations appended to the block; where they start.
    int32_t EmitSegment()
    {
        const auto start = static_cast<int32_t>(block_.Ops.size());
        EmitSegmentTo(block_.Ops);
        return start;
    }

    // A CALL of a native: the segment's end values written, the call, and a new segment that
    // knows nothing of the values. False when it cannot be one (the CALL then ends the block).
    bool CallNative(const TStep& step, int32_t counted)
    {
        const TFunctionSymbol& function = *step.Call->Function;
        std::vector<TBlockOp> writes;
        if (function.IsDeclared || function.ParameterCount < 0 ||
            !OrderWrites(writes, depth_, ScratchRegistersRead(steps_, step.At + 1)))
            return false;
        std::vector<TBlockOp>& out = branched_ ? wayOps_ : block_.Ops;
        EmitSegmentTo(out);
        readsEmitted_ = opsEmitted_ = 0;
        out.insert(out.end(), writes.begin(), writes.end());
        out.push_back({.Code = TCode::CallNative, .Target = static_cast<int16_t>(depth_),
                              .Left = static_cast<int16_t>(block_.Jumps - segmentJumps_),
                              .Right = static_cast<int16_t>(depth_ - function.ParameterCount), .Index = step.At,
                              .Value = counted - segmentCounted_});
        depth_ -= function.ParameterCount;
        block_.LowestStack = std::min(block_.LowestStack, depth_);
        block_.Budget = std::max(block_.Budget, counted + 1);  // a CALL with no budget left meets the check first
        segmentCounted_ = counted;
        segmentJumps_ = block_.Jumps;
        resumeAt_ = step.At + 1;
        resumeDepth_ = depth_;
        ++calls_;
        ++nativeCalls_;
        locations_.clear();
        values_.clear();
        startingInt_.clear();
        checkedText_.clear();
        reads_.clear();
        ops_.clear();
        compared_ = -1;
        ints_ = floats_ = 0;
        return true;
    }

    // A CALL of a native whose shortcut is pure, among the operations: its arguments from the
    // values pushed, its result register 4's value. False when it cannot be one.
    bool Shortcut(const TStep& step, int32_t counted)
    {
        const TFunctionSymbol& function = *step.Call->Function;
        if (function.IsDeclared) return false;
        const TNativeFunction* native = TVirtualMachine::FindFunction(function.Identifier);
        if (!native || !native->Shortcut.Run || !native->Shortcut.Pure) return false;
        const int32_t count = function.ParameterCount;
        if (count != native->Shortcut.Parameters || count < 0 || count > TStraightBlock::MaxShortcutArguments ||
            results_ >= TStraightBlock::MaxResults || locations_.size() + count + 2 > MaxLocations || ints_ + 1 > MaxTemporaries)
            return false;
        block_.Shortcuts.push_back(native->Shortcut.Run);
        TBlockOp call{.Code = TCode::Shortcut, .Target = results_,
                      .Left = static_cast<int16_t>(block_.Shortcuts.size() - 1),
                      .Right = static_cast<int16_t>(resumeDepth_), .Index = step.At, .Value = resumeAt_};
        if (!ListRead(native->Shortcut.Reads, count, call)) {
            ArgumentsOf(count);
            ops_.push_back(call);
        }
        depth_ -= count;
        block_.LowestStack = std::min(block_.LowestStack, depth_);
        // A CALL with no budget left meets the check first, as a plain step.
        block_.Budget = std::max(block_.Budget, counted + 1);
        Written(4) = {TFrom::Start, Location(TPlace::Result, results_++)};
        ++calls_;
        return true;
    }

    // A shortcut's arguments, each from where the block has it.
    void ArgumentsOf(int32_t count)
    {
        for (int32_t argument = 0; argument < count; ++argument) {
            const TValue value = values_[Location(TPlace::Stack, depth_ - count + argument)];
            static constexpr TCode codes[] = {TCode::ArgumentAt, TCode::ArgumentConstant, TCode::ArgumentInt,
                                              TCode::ArgumentFloat, TCode::ArgumentIntAsFloat};
            TBlockOp op{.Code = codes[static_cast<int>(value.From)], .Target = static_cast<int16_t>(argument),
                        .Left = value.Index, .Value = value.Index};
            if (value.From == TFrom::Start) {
                op.SourcePlace = locations_[value.Index].Place;
                op.Value = locations_[value.Index].Index;
            }
            ops_.push_back(op);
        }
    }

    // The shortcut call as a list read of the block's own, when the list is a starting value
    // and an element's index an int: a temporary, an int constant, or a starting value checked
    // here to be one (declining as the shortcut does). False when it cannot be one.
    bool ListRead(TNativeShortcut::TListRead reads, int32_t count, TBlockOp call)
    {
        using TListRead = TNativeShortcut::TListRead;
        const int32_t needed = reads == TListRead::Element ? 2 : reads == TListRead::Count ? 1 : 0;
        if (needed == 0 || count != needed || ints_ + 1 > MaxTemporaries) return false;
        const TValue list = values_[Location(TPlace::Stack, depth_ - count)];
        if (list.From != TFrom::Start) return false;
        call.SourcePlace = locations_[list.Index].Place;
        call.Next = locations_[list.Index].Index;
        call.Code = TCode::ListCount;
        if (reads == TListRead::Element) {
            const TValue index = values_[Location(TPlace::Stack, depth_ - 1)];
            if (index.From == TFrom::Start && startingInt_[index.Index] >= 0) {
                call.Operation = static_cast<uint8_t>(startingInt_[index.Index]);
            } else if (index.From == TFrom::Start) {
                call.Operation = static_cast<uint8_t>(ints_);
                ops_.push_back({.Code = TCode::IntOf, .Place = locations_[index.Index].Place, .Target = ints_++,
                                .Right = call.Right, .Index = locations_[index.Index].Index, .Value = call.Value});
            } else if (index.From == TFrom::Int) {
                call.Operation = static_cast<uint8_t>(index.Index);
            } else if (index.From == TFrom::Constant && block_.Constants[index.Index].Is(TDataType::Int)) {
                call.Operation = static_cast<uint8_t>(ints_);
                ops_.push_back({.Code = TCode::IntConstant, .Target = ints_++, .Value = block_.Constants[index.Index].Int()});
            } else {
                return false;
            }
            call.Code = TCode::ListElement;
        }
        ops_.push_back(call);
        return true;
    }

    // The scratch registers read where the block goes on, by either way.
    uint8_t ScratchReadAfter() const
    {
        uint8_t read = 0;
        if (block_.JumpOrders != 0) read |= ScratchRegistersRead(steps_, block_.Target);
        if (block_.JumpOrders != 0b111) read |= ScratchRegistersRead(steps_, block_.Otherwise);
        return read;
    }

    bool HasRoom() const
    {
        // An instruction adds at most three locations and five temporaries.
        return locations_.size() + 3 <= MaxLocations && ints_ + 5 <= MaxTemporaries && floats_ + 5 <= MaxTemporaries;
    }

    int16_t Location(TPlace place, int32_t index)
    {
        for (size_t i = 0; i < locations_.size(); ++i) {
            if (locations_[i].Place == place && locations_[i].Index == index) return static_cast<int16_t>(i);
        }
        const auto location = static_cast<int16_t>(locations_.size());
        locations_.push_back({place, index});
        values_.push_back({TFrom::Start, location});
        startingInt_.push_back(-1);
        checkedText_.push_back(false);
        return location;
    }

    TValue& Register(uint8_t index) { return values_[Location(TPlace::Register, index)]; }
    // Writing register 5 replaces the whole value, comparison result and all.
    TValue& Written(uint8_t index)
    {
        if (index == 5) compared_ = -1;
        return Register(index);
    }
    // A register's value, unless it is register 5 holding a comparison result beside a value
    // the block cannot follow as one.
    bool Read(uint8_t index, TValue& value)
    {
        value = Register(index);
        return (index != 5 || compared_ < 0) && value.From != TFrom::BalancedConstant;
    }
    TValue& Variable(const TStep& step)
    {
        if (step.Op == TStepOp::LoadGlobal || step.Op == TStepOp::StoreGlobal)
            return values_[Location(TPlace::Global, step.Index)];
        block_.LowestLocal = std::min(block_.LowestLocal, step.Index);
        block_.HighestLocal = std::max(block_.HighestLocal, step.Index);
        return values_[Location(TPlace::Local, step.Index)];
    }

    TValue Constant(const TScriptValue& value)
    {
        block_.Constants.push_back(value);
        return {TFrom::Constant, static_cast<int16_t>(block_.Constants.size() - 1)};
    }

    // A value's kind as far as the block knows: a starting value is taken to be an int, which
    // the run checks first.
    TKnown KindOf(const TValue& value) const
    {
        switch (value.From) {
        case TFrom::Start:
        case TFrom::Int: return TKnown::Int;
        case TFrom::Float:
        case TFrom::IntAsFloat: return TKnown::Float;
        case TFrom::BalancedConstant: return TKnown::Other;
        case TFrom::Constant: {
            const TScriptValue& constant = block_.Constants[value.Index];
            if (constant.Is(TDataType::Int)) return TKnown::Int;
            return constant.Is(TDataType::Float) ? TKnown::Float : TKnown::Other;
        }
        }
        return TKnown::Other;
    }

    int16_t AddOp(TCode code, uint8_t operation, int16_t target, int16_t left, int16_t right = 0)
    {
        ops_.push_back({.Code = code, .Operation = operation, .Target = target, .Left = left, .Right = right});
        return target;
    }

    int16_t IntOf(const TValue& value)
    {
        if (value.From == TFrom::Int) return value.Index;
        if (value.From == TFrom::Constant) {
            reads_.push_back({.Code = TCode::IntConstant, .Target = ints_, .Value = block_.Constants[value.Index].Int()});
            return ints_++;
        }
        int16_t& starting = startingInt_[value.Index];
        if (starting < 0) {
            const TLocation& location = locations_[value.Index];
            // A shortcut's result is there only once the shortcut ran.
            (location.Place == TPlace::Result ? ops_ : reads_)
                .push_back({.Code = TCode::IntOf, .Place = location.Place, .Target = ints_,
                            .Right = static_cast<int16_t>(resumeDepth_), .Index = location.Index, .Value = resumeAt_});
            starting = ints_++;
        }
        return starting;
    }

    int16_t FloatOf(const TValue& value)
    {
        if (value.From == TFrom::Float) return value.Index;
        if (value.From == TFrom::IntAsFloat) return AddOp(TCode::IntToFloat, 0, floats_++, value.Index);
        if (value.From == TFrom::Constant && KindOf(value) == TKnown::Float) {
            reads_.push_back({.Code = TCode::FloatConstant, .Target = floats_, .Value = value.Index});
            return floats_++;
        }
        return AddOp(TCode::IntToFloat, 0, floats_++, IntOf(value));
    }

    // Two numbers brought to a common kind as balancing does, an int left turning into a float
    // beside a float right; false when either is no number.
    bool Numbers(uint8_t leftRegister, TValue left, const TValue& right, bool& floats, int16_t& leftTemporary,
                 int16_t& rightTemporary)
    {
        const TKnown leftKind = KindOf(left);
        const TKnown rightKind = KindOf(right);
        if (leftKind == TKnown::Other || rightKind == TKnown::Other) return false;
        floats = leftKind == TKnown::Float || rightKind == TKnown::Float;
        if (!floats) {
            leftTemporary = IntOf(left);
            rightTemporary = IntOf(right);
            return true;
        }
        if (leftKind == TKnown::Int) Written(leftRegister) = left = {TFrom::IntAsFloat, IntOf(left)};
        leftTemporary = FloatOf(left);
        rightTemporary = FloatOf(right);
        return true;
    }

    // The divisor of a DIV or MOD by an int constant of 2 or more, else 0.
    int32_t ConstantDivisor(uint8_t opcode, const TValue& right) const
    {
        if (opcode != static_cast<uint8_t>(TOpCode::DIV) && opcode != static_cast<uint8_t>(TOpCode::MOD)) return 0;
        if (right.From != TFrom::Constant || !block_.Constants[right.Index].Is(TDataType::Int)) return 0;
        const int32_t divisor = block_.Constants[right.Index].Int();
        return divisor >= 2 ? divisor : 0;
    }

    // Divisions are slow; by a constant, a multiplication does it.
    int16_t DivideByConstant(uint8_t opcode, int16_t left, int32_t divisor)
    {
        const bool remainder = opcode == static_cast<uint8_t>(TOpCode::MOD);
        block_.Multipliers.push_back(DivisionMultiplier(static_cast<uint32_t>(divisor)));
        ops_.push_back({.Code = remainder ? TCode::IntRemainderByConstant : TCode::IntDivideByConstant,
                        .Target = ints_, .Left = left,
                        .Index = static_cast<int32_t>(block_.Multipliers.size() - 1), .Value = divisor});
        return ints_++;
    }

    bool IsIntConstant(const TValue& value) const
    {
        return value.From == TFrom::Constant && block_.Constants[value.Index].Is(TDataType::Int);
    }

    // An int operation whose right operand is an int constant, which the operation carries.
    int16_t WithConstant(TCode code, int16_t left, const TValue& constant)
    {
        ops_.push_back({.Code = code, .Target = ints_, .Left = left, .Value = block_.Constants[constant.Index].Int()});
        return ints_++;
    }

    bool IsTextConstant(const TValue& value) const
    {
        return value.From == TFrom::Constant && block_.Constants[value.Index].Is(TDataType::String);
    }

    // The relation of the text the location starts with and the constant, its location checked
    // to hold a text first.
    int16_t TextRelation(uint8_t operation, int16_t location, int16_t constant, bool constantFirst)
    {
        const TLocation& where = locations_[location];
        if (!checkedText_[location]) {
            // A shortcut's result is there only once the shortcut ran.
            (where.Place == TPlace::Result ? ops_ : reads_)
                .push_back({.Code = TCode::TextOf, .Place = where.Place, .Right = static_cast<int16_t>(resumeDepth_),
                            .Index = where.Index, .Value = resumeAt_});
            checkedText_[location] = true;
        }
        ops_.push_back({.Code = TCode::TextRelation, .Operation = operation, .Place = where.Place, .Target = ints_,
                        .Left = constantFirst, .Index = where.Index, .Value = constant});
        return ints_++;
    }

    // A value a call returned, which may be of any kind: register 4 or a shortcut's result as
    // the block has them from the start, not checked to be an int.
    bool IsReturned(const TValue& value) const
    {
        if (value.From != TFrom::Start || startingInt_[value.Index] >= 0) return false;
        const TLocation& where = locations_[value.Index];
        return where.Place == TPlace::Result || (where.Place == TPlace::Register && where.Index == 4);
    }

    // The relation of a value a call returned and an int constant, balanced as the run finds
    // the value; the constant's register takes the form balancing gives it.
    int16_t ReturnedRelation(const TStep& step, bool constantFirst, const TValue& a, const TValue& b)
    {
        const TValue& value = constantFirst ? b : a;
        const TScriptValue constant = block_.Constants[(constantFirst ? a : b).Index];
        TScriptValue digits = constant;
        digits.CoerceToString();
        TScriptValue asFloat = constant;
        asFloat.CoerceToFloat();
        const int16_t forms = Constant(constant).Index;
        Constant(digits);
        Constant(asFloat);
        const TLocation& where = locations_[value.Index];
        const int16_t result = ints_;
        ops_.push_back({.Code = TCode::RelationToIntConstant, .Operation = step.Operation, .Place = where.Place,
                        .Target = result, .Left = constantFirst, .Right = static_cast<int16_t>(resumeDepth_),
                        .Index = where.Index, .Value = resumeAt_, .Next = forms});
        ints_ += 2;
        Written(constantFirst ? step.A : step.B) = {TFrom::BalancedConstant, forms, static_cast<int16_t>(result + 1)};
        relatesReturned_ = true;
        return result;
    }

    bool IsFloatZero(const TValue& value) const
    {
        return value.From == TFrom::Constant && block_.Constants[value.Index].Is(TDataType::Float) &&
               block_.Constants[value.Index].Float() == 0.0;
    }

    // Follows one step; false when its values make it one the block cannot hold.
    bool Follow(const TStep& step)
    {
        TValue a;
        TValue b;
        bool floats = false;
        int16_t left = 0;
        int16_t right = 0;
        switch (step.Op) {
        case TStepOp::LoadConstant: Written(step.A) = Constant(*step.Constant); return true;
        case TStepOp::LoadLocal:
        case TStepOp::LoadGlobal: Written(step.A) = Variable(step); return true;
        case TStepOp::StoreLocal:
        case TStepOp::StoreGlobal:
            if (!Read(step.A, a)) return false;
            Variable(step) = a;
            return true;
        case TStepOp::Move:
            if (!Read(step.B, b)) return false;
            Written(step.A) = b;
            return true;
        case TStepOp::Push:
            if (!Read(step.A, a)) return false;
            Push(a);
            return true;
        case TStepOp::PushNull: Push(Constant(TScriptValue::FromObject(nullptr))); return true;
        case TStepOp::Pop: {
            const TValue popped = Pop();
            Written(step.A) = popped;
            return true;
        }
        case TStepOp::Arithmetic:
            if (!Read(step.A, a) || !Read(step.B, b)) return false;
            if (const int32_t divisor = ConstantDivisor(step.Operation, b); divisor > 0 && KindOf(a) == TKnown::Int) {
                Written(step.A) = {TFrom::Int, DivideByConstant(step.Operation, IntOf(a), divisor)};
                return true;
            }
            if (IsIntConstant(b) && KindOf(a) == TKnown::Int) {
                Written(step.A) = {TFrom::Int, WithConstant(IntCode(TCode::IntAddConstant, TOpCode::ADD, step.Operation), IntOf(a), b)};
                return true;
            }
            if (!Numbers(step.A, a, b, floats, left, right)) return false;
            if (floats) Written(step.A) = {TFrom::Float, AddOp(TCode::FloatArithmetic, step.Operation, floats_++, left, right)};
            else Written(step.A) = {TFrom::Int, AddOp(IntCode(TCode::IntAdd, TOpCode::ADD, step.Operation), 0, ints_++, left, right)};
            return true;
        case TStepOp::Unary:
            if (!Read(step.A, a) || KindOf(a) == TKnown::Other) return false;
            if (KindOf(a) == TKnown::Float) Written(step.A) = {TFrom::Float, AddOp(TCode::FloatUnary, step.Operation, floats_++, FloatOf(a))};
            else Written(step.A) = {TFrom::Int, AddOp(IntCode(TCode::IntAdd, TOpCode::ADD, step.Operation), 0, ints_++, IntOf(a))};
            return true;
        case TStepOp::Relation:
            if (!Read(step.A, a) || !Read(step.B, b)) return false;
            if (IsTextConstant(a) != IsTextConstant(b)) {
                const bool constantFirst = IsTextConstant(a);
                const TValue& value = constantFirst ? b : a;
                if (value.From != TFrom::Start) return false;
                Push({TFrom::Int, TextRelation(step.Operation, value.Index, (constantFirst ? a : b).Index, constantFirst)});
                return true;
            }
            if (IsIntConstant(a) != IsIntConstant(b) && IsReturned(IsIntConstant(a) ? b : a)) {
                Push({TFrom::Int, ReturnedRelation(step, IsIntConstant(a), a, b)});
                return true;
            }
            if (IsIntConstant(b) && KindOf(a) == TKnown::Int) {
                Push({TFrom::Int, WithConstant(IntCode(TCode::IntIsEqualConstant, TOpCode::IS_EQ, step.Operation), IntOf(a), b)});
                return true;
            }
            if (!Numbers(step.A, a, b, floats, left, right)) return false;
            Push({TFrom::Int,
                  AddOp(floats ? TCode::FloatRelation : IntCode(TCode::IntIsEqual, TOpCode::IS_EQ, step.Operation), step.Operation, ints_++, left, right)});
            return true;
        case TStepOp::Compare: {
            if (!Read(step.A, a) || !Read(step.B, b)) return false;
            int16_t result = 0;
            if (KindOf(a) == TKnown::Int && IsFloatZero(b)) {
                // An int against a float 0.0 (a condition's test) compares as the int itself.
                result = IntOf(a);
                Written(step.A) = {TFrom::IntAsFloat, result};
            } else if (KindOf(a) == TKnown::Int && IsIntConstant(b)) {
                result = WithConstant(TCode::IntSubConstant, IntOf(a), b);
            } else {
                if (!Numbers(step.A, a, b, floats, left, right)) return false;
                result = floats ? AddOp(TCode::FloatCompare, 0, ints_++, left, right)
                                : AddOp(TCode::IntSub, 0, ints_++, left, right);
            }
            // An int in register 5 is its int slot; anything else keeps its value beside it.
            if (Register(5).From == TFrom::Int) Register(5) = {TFrom::Int, result};
            else compared_ = result;
            return true;
        }
        case TStepOp::EnumCount: {
            // Of the list a location starts with; no list: plain steps, which raise the error.
            if (!Read(step.A, a) || a.From != TFrom::Start) return false;
            const TLocation list = locations_[a.Index];
            ops_.push_back({.Code = TCode::EnumCount, .SourcePlace = list.Place, .Target = ints_,
                            .Right = static_cast<int16_t>(resumeDepth_), .Value = resumeAt_, .Next = list.Index});
            Written(step.B) = {TFrom::Int, ints_++};
            return true;
        }
        case TStepOp::EnumItem: {
            // Into a local, at an int index; the element a result of its own.
            if (step.Index >= 0 || results_ >= TStraightBlock::MaxResults || !Read(step.A, a) || !Read(step.B, b) ||
                a.From != TFrom::Start || KindOf(b) != TKnown::Int)
                return false;
            const TLocation list = locations_[a.Index];
            const int16_t index = IntOf(b);
            ops_.push_back({.Code = TCode::EnumItem, .Operation = static_cast<uint8_t>(index), .SourcePlace = list.Place,
                            .Target = results_, .Right = static_cast<int16_t>(resumeDepth_), .Value = resumeAt_,
                            .Next = list.Index});
            const TValue element{TFrom::Start, Location(TPlace::Result, results_++)};
            Variable(step) = element;
            return true;
        }
        case TStepOp::LogicalNot:
            if (!Read(step.A, a) || KindOf(a) == TKnown::Other) return false;
            if (KindOf(a) == TKnown::Float) Written(step.A) = {TFrom::Int, AddOp(TCode::FloatNot, 0, ints_++, FloatOf(a))};
            else Written(step.A) = {TFrom::Int, AddOp(TCode::IntNot, 0, ints_++, IntOf(a))};
            return true;
        default: return true;  // opcode 12
        }
    }

    void Push(const TValue& value)
    {
        const int32_t cell = depth_++;
        block_.HighestStack = std::max(block_.HighestStack, depth_);
        values_[Location(TPlace::Stack, cell)] = value;
    }

    TValue Pop()
    {
        --depth_;
        block_.LowestStack = std::min(block_.LowestStack, depth_);
        return values_[Location(TPlace::Stack, depth_)];
    }

    // The write of a location's end value.
    TBlockOp WriteOf(int16_t location, const TValue& value)
    {
        static constexpr TCode codes[] = {TCode::WriteCopy,       TCode::WriteConstant,  TCode::WriteInt,
                                          TCode::WriteFloat,      TCode::WriteIntAsFloat, TCode::WriteBalancedConstant};
        TBlockOp write{.Code = codes[static_cast<int>(value.From)], .Place = locations_[location].Place,
                       .Left = value.From == TFrom::BalancedConstant ? value.Form : value.Index,
                       .Index = locations_[location].Index, .Value = value.Index};
        if (value.From == TFrom::Start) {
            write.SourcePlace = locations_[value.Index].Place;
            write.Value = locations_[value.Index].Index;
        }
        return write;
    }

    // The writes of every changed location: first the copies of starting values, each before
    // the write that overwrites its source, then the rest; false when two copies form a ring,
    // which no order of writes allows (no block then). Stack cells from depth on lie above the
    // top, where nothing reads them before a push writes them again: they are left as they are.
    bool OrderWrites(std::vector<TBlockOp>& writes, int32_t depth, uint8_t scratchRead)
    {
        std::vector<std::pair<int16_t, TValue>> copies;
        std::vector<TBlockOp> others;
        for (size_t i = 0; i < values_.size(); ++i) {
            const auto location = static_cast<int16_t>(i);
            TValue value = values_[i];
            if (value == TValue{TFrom::Start, location}) continue;
            if (locations_[i].Place == TPlace::Stack && locations_[i].Index >= depth) continue;
            if (locations_[i].Place == TPlace::Register && locations_[i].Index < 4 && !(scratchRead >> locations_[i].Index & 1))
                continue;
            // A starting value the block checked to be an int is the int it read.
            if (value.From == TFrom::Start && startingInt_[value.Index] >= 0) value = {TFrom::Int, startingInt_[value.Index]};
            if (value.From == TFrom::Start) copies.emplace_back(location, value);
            else others.push_back(WriteOf(location, value));
            // Nothing but the block's own write changes a location between its check and its
            // write: it still holds that int.
            if (value.From == TFrom::Int && startingInt_[i] >= 0) others.back().Code = TCode::WriteIntOverInt;
        }
        while (!copies.empty()) {
            const auto ready = std::find_if(copies.begin(), copies.end(), [&](const auto& candidate) {
                return std::none_of(copies.begin(), copies.end(),
                                    [&](const auto& other) { return other.second.Index == candidate.first; });
            });
            if (ready == copies.end()) return false;
            writes.push_back(WriteOf(ready->first, ready->second));
            copies.erase(ready);
        }
        writes.insert(writes.end(), others.begin(), others.end());
        if (compared_ >= 0) writes.push_back({.Code = TCode::WriteCompare, .Left = compared_, .Index = 5});
        return true;
    }

    // A loop whose next round is known before its writes: see TStraightBlock::Ops.
    void PlanLoop(std::vector<TBlockOp>& writes, int32_t segment)
    {
        // A text relation, or one of a returned value, reads its location, checked at the start
        // of every round, as the last round wrote it: only a round that writes everything and
        // checks again may hold one.
        if (block_.FinalDepth != 0 || relatesReturned_ ||
            std::find(checkedText_.begin(), checkedText_.end(), true) != checkedText_.end())
            return;
        int16_t branch = -1;
        if (block_.JumpOrders != 0b111) {
            const TValue& register5 = Register(5);
            if (compared_ >= 0) branch = compared_;
            else if (register5.From == TFrom::Int) branch = register5.Index;
            else return;
        }
        std::vector<std::pair<int16_t, int16_t>> carries;
        for (size_t i = 0; i < values_.size(); ++i) {
            // A CMP changes register 5's int even where its value stays: the next round would
            // read the int it started with.
            const bool compared = compared_ >= 0 && locations_[i].Place == TPlace::Register && locations_[i].Index == 5;
            if (startingInt_[i] >= 0 && compared) return;
            if (startingInt_[i] < 0 || values_[i] == TValue{TFrom::Start, static_cast<int16_t>(i)}) continue;
            if (values_[i].From != TFrom::Int) return;
            carries.emplace_back(startingInt_[i], values_[i].Index);
        }
        // Carries take effect at once: none may feed on another's starting int.
        for (const auto& carry : carries) {
            if (std::any_of(carries.begin(), carries.end(), [&](const auto& other) { return other.first == carry.second; }))
                return;
        }
        // What the next round reads from its location: the sources of copies, and what the
        // round's operations read (a list read's list and index, a shortcut's arguments).
        const auto readsFrom = [](const TBlockOp& write) {
            return [&write](const TBlockOp& op) {
                switch (op.Code) {
                case TCode::WriteCopy:
                case TCode::ArgumentAt: return op.SourcePlace == write.Place && op.Value == write.Index;
                case TCode::ListElement:
                case TCode::ListCount:
                case TCode::EnumCount:
                case TCode::EnumItem: return op.SourcePlace == write.Place && op.Next == write.Index;
                case TCode::IntOf: return op.Place == write.Place && op.Index == write.Index;
                default: return false;
                }
            };
        };
        const auto round = block_.Ops.begin() + segment + static_cast<std::ptrdiff_t>(reads_.size());
        std::vector<TBlockOp> loop;
        for (const TBlockOp& write : writes) {
            if (std::any_of(writes.begin(), writes.end(), readsFrom(write)) ||
                std::any_of(round, block_.Ops.end(), readsFrom(write)))
                loop.push_back(write);
        }
        block_.PredictableLoop = true;
        block_.BranchTemporary = branch;
        // Decide goes on at the round's writes when it goes round, else at all writes.
        const auto roundWrites = static_cast<int32_t>(block_.Ops.size()) + 1;
        const auto all = roundWrites + static_cast<int32_t>(loop.size()) + 1;
        block_.Carries = std::move(carries);
        block_.Ops.push_back({.Code = TCode::Decide, .Index = all, .Value = roundWrites});
        block_.AllWrites = all;
        block_.Ops.insert(block_.Ops.end(), loop.begin(), loop.end());
        block_.Ops.push_back({.Code = TCode::Repeat, .Value = segment + static_cast<int32_t>(reads_.size())});
    }

    // A predictable loop's carried int whose making operation can write it where the next round
    // reads it: that operation writes the starting int's temporary itself and whatever reads it
    // after reads that, so Repeat copies nothing, and Decide goes round without it when nothing
    // is left to it. Not when anything after the operation still reads the starting int as it
    // was, another carry shares the int, or an operation after it in the round may decline.
    void CarryInPlace()
    {
        std::vector<TBlockOp>& ops = block_.Ops;
        const TRound round = Round();
        const size_t roundStart = round.Start, decide = round.Decide, last = round.LastDecline;
        // An operation before the round's last that may decline must leave the int as the last
        // round made it (see AllWrites).
        const size_t firstFree = last == decide ? roundStart : last + 1;
        std::vector<std::pair<int16_t, int16_t>> kept;
        for (const auto& carry : block_.Carries) {
            const int16_t next = carry.first;
            const int16_t now = carry.second;
            size_t made = decide;
            for (size_t i = roundStart; i < decide; ++i) {
                if (MakesInt(ops[i].Code) && ops[i].Target == now) made = i;
            }
            bool inPlace = made < decide && made >= firstFree && block_.BranchTemporary != next &&
                           std::count_if(block_.Carries.begin(), block_.Carries.end(),
                                         [&](const auto& other) { return other.second == now; }) == 1;
            for (size_t i = made + 1; inPlace && i < ops.size(); ++i) {
                if (!ForEachIntRead(ops[i], [&](const auto& read) { inPlace = inPlace && read != next; })) return;
            }
            if (!inPlace) {
                kept.emplace_back(next, now);
                continue;
            }
            ops[made].Target = next;
            for (size_t i = made + 1; i < ops.size(); ++i) {
                ForEachIntRead(ops[i], [&](auto& read) {
                    if (read == now) read = static_cast<std::remove_reference_t<decltype(read)>>(next);
                });
            }
            if (block_.BranchTemporary == now) block_.BranchTemporary = next;
        }
        block_.Carries = std::move(kept);
        // With nothing to write or copy, the next round starts straight after Decide.
        if (block_.Carries.empty() && ops[decide + 1].Code == TCode::Repeat) ops[decide].Value = ops[decide + 1].Value;
    }

    // A predictable loop's round: its first operation, its Decide and its last operation that may
    // decline (Decide when none).
    struct TRound {
        size_t Start;
        size_t Decide;
        size_t LastDecline;
    };
    TRound Round() const
    {
        const std::vector<TBlockOp>& ops = block_.Ops;
        const auto decide = static_cast<size_t>(
            std::find_if(ops.begin(), ops.end(), [](const TBlockOp& op) { return op.Code == TCode::Decide; }) - ops.begin());
        // Repeat lies just before all writes and goes back to the round's first operation.
        const auto start = static_cast<size_t>(ops[ops[decide].Index - 1].Value);
        return {start, decide, LastDecline(start, decide)};
    }

    // The round's last operation that may decline after its first round, or decide when none: a
    // list's count declines only for what no round changes, a list it does not write. The
    // writes of everything, which follow AllWrites up to Leave, are all the block writes.
    size_t LastDecline(size_t roundStart, size_t decide) const
    {
        const std::vector<TBlockOp>& ops = block_.Ops;
        const auto writes = [&](const TBlockOp& op) {
            return std::any_of(ops.begin() + block_.AllWrites, ops.end(), [&](const TBlockOp& write) {
                return write.Code != TCode::Leave && write.Place == op.SourcePlace && write.Index == op.Next;
            }) || op.SourcePlace == TPlace::Result;
        };
        size_t last = decide;
        for (size_t i = roundStart; i < decide; ++i) {
            const bool count = ops[i].Code == TCode::ListCount || ops[i].Code == TCode::EnumCount;
            if (MayDecline(ops[i].Code) && (!count || writes(ops[i]))) last = i;
        }
        return last;
    }

    // Whether a decline in a later round of a predictable loop finds what the writes of
    // everything read as the last round left them: each int, float and shortcut result they read
    // made in the round after its last operation that may decline (or by that operation itself,
    // which makes nothing when it declines), or before the round and not changed by Repeat.
    bool DeclinesFindTheLastRound()
    {
        std::vector<TBlockOp>& ops = block_.Ops;
        const TRound round = Round();
        const size_t roundStart = round.Start, decide = round.Decide, last = round.LastDecline;
        if (last == decide) return true;
        // Where the round makes a temporary or result, or decide when it does not.
        const auto made = [&](int32_t target, auto makes) {
            size_t at = decide;
            for (size_t i = roundStart; i < decide; ++i) {
                if (makes(ops[i].Code) && ops[i].Target == target) at = i;
            }
            return at;
        };
        const auto after = [&](size_t at) { return at >= last; };
        bool finds = true;
        for (size_t i = static_cast<size_t>(block_.AllWrites); i < ops.size(); ++i) {
            TBlockOp& write = ops[i];
            ForEachIntRead(write, [&](const auto& read) {
                const size_t at = made(read, MakesInt);
                const bool carried = std::any_of(block_.Carries.begin(), block_.Carries.end(),
                                                 [&](const auto& carry) { return carry.first == read; });
                finds = finds && (at < decide ? after(at) : !carried);
            });
            if (write.Code == TCode::WriteFloat) {
                const size_t at = made(write.Left, MakesFloat);
                finds = finds && (at == decide || at > last);
            }
            if (write.Code == TCode::WriteCopy && write.SourcePlace == TPlace::Result) {
                const size_t at = made(write.Value, [](TCode code) {
                    return code == TCode::Shortcut || code == TCode::ListElement || code == TCode::ListCount ||
                           code == TCode::EnumItem;
                });
                finds = finds && (at == decide || after(at));
            }
        }
        return finds;
    }
};

std::vector<bool> BlockStarts(const std::vector<TStep>& steps, const std::vector<int32_t>& entryPoints)
{
    const auto count = static_cast<int32_t>(steps.size()) - 1;  // the end step starts nothing
    std::vector<bool> starts(steps.size(), false);
    if (count > 0) starts[0] = true;
    for (int32_t entry : entryPoints) {
        if (entry >= 0 && entry < count) starts[entry] = true;
    }
    for (int32_t i = 0; i < count; ++i) {
        const TStep& step = steps[i];
        if (step.Op == TStepOp::Jump || step.Op == TStepOp::JumpIf) starts[step.Target] = true;
        if ((EndsBlock(step) || step.Op == TStepOp::Jump) && i + 1 < count) starts[i + 1] = true;
    }
    return starts;
}

// Moves each starting int's check among the block's leading int operations to just before the
// first of them that reads it, where it can pair with that reader. Those operations change
// nothing but temporaries, so a check declining later still finds every location as the segment
// started with it. A predictable loop's next rounds start past its checks: it keeps its order.
void CheckStartingIntsAtFirstUse(TStraightBlock& block)
{
    if (block.PredictableLoop) return;
    std::vector<TBlockOp>& ops = block.Ops;
    const auto onTemporaries = [](TCode code) {
        return code == TCode::IntOf || code == TCode::IntConstant || code == TCode::IntDivideByConstant ||
               code == TCode::IntRemainderByConstant || IsIntOperation(code);
    };
    size_t end = 0;
    while (end < ops.size() && onTemporaries(ops[end].Code)) ++end;
    // From the last back, so a check moves past those after it already placed.
    for (size_t i = end; i-- > 0;) {
        if (ops[i].Code != TCode::IntOf) continue;
        const int16_t checked = ops[i].Target;
        size_t reader = i + 1;
        const auto readsChecked = [&](TBlockOp& op) {
            bool reads = false;
            ForEachIntRead(op, [&](int16_t read) { reads = reads || read == checked; });
            return reads;
        };
        while (reader < end && !readsChecked(ops[reader])) ++reader;
        if (reader < end) std::rotate(ops.begin() + static_cast<std::ptrdiff_t>(i), ops.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                      ops.begin() + static_cast<std::ptrdiff_t>(reader));
    }
}

// Gives the record of each operation whose int the next one reads at once the code of the pair
// where there is one (see TCode), so the int goes on in a register; the next keeps its own.
void FusePairs(std::vector<TBlockOp>& ops)
{
    const auto among = [](TCode code, TCode first, TCode last) { return code >= first && code <= last; };
    const auto moved = [](TCode code, TCode from, TCode to) {
        return static_cast<TCode>(static_cast<int>(to) + static_cast<int>(code) - static_cast<int>(from));
    };
    // From the end, so a relation has taken its Branch before the starting int it reads is met.
    for (size_t i = ops.size(); i-- > 1;) {
        TBlockOp& op = ops[i - 1];
        TBlockOp& next = ops[i];
        // An addition reads its operands either way round: the starting int goes to the left.
        if (op.Code == TCode::IntOf && next.Code == TCode::IntAdd && next.Right == op.Target) std::swap(next.Left, next.Right);
        // The last write and the exit: one step fewer between a block's work and the code it
        // goes on to.
        if ((op.Code == TCode::WriteCompare || op.Code == TCode::WriteInt) &&
            (next.Code == TCode::Exit || next.Code == TCode::CallScript || next.Code == TCode::ReturnAfter)) {
            const int exit = next.Code == TCode::Exit ? 0 : next.Code == TCode::CallScript ? 1 : 2;
            const TCode first = op.Code == TCode::WriteCompare ? TCode::WriteCompareExit : TCode::WriteIntExit;
            op.Code = static_cast<TCode>(static_cast<int>(first) + exit);
            continue;
        }
        if (next.Left != op.Target) continue;
        if (among(op.Code, TCode::IntIsEqualConstant, TCode::IntIsNotEqualConstant) && next.Code == TCode::Branch) {
            op.Code = moved(op.Code, TCode::IntIsEqualConstant, TCode::IntIsEqualConstantBranch);
        } else if ((op.Code == TCode::IntAddConstant || op.Code == TCode::IntSubConstant) && next.Code == TCode::WriteInt) {
            op.Code = op.Code == TCode::IntAddConstant ? TCode::IntAddConstantWrite : TCode::IntSubConstantWrite;
        } else if (op.Code == TCode::IntOf) {
            if (among(next.Code, TCode::IntIsEqualConstantBranch, TCode::IntIsNotEqualConstantBranch))
                op.Code = moved(next.Code, TCode::IntIsEqualConstantBranch, TCode::IntOfIsEqualConstantBranch);
            else if (next.Code == TCode::IntAddConstant) op.Code = TCode::IntOfAddConstant;
            else if (next.Code == TCode::IntSubConstant) op.Code = TCode::IntOfSubConstant;
            else if (next.Code == TCode::IntIncrement) op.Code = TCode::IntOfIncrement;
            else if (next.Code == TCode::IntDecrement) op.Code = TCode::IntOfDecrement;
            else if (next.Code == TCode::IntAdd) op.Code = TCode::IntOfAdd;
            else if (next.Code == TCode::IntSub) op.Code = TCode::IntOfSub;
            else if (next.Code == TCode::IntMulConstant) op.Code = TCode::IntOfMulConstant;
        }
    }
}

}  // namespace

std::vector<std::shared_ptr<const TStraightBlock>> BuildStraightBlocks(const std::vector<TStep>& steps,
                                                                       const std::vector<int32_t>& entryPoints)
{
    std::vector<std::shared_ptr<const TStraightBlock>> blocks(steps.size());
    std::vector<bool> starts = BlockStarts(steps, entryPoints);
    for (size_t i = 0; i < steps.size(); ++i) {
        if (!starts[i]) continue;
        TBlockBuilder builder(steps, static_cast<int32_t>(i));
        std::shared_ptr<TStraightBlock> block = builder.Build();
        if (builder.Unpredictable) block = TBlockBuilder(steps, static_cast<int32_t>(i), false).Build();
        if (block) {
            CheckStartingIntsAtFirstUse(*block);
            FusePairs(block->Ops);
        }
        blocks[i] = std::move(block);
        for (const int32_t next : builder.Continues) {
            if (static_cast<size_t>(next) + 1 < steps.size()) starts[next] = true;
        }
    }
    return blocks;
}

