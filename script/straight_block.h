#pragma once
// Straight runs of the compiler's expression code (loads, stores, moves, pushes, pops, int
// arithmetic and comparisons, ending at most in jumps) run as one step. Decoding follows the
// run once and keeps only what it computes, as a few int operations, and the value every
// touched register, variable and stack cell ends with: a copy of the value it came from, with
// the fields the run set. A run whose values or stack are not what it was decoded for (a kind
// other than int, a variable outside its cells) runs instruction by instruction instead, so
// errors still come from the failing instruction.
#include "script/runtime_value.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct TDecodedInstruction;
class TScriptStack;

// Where a value of the block lives: a register, a global, a local (its index below the frame),
// or a stack cell counted from the top of the stack when the block starts.
struct TBlockLocation {
    enum class TPlace : uint8_t { Register, Global, Local, Stack };
    TPlace Place = TPlace::Register;
    int32_t Index = 0;
};

// One operation on the block's temporaries. Every operation reads the values as they were when
// the block started, as all run before the first value is written.
struct TBlockStep {
    enum class TKind : uint8_t {
        IntOf,               // Target = the int of location Left
        Arithmetic,          // Target = Left OpCode Right
        ArithmeticConstant,  // Target = Left OpCode Constant
        Relation,            // Target = 1 when Left OpCode Right holds, else 0
        IntToFloat,          // float Target = int Left
        FloatCompare,        // Target = the int of (float Left - float Right), as CMP makes it
    };
    TKind Kind = TKind::IntOf;
    uint8_t OpCode = 0;
    int16_t Target = 0;
    int16_t Left = 0;
    int16_t Right = 0;
    int32_t Constant = 0;
};

// A location's value at the end: a copy of Source (a location, or a cleared value), then the
// fields the block set (a temporary each, -1 where the copy's field stays). Source equal to
// Destination changes the value in place.
struct TBlockWrite {
    static constexpr int16_t ClearedSource = -1;
    int16_t Destination = 0;
    int16_t Source = 0;
    int8_t Kind = -1;  // the kind set, or -1 to keep the source's
    int16_t IntTemporary = -1;
    int16_t FloatTemporary = -1;
};

struct TStraightBlock {
    static constexpr int MaxLocations = 32;
    static constexpr int MaxIntTemporaries = 64;
    static constexpr int MaxFloatTemporaries = 16;
    enum class TEnd : uint8_t { FallThrough, Jump, Branch, BranchElseJump };

    int32_t Start = 0;  // the block's first instruction
    int32_t Body = 0;   // instructions other than jumps
    int32_t Jumps = 0;  // JMPs followed on the way, which count for the deadline checks only
    TEnd End = TEnd::FallThrough;
    uint8_t BranchOpCode = 0;  // the conditional jump, reading register 5's int
    int32_t Target = 0;        // the jump's or the branch's target
    int32_t Otherwise = 0;     // after a fall-through, an untaken branch or its JMP
    std::vector<TBlockLocation> Locations;
    // Range of the locals and globals used, checked once for all.
    int32_t LowestLocal = 0;
    int32_t HighestLocal = INT32_MIN;
    int32_t GlobalsNeeded = 0;
    std::vector<int16_t> IntGuards;  // locations whose starting value must be an int
    int32_t LowestStack = 0;         // stack cells touched: top + Lowest up to top + Highest
    int32_t HighestStack = 0;
    int32_t FinalDepth = 0;
    std::vector<std::pair<int16_t, int32_t>> IntConstants;   // temporaries set before the steps
    std::vector<std::pair<int16_t, double>> FloatConstants;
    std::vector<TBlockStep> Steps;
    std::vector<TBlockWrite> Writes;  // in an order where none overwrites a later one's source
    // A loop whose next round is known before its writes (see PlanLoop): the writes of a round
    // followed by another, and the temporary with register 5's int (-1: left as it is).
    bool PredictableLoop = false;
    std::vector<TBlockWrite> LoopWrites;
    int16_t ConditionTemporary = -1;

    int32_t Length = 0;  // instructions covered when every ending jump runs
};

// Where the run goes on and how many instructions it stands for: Executed counts those that
// count as executed (a taken jump does not), Checked all of them, for the deadline checks.
struct TBlockRun {
    int32_t Next = 0;
    int32_t Executed = 0;
    int32_t Checked = 0;
};

// A block for each index of code where one starts and is worth it, null elsewhere. Code holds
// single instructions (no sequences fused yet); entry points start blocks like jump targets.
std::vector<std::shared_ptr<const TStraightBlock>> BuildStraightBlocks(const std::vector<TDecodedInstruction>& code,
                                                                       const std::vector<int32_t>& entryPoints);

// Runs the block, again while it loops to itself and budget (instructions before the next
// deadline check) allows; false, with nothing changed, when the values, the stack or the
// budget do not let it run once.
bool RunStraightBlock(const TStraightBlock& block, TRuntimeValue* registers, TScriptStack& stack,
                      TRuntimeValue* globals, int32_t globalCount, int32_t budget, TBlockRun& run);
