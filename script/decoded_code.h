#pragma once
// The instruction array as the interpreter runs it: one step per instruction, its operands
// resolved and checked once, so the loop never reads outside registers, variables or code.
//
// There are two step arrays of the same length. Plain steps run every instruction on its own.
// Fast steps are the same, except where straight code starts (straight_block.h): there one step
// runs the whole block; the instructions inside keep their plain steps, so a jump into a block
// still works. A block whose values or check budget do not allow it hands over to the plain
// step of its first instruction; plain steps are also the yardstick blocks are tested against.
#include "script/compiled_script.h"
#include "script/script_value.h"
#include "script/straight_block.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class TNativeFunction;

enum class TStepOp : uint8_t {
    // One instruction each; a block may hold those up to Jump.
    LoadConstant,   // LOAD_INT, LOAD_FLOAT, LOAD_STR, NULLIFY: A := Constant
    LoadLocal,      // LOAD: A := the variable at Index
    LoadGlobal,
    StoreLocal,     // STORE: the variable at Index := A
    StoreGlobal,
    Move,           // A := B
    Push,           // A pushed
    PushNull,       // a null object pushed
    Pop,            // A := the popped cell
    Arithmetic,     // A := A Operation B (ADD to BIT_SHR)
    Unary,          // A := Operation A (INC, DEC, NEG, ABS, BIT_NOT)
    Compare,        // CMP A B
    Relation,       // A Operation B (IS_EQ to IS_NE) pushed as an int
    LogicalNot,     // LOG_NOT
    NoOperation,    // opcode 12 and unknown opcodes
    Jump,           // to Target
    JumpIf,         // to Target when register 5's int meets Operation (JMP_EQ to JMP_NE)
    Outside,        // LOAD or STORE of a global beyond the globals, an error when run
    Logic,          // LOG_AND, LOG_OR pushed as an int
    EnumCount,      // ENUM_CNT A B
    EnumItem,       // ENUM_ITM A B into the variable at Index
    Call,           // CALL Call->Function
    Return,         // RETURN
    Exit,           // EXIT
    Pause,          // PAUSE A
    BadOperand,     // an instruction whose operand its opcode cannot use
    EndOfCode,      // one past the last instruction
    // RETURN, fast steps only: of the frame's cells, only those holding a text or an object are
    // cleared (nothing reads a cell above the top before a push writes it). Call, when set, is
    // the function whose code it ends: a frame of that function as a call pushed it is all it
    // checks before returning.
    ReturnReleasing,
    Block,          // a straight block, fast steps only
};

// A CALL's function, and the native it named when last run (valid while the registry is
// unchanged). A declared script function with code and a frame is called without asking its
// symbol again: FrameSize (its locals and the marker) is above 0 only for such a call.
struct TCallSite {
    TFunctionSymbol* Function = nullptr;
    TNativeFunction* Native = nullptr;
    // The native's shortcut when it takes as many arguments as the CALL passes and straight
    // code can pass them, with the native.
    bool (*Shortcut)(const TScriptValue* const*, TScriptValue&) = nullptr;
    uint32_t Generation = 0;
    int32_t FrameSize = 0;
    int32_t EntryPoint = 0;
    // Such a call pushes the frame itself when the stack's top is at least MinimumTop and Reach
    // cells above it (the frame, one more, and what EntryBlock pushes) lie inside the stack;
    // Reach is out of reach for any other call. EntryBlock, the block the function's code
    // starts with, then runs without checks of its own but for the budget.
    int32_t MinimumTop = 0;
    int32_t Reach = INT32_MAX;
    // EntryBlock's budget and first operation, read with the site rather than through the
    // block, so the block starts one load sooner.
    int32_t EntryBudget = 0;
    const TStraightBlock* EntryBlock = nullptr;
    const TBlockOp* EntryOperation = nullptr;
};

struct TStep {
    TStepOp Op = TStepOp::NoOperation;
    uint8_t A = 0;  // registers
    uint8_t B = 0;
    uint8_t Operation = 0;  // the opcode an arithmetic, unary, relation or conditional step carries out
    int32_t At = 0;      // the step's instruction
    // Where the interpreter's handler of Op lies, filled in when the code first runs.
    mutable const void* Handler = nullptr;
    union {
        int32_t Target = 0;  // where a jump goes
        // A block's first operation, read with the step rather than through the block.
        const TBlockOp* Operations;
    };
    union {
        int32_t Index;  // a variable's stack index
        const TScriptValue* Constant = nullptr;
        TCallSite* Call;
        const TStraightBlock* Block;
    };
};

struct TDecodedCode {
    std::vector<TStep> Fast;
    std::vector<TStep> Plain;
    std::deque<TScriptValue> Constants;  // never moves, as steps point into it
    std::deque<TCallSite> CallSites;
    std::vector<std::shared_ptr<const TStraightBlock>> Blocks;
    // For each instruction a return may go back to (one after a CALL of a script function), the
    // scratch registers the code from there reads before writing them (ScratchRegistersRead);
    // all of them elsewhere. Empty without fast paths.
    std::vector<uint8_t> ScratchReadAfterReturn;
    bool Threaded = false;  // the steps' and blocks' handlers are filled in
    // The function the last invocation by name found, and the name as it was given: timeouts
    // invoke the same function by the same name many times over.
    std::string InvokedName;
    TFunctionSymbol* Invoked = nullptr;

    TDecodedCode() = default;
    TDecodedCode(TDecodedCode&&) = default;
    TDecodedCode& operator=(TDecodedCode&&) = default;
    // Steps point into the constants: a copy would point into the original.
    TDecodedCode(const TDecodedCode&) = delete;
    TDecodedCode& operator=(const TDecodedCode&) = delete;

    // Instructions, without the end step.
    int32_t Size() const { return static_cast<int32_t>(Plain.size()) - 1; }
};

// The script's code decoded for a process whose globals are those of its symbol 0. Without
// fast paths the fast steps are the plain ones.
TDecodedCode DecodeInstructions(const TCompiledScript& script, bool fastPaths = true);
