#pragma once
// Straight code (loads, stores, moves, pushes, pops, number arithmetic and comparisons, through
// its JMPs up to a conditional jump) run as one step. Decoding follows the code once and keeps
// only what it computes, as a few int and float operations on temporaries, and the value every
// touched register, variable and stack cell ends with: one little program of operations that
// read, compute, write and decide where to go on, which the interpreter runs. A run first
// checks that the stack and the check budget allow it and that the values the operations read
// are ints, as the decoding assumed; otherwise the code runs instruction by instruction, so
// errors and checks fall where they always do.
#include "script/script_value.h"

#include <cstdint>
#include <memory>
#include <vector>

struct TStep;

struct TBlockOp {
    // Where a location lives: a register, a global, a local (its index below the frame), or a
    // stack cell counted from the top of the stack when the block starts.
    enum class TPlace : uint8_t { Register, Global, Local, Stack };
    enum class TCode : uint8_t {
        IntOf,          // Target := the int the location starts with (not an int: the block stops)
        IntConstant,    // Target := Value
        FloatConstant,  // Target := FloatValues[Value]
        IntToFloat,
        // ADD to BIT_SHR of ints, one code each; IS_EQ to IS_NE of ints, 1 or 0.
        IntAdd, IntSub, IntMul, IntDiv, IntMod, IntOr, IntXor, IntAnd, IntShl, IntShr,
        IntIsEqual, IntIsLess, IntIsGreater, IntIsLessOrEqual, IntIsGreaterOrEqual, IntIsNotEqual,
        IntIncrement, IntDecrement,
        IntUnary,       // NEG, ABS, BIT_NOT
        IntNot,         // LOG_NOT
        FloatArithmetic,
        FloatUnary,
        FloatRelation,
        FloatCompare,   // CMP of floats; CMP of ints is a SUB
        FloatNot,
        WriteCopy,      // the location := what (SourcePlace, Value) started with
        WriteConstant,  // the location := Constants[Value]
        WriteInt,       // the location := int Left
        WriteFloat,     // the location := float Left
        WriteIntAsFloat,  // the location := int Left as a float
        WriteCompare,   // register 5's int slot := int Left, CMP's result
        Decide,         // a predictable loop's round ends: on at Value to go round, else at Index
        Carry,          // Target := Left, the next round's starting int
        Repeat,         // the next round, from operation Value
        Exit,
    };
    TCode Code = TCode::Exit;
    uint8_t Operation = 0;  // the opcode of the generic codes
    TPlace Place = TPlace::Register;
    TPlace SourcePlace = TPlace::Register;
    int16_t Target = 0;  // temporaries
    int16_t Left = 0;
    int16_t Right = 0;
    int32_t Index = 0;  // the location
    int32_t Value = 0;
};

struct TStraightBlock {
    static constexpr int16_t MaxTemporaries = 64;  // ints, and floats
    enum class TEnd : uint8_t { FallThrough, Jump, Branch };

    int32_t Start = 0;   // the block's first instruction
    int32_t Length = 0;  // instructions counted for the checks, the ending jump included
    int32_t Jumps = 0;   // JMPs followed on the way, counted but not executed
    TEnd End = TEnd::FallThrough;
    uint8_t BranchOpCode = 0;  // the conditional jump, on register 5's int
    int32_t Target = 0;        // the jump's or the branch's target
    int32_t Otherwise = 0;     // after a fall-through or an untaken branch
    // Locals, and stack cells from the top, touched.
    int32_t LowestLocal = 0;
    int32_t HighestLocal = INT32_MIN;
    int32_t LowestStack = 0;
    int32_t HighestStack = 0;
    int32_t FinalDepth = 0;
    std::vector<TScriptValue> Constants;
    std::vector<double> FloatValues;
    // The starting ints read, then the operations, then the writes (copies of starting values
    // first, each before the write that overwrites its source) and the exit. A loop whose next
    // round is known before its writes (register 5's int in a temporary, its checked ints left
    // as they are or given an int) decides first: a round that goes on writes only what the
    // next one reads from its location and carries its ints over as the next starting ints.
    std::vector<TBlockOp> Ops;
    bool PredictableLoop = false;
    int16_t BranchTemporary = -1;
};

// The blocks of decoded plain steps: one for each index where one starts, null elsewhere.
std::vector<std::shared_ptr<const TStraightBlock>> BuildStraightBlocks(const std::vector<TStep>& steps,
                                                                       const std::vector<int32_t>& entryPoints);

// What a run of a block did: where the code goes on, the stack's new top, the instructions it
// counted for the checks (-1 when it could not run) and the taken jumps among them.
struct TBlockRun {
    int32_t Next;
    int32_t Top;
    int32_t Counted;
    int32_t Taken;
};

// Runs the block on the machine's registers, globals and stack (cells, top, frame and capacity
// as the interpreter holds them), again while it loops to itself and budget (counted
// instructions before the next check) allows. It cannot run when the stack does not allow it
// (its locals must lie below every stack cell it touches, so none is both) or a value it reads
// first is no int.
TBlockRun RunStraightBlock(const TStraightBlock& block, TScriptValue* registers, TScriptValue* globals,
                           TScriptValue* cells, int32_t top, int32_t frame, int32_t capacity, int32_t budget);
