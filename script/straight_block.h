#pragma once
// Straight code (loads, stores, moves, pushes, pops, number arithmetic and comparisons, calls of
// natives, an enumeration's count and items, through its JMPs up to a conditional jump) run as
// one step. Decoding follows the code
// once and keeps only what it computes, as a few int and float operations on temporaries, and
// the value every touched register, variable and stack cell ends with: one little program of
// operations that read, compute, write and decide where to go on, which the interpreter runs.
// A run first checks that the stack and the check budget allow it and that the values the
// operations read are ints, as the decoding assumed; otherwise the code runs instruction by
// instruction, so errors and checks fall where they always do.
//
// A relation of a value and a text constant takes the value for a text, which the run checks
// first as it checks ints. A relation of a value a call returned and an int constant takes the
// value for an int, a float or a text (natives return numbers as texts too), as balancing does.
//
// A native whose shortcut is pure runs among the operations, its result a location of its own.
// Any other call of a native splits the block in segments: everything the native may look at is written
// before it, and what comes after reads its values afresh, checked again, as a native may change
// anything; a value not as assumed there hands the rest to plain steps from the instruction
// after the call.
#include "script/script_value.h"

#include <cstdint>
#include <memory>
#include <vector>

struct TStep;
struct TCallSite;

struct TBlockOp {
    // Where a location lives: a register, a global, a local (its index below the frame), a
    // stack cell counted from the top of the stack when the block starts, or the result of a
    // native's shortcut, kept apart until the block writes it where it goes.
    enum class TPlace : uint8_t { Register, Global, Local, Stack, Result };
    enum class TCode : uint8_t {
        // Target := the int the location starts with; not an int: plain steps go on from
        // instruction Value, the stack at depth Right.
        IntOf,
        IntConstant,    // Target := Value
        FloatConstant,  // Target := the float Constants[Value]
        IntToFloat,
        // ADD to BIT_SHR of ints, one code each in the order of the opcodes (opcode 12 has no
        // instruction); IS_EQ to IS_NE of ints, 1 or 0.
        IntAdd, IntSub, IntMul, IntDiv, IntIncrement, IntDecrement, IntNegate, IntAbsolute, IntMod, IntUnused,
        IntOr, IntXor, IntAnd, IntComplement, IntShl, IntShr,
        IntIsEqual, IntIsLess, IntIsGreater, IntIsLessOrEqual, IntIsGreaterOrEqual, IntIsNotEqual,
        IntNot,         // LOG_NOT
        // DIV and MOD by the constant Value (2 or more), its multiplier Multipliers[Index].
        IntDivideByConstant, IntRemainderByConstant,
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
        Repeat,         // the next round, from operation Value, its starting ints carried over
        // The segment before counted Value instructions and Left jumps; the native of the CALL
        // at Index runs on the arguments pushed up to depth Target, leaving depth Right.
        CallNative,
        // The last segment counted Value and Left, its stack at depth Right; on register 5's int
        // it goes on at Next when among the orders Operation, else at Index.
        Exit,
        Leave,          // where a predictable loop's Decide chose to go on
        // A pure shortcut's argument Target: the location (SourcePlace, Value), the constant
        // Constants[Value], or the int or float temporary Left.
        ArgumentAt, ArgumentConstant, ArgumentInt, ArgumentFloat, ArgumentIntAsFloat,
        // Result Target := Shortcuts[Left] of the CALL at Index on the arguments; when it
        // declines or the native is another now, plain steps go on from instruction Value, the
        // stack at depth Right.
        Shortcut,
        // As Exit, where the block falls through to the CALL at Index of a script function
        // with a frame: the call made at once (a block ending so decides nothing).
        CallScript,
        // As Exit, where the block falls through to the RETURN at Index: the return made at once.
        ReturnAfter,
        // The location starts with a text; not a text: plain steps go on from instruction Value,
        // the stack at depth Right.
        TextOf,
        // Target := the relation Operation (IS_EQ to IS_NE) of the text the location starts with
        // and the text Constants[Value], the constant on the left when Left is 1; 1 or 0.
        TextRelation,
        // As IntAdd to IntShr and IntIsEqual to IntIsNotEqual, the right operand the constant
        // Value.
        IntAddConstant, IntSubConstant, IntMulConstant, IntDivConstant, IntIncrementConstant, IntDecrementConstant,
        IntNegateConstant, IntAbsoluteConstant, IntModConstant, IntUnusedConstant, IntOrConstant, IntXorConstant,
        IntAndConstant, IntComplementConstant, IntShlConstant, IntShrConstant,
        IntIsEqualConstant, IntIsLessConstant, IntIsGreaterConstant, IntIsLessOrEqualConstant,
        IntIsGreaterOrEqualConstant, IntIsNotEqualConstant,
        // A conditional jump inside the block: on at operation Index when int Left is among
        // the orders Operation, else at the next. Both ways end the block in their own exit.
        Branch,
        WriteIntOverInt,  // as WriteInt, where the location started with an int the block checked
        // As Shortcut, the shortcut's list read done here: the list the location (SourcePlace,
        // Next) starts with, at the index int temporary Operation for an element.
        ListElement, ListCount,
        // Target := the relation Operation (IS_EQ to IS_NE) of the value the location starts
        // with and the int constant Constants[Next], the constant on the left when Left is 1,
        // balanced as a relation balances them: ints, floats, or a text and the constant's
        // digits Constants[Next + 1]. Temporary Target + 1 := which form the constant's register
        // takes by that balancing, an offset from Next: 0 the int, 1 its digits, 2 its float
        // Constants[Next + 2]. Any other kind: plain steps go on from instruction Value, the stack
        // at depth Right.
        RelationToIntConstant,
        WriteBalancedConstant,  // the location := Constants[Value + int Left]
        // ENUM_CNT and ENUM_ITM: int Target := the count of the list the location (SourcePlace,
        // Next) starts with; result Target := its element at int Operation. No list, or no such
        // element: plain steps go on from instruction Value, the stack at depth Right.
        EnumCount, EnumItem,
        // Pairs run as one step, so the int the first makes goes on in a register rather than
        // through its temporary; the records of the operations it stands for follow it unchanged,
        // the step going on after them (a jump into them runs them alone).
        // As IntIsEqualConstant to IntIsNotEqualConstant, and the Branch next on their result.
        IntIsEqualConstantBranch, IntIsLessConstantBranch, IntIsGreaterConstantBranch,
        IntIsLessOrEqualConstantBranch, IntIsGreaterOrEqualConstantBranch, IntIsNotEqualConstantBranch,
        // As IntOf, and next the relation and Branch above on its int.
        IntOfIsEqualConstantBranch, IntOfIsLessConstantBranch, IntOfIsGreaterConstantBranch,
        IntOfIsLessOrEqualConstantBranch, IntOfIsGreaterOrEqualConstantBranch, IntOfIsNotEqualConstantBranch,
        // As IntOf, and next IntAddConstant, IntSubConstant, IntIncrement or IntDecrement on its int.
        IntOfAddConstant, IntOfSubConstant, IntOfIncrement, IntOfDecrement,
        // As IntAddConstant or IntSubConstant, and next the WriteInt of its int.
        IntAddConstantWrite, IntSubConstantWrite,
        // As IntOf, and next IntAdd or IntSub whose left operand is its int, or IntMulConstant on it.
        IntOfAdd, IntOfSub, IntOfMulConstant,
        // As WriteCompare or WriteInt, and next the Exit, CallScript or ReturnAfter that ends the
        // block or its way.
        WriteCompareExit, WriteCompareCallScript, WriteCompareReturnAfter,
        WriteIntExit, WriteIntCallScript, WriteIntReturnAfter,
        // Before the ReturnAfter Left operations on, the writes between dead when the return
        // finds the frame of its function as the last call pushed it: they write scratch
        // registers among the mask Operation, which the code the return goes back to writes
        // before reading, and locals from Index to Next, which the return pops. Then the
        // return is made at once; otherwise the writes run.
        ReturnSkipping,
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
    int32_t Next = 0;  // an exit's jump target
    mutable const void* Handler = nullptr;  // as TStep::Handler
    // CallScript's site, the CALL's at Index, read with the operation rather than through the step.
    const TCallSite* Call = nullptr;
};

struct TStraightBlock {
    static constexpr int16_t MaxTemporaries = 64;  // ints, and floats
    static constexpr int16_t MaxShortcutArguments = 4;
    static constexpr int16_t MaxResults = 8;  // of shortcuts

    int32_t Start = 0;   // the block's first instruction
    // A block that goes on through a conditional jump both ways (Branch) has an exit for each,
    // which holds that way's ends; Length, Jumps, JumpOrders, Target, Otherwise and FinalDepth
    // then hold those of the way the jump takes.
    bool Branches = false;
    int32_t Length = 0;  // instructions counted for the checks, the ending jump included
    int32_t Jumps = 0;   // JMPs followed on the way, counted but not executed
    int32_t Budget = 0;  // counted instructions left before the next check that a run needs
    // The orders of register 5's int (see AmongOrders) on which it jumps at its end: none for a
    // fall-through, all for a JMP.
    uint8_t JumpOrders = 0;
    int32_t Target = 0;        // the jump's or the branch's target
    int32_t Otherwise = 0;     // after a fall-through or an untaken branch
    // Locals, and stack cells from the top, touched.
    int32_t LowestLocal = 0;
    int32_t HighestLocal = INT32_MIN;
    int32_t LowestStack = 0;
    int32_t HighestStack = 0;
    int32_t FinalDepth = 0;
    std::vector<TScriptValue> Constants;
    std::vector<uint64_t> Multipliers;  // of divisions by constants
    std::vector<bool (*)(const TScriptValue* const*, TScriptValue&)> Shortcuts;  // of natives called
    // The starting ints read, then the operations, then the writes (copies of starting values
    // first, each before the write that overwrites its source) and the exit. A loop whose next
    // round is known before its writes (register 5's int in a temporary, its checked ints left
    // as they are or given an int) decides first: a round that goes on writes only what the
    // next one reads from its location and carries its ints over as the next starting ints.
    std::vector<TBlockOp> Ops;
    bool PredictableLoop = false;
    int16_t BranchTemporary = -1;
    // A predictable loop's starting ints for the next round, each given this round's int at
    // Repeat: (starting int, this round's int). None feeds on another.
    std::vector<std::pair<int16_t, int16_t>> Carries;
    // A predictable loop's writes of everything (after its last round). A pure shortcut or a
    // check that declines in a later round finds the last round's end ints and results still
    // where they were made: these writes finish that round and the block starts again.
    int32_t AllWrites = 0;
};

// Registers 0 to 3 that code from instruction at on may read before writing them, as a mask.
uint8_t ScratchRegistersRead(const std::vector<TStep>& steps, int32_t at);

// The blocks of decoded plain steps: one for each index where one starts, null elsewhere.
std::vector<std::shared_ptr<const TStraightBlock>> BuildStraightBlocks(const std::vector<TStep>& steps,
                                                                       const std::vector<int32_t>& entryPoints);

