/*
 * Checks that compiled scripts survive saving and loading, and that unsound ones are refused.
 * SampleScript builds a small sound script in memory; SaveToBank and LoadFromBytes carry it
 * through an in-memory stream. Rejection is tested at two levels: edits of the sample break rules
 * about code and symbols, while TRawFile writes a file byte by byte so that single fields can lie.
 * CheckCompiledScript is the common judge, returning empty text for a sound script. The last tests
 * cover the log line of a refusal and the mode in which a file is opened.
 */
#include "engine/log.h"
#include "platform/stream.h"
#include "script/compiled_script.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using RuntimeValue = TRuntimeValue;

// Fills the operand slots from 0 upwards and leaves the rest at their defaults, which the format
// treats as unused. The list must not be longer than the Operands array, as the loop has no bound
// of its own. Offset is the same arbitrary 3 everywhere, enough to see that it survives a round
// trip.
TInstruction MakeInstruction(TOpCode opcode, std::vector<RuntimeValue> operands, int32_t line = 1, const std::string& file = "a.mc")
{
    TInstruction instruction;
    instruction.OpCode = opcode;
    for (std::size_t i = 0; i < operands.size(); ++i) instruction.Operands[i] = operands[i];
    instruction.Line = line;
    instruction.Offset = 3;
    instruction.File = file;
    return instruction;
}

RuntimeValue Reg(int32_t n) { return RuntimeValue::CreateRegister(n); }
RuntimeValue Slot(int32_t n) { return RuntimeValue::CreateStackIndex(n); }
// The tag and the payload must be set together: ExpectSameOperand picks the field to compare by
// DataType.
RuntimeValue Jump(int32_t n)
{
    RuntimeValue v;
    v.DataType = TDataType::InstructionIndex;
    v.InstructionIndex = n;
    return v;
}

// What the compiler makes of a global "Score" set to 5 and a function F(a, b) with one local
// that calls the host function Print: every operand kind, every symbol class.
TCompiledScript SampleScript()
{
    // Tests refer to symbols and instructions by position, so an insertion here shifts the indices
    // used throughout the file. Instructions 0 to 2 are the global code, which owns the single
    // global slot 0; instructions 3 to 14 are F, matching its entry point 3.
    TCompiledScript script;
    auto global = TFunctionSymbol::Create(nullptr, "$_GLOBAL", 1, 0, 1, 0);
    auto score = TVariableSymbol::Create(global.get(), "Score", TVariableType::Global, 0, 0, 0, 1);
    auto function = TFunctionSymbol::Create(global.get(), "F", 1, 3, 1, 2);
    // F's slots count down from the top of its frame: -1 is the frame marker, -2 the one local t,
    // -3 the return address, -4 the last parameter b and -5 the first parameter a. Another local
    // would push the return address and both parameters one slot lower.
    auto a = TVariableSymbol::Create(function.get(), "a", TVariableType::Parameter, -5, 0, 0, 0);
    auto b = TVariableSymbol::Create(function.get(), "b", TVariableType::Parameter, -4, 0, 0, 0);
    auto t = TVariableSymbol::Create(function.get(), "t", TVariableType::Local, -2, 1, 1, 0);
    auto label = TJumpTargetSymbol::Create(function.get());
    label->InstructionIndex = 11;
    auto literal = TStringSymbol::Create(function.get(), "h\xC3\xA9llo \xE2\x82\xAC \"q\"");
    // Print is not declared in the script, so it has no code of its own. Its entry point 15 equals
    // the number of instructions, a value that is refused for F, which does have code.
    auto print = TFunctionSymbol::Create(function.get(), "Print", 0, 15, 0, 1);
    auto placeholder = TVariableSymbol::Create(print.get(), "", TVariableType::Parameter, 0, 0, 0, 0);
    script._symbols = {global, score, function, a, b, t, label, literal, print, placeholder};

    // Sets both the pointer and the table index, since the round-trip test compares indices. The
    // symbol table must already be filled when this is called.
    auto symbol = [&](std::size_t index) {
        RuntimeValue v = RuntimeValue::CreateSymbol(script._symbols[index].get());
        v.SymbolIndex = static_cast<int32_t>(index);
        return v;
    };
    script._instructions = {
        MakeInstruction(TOpCode::LOAD_INT, {Reg(0), RuntimeValue::CreateInteger(5)}, 1, "header.mc"),
        MakeInstruction(TOpCode::STORE, {Reg(0), Slot(0)}, 1, "header.mc"),
        MakeInstruction(TOpCode::RETURN, {}, 2),
        MakeInstruction(TOpCode::LOAD, {Reg(0), Slot(-5)}, 4),
        MakeInstruction(TOpCode::LOAD_FLOAT, {Reg(1), RuntimeValue::CreateFloat(2.5)}, 4),
        MakeInstruction(TOpCode::ADD, {Reg(0), Reg(1)}, 4),
        MakeInstruction(TOpCode::STORE, {Reg(0), Slot(-2)}, 4),
        MakeInstruction(TOpCode::LOAD_STR, {Reg(0), symbol(7)}, 5),
        MakeInstruction(TOpCode::PUSH, {Reg(0)}, 5),
        MakeInstruction(TOpCode::CALL, {symbol(8)}, 5),
        MakeInstruction(TOpCode::NULLIFY, {Reg(1), RuntimeValue::CreateInteger(1)}, 6),
        MakeInstruction(TOpCode::CMP, {Reg(0), Reg(1)}, 6),
        MakeInstruction(TOpCode::JMP_EQ, {Jump(14)}, 6),
        MakeInstruction(TOpCode::ENUM_ITM, {Reg(2), Reg(1), Slot(-4)}, 7),
        MakeInstruction(TOpCode::RETURN, {}, 8),
    };
    return script;
}

// Uses EXPECT because a fatal ASSERT can only stand in a function returning void. If saving fails,
// the test is marked as failed but the bank is still handed back.
std::shared_ptr<TBank> SaveToBank(const TCompiledScript& script)
{
    auto bank = std::make_shared<TBank>();
    TBankStream stream(bank);
    EXPECT_TRUE(script.Save(stream));
    return bank;
}

// The name passed to Load is only a label for the bytes; RejectionIsLogged looks for it in the log
// line.
bool LoadFromBytes(TCompiledScript& script, const std::vector<uint8_t>& bytes)
{
    auto bank = std::make_shared<TBank>();
    bank->Bytes = bytes;
    TBankStream stream(bank);
    return script.Load(stream, "test.mc.c");
}

// Compares only the payload that the saved operand's tag selects. Kinds that reach the default
// branch are compared by tag alone, because the format stores no payload for a kind such as
// FrameMarker.
void ExpectSameOperand(const RuntimeValue& loaded, const RuntimeValue& saved, const std::string& where)
{
    EXPECT_EQ(loaded.DataType, saved.DataType) << where;
    switch (saved.DataType) {
    case TDataType::Float: EXPECT_EQ(loaded.FloatValue, saved.FloatValue) << where; break;
    case TDataType::Int: EXPECT_EQ(loaded.IntegerValue, saved.IntegerValue) << where; break;
    case TDataType::StackIndex: EXPECT_EQ(loaded.StackIndex, saved.StackIndex) << where; break;
    case TDataType::Register: EXPECT_EQ(loaded.Register, saved.Register) << where; break;
    case TDataType::Symbol: EXPECT_EQ(loaded.SymbolIndex, saved.SymbolIndex) << where; break;
    case TDataType::InstructionIndex: EXPECT_EQ(loaded.InstructionIndex, saved.InstructionIndex) << where; break;
    default: break;
    }
}

TEST(CompiledScriptTest, TheSampleIsSound)
{
    // This is the control for the rejection tests: as the untouched sample passes, each refusal
    // there comes from the edit made.
    EXPECT_EQ(CheckCompiledScript(SampleScript()), "");
}

TEST(CompiledScriptTest, RoundTripKeepsCodeAndSymbols)
{
    const TCompiledScript saved = SampleScript();
    const auto bank = SaveToBank(saved);
    ASSERT_EQ(std::string(bank->Bytes.begin(), bank->Bytes.begin() + 3), "MCC");

    TCompiledScript loaded;
    ASSERT_TRUE(LoadFromBytes(loaded, bank->Bytes));
    // The sizes are asserted first, because the loops below index the loaded tables by the saved
    // ones' positions.
    ASSERT_EQ(loaded._instructions.size(), saved._instructions.size());
    ASSERT_EQ(loaded._symbols.size(), saved._symbols.size());

    for (std::size_t i = 0; i < saved._instructions.size(); ++i) {
        const TInstruction& s = saved._instructions[i];
        const TInstruction& l = loaded._instructions[i];
        const std::string where = "instruction " + std::to_string(i);
        EXPECT_EQ(l.OpCode, s.OpCode) << where;
        EXPECT_EQ(l.Line, s.Line) << where;
        EXPECT_EQ(l.Offset, s.Offset) << where;
        EXPECT_EQ(l.File, s.File) << where;
        for (int slot = 0; slot < OperandSlotCount; ++slot)
            ExpectSameOperand(l.Operands[slot], s.Operands[slot], where + " slot " + std::to_string(slot));
    }
    // Symbol operands point into the loaded table.
    EXPECT_EQ(loaded._instructions[9].Operands[0].Symbol, loaded._symbols[8].get());
    EXPECT_EQ(loaded._instructions[7].Operands[1].Symbol, loaded._symbols[7].get());

    for (std::size_t i = 0; i < saved._symbols.size(); ++i) {
        const TSymbol& s = *saved._symbols[i];
        const TSymbol& l = *loaded._symbols[i];
        EXPECT_EQ(l.Kind(), s.Kind()) << i;
        EXPECT_EQ(l.Identifier, s.Identifier) << i;
        // Loading fills the script's single instruction list and leaves the lists inside the
        // symbols empty.
        EXPECT_TRUE(l.Instructions.empty()) << i;
        ASSERT_EQ(l.Children.size(), s.Children.size()) << i;
        for (std::size_t c = 0; c < s.Children.size(); ++c) EXPECT_EQ(l.Children[c]->Identifier, s.Children[c]->Identifier);
        // Symbol 0 is the root and has a null Scope, so following it here would crash; it is
        // checked separately after the loop.
        if (i > 0) {
            EXPECT_EQ(l.Scope->Identifier, s.Scope->Identifier) << i;
        }
    }
    EXPECT_EQ(loaded._symbols[0]->Scope, nullptr);
    const auto& function = static_cast<const TFunctionSymbol&>(*loaded._symbols[2]);
    EXPECT_EQ(function.EntryPoint, 3);
    EXPECT_EQ(function.LocalDataSize, 1);
    EXPECT_EQ(function.IsDeclared, 1);
    EXPECT_EQ(function.ParameterCount, 2);
    const auto& local = static_cast<const TVariableSymbol&>(*loaded._symbols[5]);
    EXPECT_EQ(local.VariableType, TVariableType::Local);
    EXPECT_EQ(local.StackIndex, -2);
    EXPECT_EQ(local.IsConstant, 1);
    EXPECT_EQ(local.IsInternal, 1);
    EXPECT_EQ(local.IsSync, 0);
    EXPECT_EQ(static_cast<const TVariableSymbol&>(*loaded._symbols[1]).IsSync, 1);
    EXPECT_EQ(static_cast<const TJumpTargetSymbol&>(*loaded._symbols[6]).InstructionIndex, 11);
}

TEST(CompiledScriptTest, UnusedSlotsAndByteFieldsKeepTheFileFormat)
{
    TCompiledScript saved = SampleScript();
    RuntimeValue marker;
    marker.DataType = TDataType::FrameMarker;
    // The 77 must get lost: the file keeps the tag of a frame marker but not its index, so the
    // loaded operand shows 0. The operand sits on a RETURN, where it breaks no rule about
    // operands.
    marker.InstructionIndex = 77;
    saved._instructions[2].Operands[0] = marker;  // RETURN reads no operand
    // The format gives the parameter count one byte. 300 is 0x12C, of which 0x2C remains, so 44
    // comes back.
    static_cast<TFunctionSymbol&>(*saved._symbols[8]).ParameterCount = 300;

    TCompiledScript loaded;
    ASSERT_TRUE(LoadFromBytes(loaded, SaveToBank(saved)->Bytes));
    EXPECT_EQ(loaded._instructions[2].Operands[0].DataType, TDataType::FrameMarker);
    EXPECT_EQ(loaded._instructions[2].Operands[0].InstructionIndex, 0);  // no payload in the file
    EXPECT_EQ(static_cast<const TFunctionSymbol&>(*loaded._symbols[8]).ParameterCount, 300 - 256);
}

TEST(CompiledScriptTest, EmptyScriptsWriteNothing)
{
    TCompiledScript empty;
    auto bank = std::make_shared<TBank>();
    TBankStream stream(bank);
    // Save refuses before it writes anything, so no lone header is left behind in the stream.
    EXPECT_FALSE(empty.Save(stream));
    EXPECT_EQ(bank->Size(), 0u);
}

TEST(CompiledScriptTest, SaveAndLoadByPath)
{
    TTempDir dir;
    ASSERT_TRUE(SampleScript().Save("game.mc.c"));
    TCompiledScript loaded;
    EXPECT_TRUE(loaded.Load("game.mc.c"));
    EXPECT_EQ(loaded._instructions.size(), 15u);
    TCompiledScript missing;
    // A file that cannot be opened makes Load return false and leaves the script empty.
    EXPECT_FALSE(missing.Load("absent.mc.c"));
    EXPECT_TRUE(missing._symbols.empty());
}

// Rejected edits of a sound script, each breaking one rule that loaded code must keep.
TEST(CompiledScriptTest, UnsoundContentIsRejected)
{
    // Returns F, symbol 2, by reference so that an edit changes the script itself. The lambdas
    // that use it capture a copy.
    auto function = [](TCompiledScript& s) -> TFunctionSymbol& { return static_cast<TFunctionSymbol&>(*s._symbols[2]); };
    // The values sit just past a limit where there is one: registers end at 5, the only global
    // slot is 0, F's lowest argument slot is -5 and the last instruction is 14. A jump must stay
    // in its own function, so instruction 12 in F may not go to 1. Replacing the RETURN at 2 or 14
    // lets control run on, from the global code into F or off the end of the script.
    const std::vector<std::pair<std::string, std::function<void(TCompiledScript&)>>> cases{
        {"register 6", [](TCompiledScript& s) { s._instructions[5].Operands[1] = Reg(6); }},
        {"register -1", [](TCompiledScript& s) { s._instructions[5].Operands[0] = Reg(-1); }},
        {"global slot past the globals", [](TCompiledScript& s) { s._instructions[1].Operands[1] = Slot(1); }},
        {"frame marker slot", [](TCompiledScript& s) { s._instructions[3].Operands[1] = Slot(-1); }},
        {"return address slot", [](TCompiledScript& s) { s._instructions[3].Operands[1] = Slot(-3); }},
        {"slot below the arguments", [](TCompiledScript& s) { s._instructions[13].Operands[2] = Slot(-6); }},
        {"local slot in the global code past its frame", [](TCompiledScript& s) { s._instructions[1].Operands[1] = Slot(-3); }},
        {"jump into another function", [](TCompiledScript& s) { s._instructions[12].Operands[0] = Jump(1); }},
        {"jump past the end", [](TCompiledScript& s) { s._instructions[12].Operands[0] = Jump(15); }},
        {"call of a string", [](TCompiledScript& s) {
             // The operand is still a symbol and its index is valid, but it names the string
             // literal where CALL needs a function.
             s._instructions[9].Operands[0] = s._instructions[7].Operands[1];
         }},
        {"operand of the wrong kind", [](TCompiledScript& s) { s._instructions[7].Operands[1] = RuntimeValue::CreateInteger(7); }},
        {"missing operand", [](TCompiledScript& s) { s._instructions[8].Operands[0] = RuntimeValue::Cleared(); }},
        {"unknown opcode", [](TCompiledScript& s) { s._instructions[8].OpCode = static_cast<TOpCode>(49); }},
        {"function falls off its end", [](TCompiledScript& s) { s._instructions[14].OpCode = TOpCode::PUSH_NULL; }},
        {"global code falls into F", [](TCompiledScript& s) { s._instructions[2].OpCode = TOpCode::PUSH_NULL; }},
        {"huge frame", [=](TCompiledScript& s) { function(s).LocalDataSize = 1 << 30; }},
        {"negative frame", [=](TCompiledScript& s) { function(s).LocalDataSize = -1; }},
        {"entry point out of order", [=](TCompiledScript& s) { function(s).EntryPoint = 0; }},
        {"entry point past the code", [=](TCompiledScript& s) { function(s).EntryPoint = 15; }},
        {"declared flag 2", [=](TCompiledScript& s) { function(s).IsDeclared = 2; }},
        {"global variable past the globals", [](TCompiledScript& s) {
             // The symbol table is held to the same limits as the code: with one global slot, a
             // global variable may only have index 0.
             static_cast<TVariableSymbol&>(*s._symbols[1]).StackIndex = 1;
         }},
        {"variable in a global slot past the globals", [](TCompiledScript& s) {
             // Turns F's local t into a global. The limit is that of the global scope, even though
             // the symbol itself belongs to F.
             static_cast<TVariableSymbol&>(*s._symbols[5]).VariableType = TVariableType::Global;
             static_cast<TVariableSymbol&>(*s._symbols[5]).StackIndex = 3;
         }},
        {"variable type 3", [](TCompiledScript& s) {
             static_cast<TVariableSymbol&>(*s._symbols[5]).VariableType = static_cast<TVariableType>(3);
         }},
        {"label outside the code", [](TCompiledScript& s) {
             static_cast<TJumpTargetSymbol&>(*s._symbols[6]).InstructionIndex = -1;
         }},
        {"global scope renamed", [](TCompiledScript& s) { s._symbols[0]->Identifier = "Main"; }},
        {"symbol inside a variable", [](TCompiledScript& s) { s._symbols[7]->Scope = s._symbols[5].get(); }},
    };
    for (const auto& [name, corrupt] : cases) {
        // Each case starts from newly created symbols, so one edit cannot leak into the next.
        TCompiledScript bad = SampleScript();
        corrupt(bad);
        EXPECT_NE(CheckCompiledScript(bad), "") << name;

        const auto bank = std::make_shared<TBank>();
        TBankStream out(bank);
        // The result of Save is left unchecked: the case passes as long as Load refuses whatever
        // reached the bank.
        bad.Save(out);
        // Gives the target a recognisable state of 1 symbol and 15 instructions. The saved scripts
        // have 10 symbols, so a load that replaced the table before finding the fault would show
        // in the counts below. A refused load must leave the previous content as it was.
        TCompiledScript target = SampleScript();
        target._symbols.resize(1);
        EXPECT_FALSE(LoadFromBytes(target, bank->Bytes)) << name;
        EXPECT_EQ(target._symbols.size(), 1u) << name;
        EXPECT_EQ(target._instructions.size(), 15u) << name;
    }
}

// A hand-made file: "$_GLOBAL" and one string literal, code LOAD_STR r0, "s" then RETURN.
struct TRawFile {
    std::string Magic = "MCC";
    int32_t InstructionCount = 2;
    int32_t SymbolCount = 2;
    int32_t FileNameCount = 1;
    int32_t FileNameLength = 1;
    uint8_t LiteralKind = 3;
    int32_t GlobalScope = -1;
    int32_t LiteralScope = 0;
    int32_t FileIndex = 0;
    uint8_t OpCode = 46;
    uint8_t PresenceOfLiteral = 1;
    int32_t LiteralOperandKind = 4;
    int32_t LiteralIndex = 1;
    uint8_t Register = 0;

    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out;
        auto byte = [&](uint8_t v) { out.push_back(v); };
        auto int32 = [&](int32_t v) {
            // Writes the lowest byte first: 1000, which is 0x3E8, becomes E8 03 00 00. Going
            // through unsigned gives negative values their two's complement bytes, so -5 becomes
            // FB FF FF FF.
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        };
        // Text is stored as a four-byte length followed by its bytes, without a terminator.
        auto text = [&](const std::string& t) {
            int32(static_cast<int32_t>(t.size()));
            out.insert(out.end(), t.begin(), t.end());
        };
        out.insert(out.end(), Magic.begin(), Magic.end());
        int32(InstructionCount);
        int32(SymbolCount);
        int32(FileNameCount);
        // The file name's length and its single byte are written separately instead of through
        // text(), which would always write the true length.
        int32(FileNameLength);
        out.push_back('f');
        // The comma operator evaluates from left to right, so the bytes come out in the order
        // written. These calls must not become arguments of one function, where the order would be
        // unspecified.
        byte(1), int32(0), int32(0), byte(1), byte(0), text("$_GLOBAL"), int32(GlobalScope);
        byte(LiteralKind);
        if (LiteralKind == 4) int32(0);
        text("s"), int32(LiteralScope);
        // Only the first instruction takes FileIndex; the RETURN below has a fixed 0, so a bad
        // index occurs in just one place.
        byte(OpCode), int32(1), int32(1), int32(FileIndex);
        // Each operand slot opens with a presence byte. A 1 is followed by a four-byte kind and
        // the payload, one byte for a register but four for a symbol index; a 0 stands alone. With
        // three slots per instruction, LOAD_STR ends in one 0 and RETURN in three.
        byte(1), int32(3), byte(Register);
        byte(PresenceOfLiteral), int32(LiteralOperandKind), int32(LiteralIndex);
        byte(0);
        byte(40), int32(2), int32(1), int32(0), byte(0), byte(0), byte(0);
        return out;
    }
};

TEST(CompiledScriptTest, HandMadeFileLoads)
{
    // This is the control for CorruptFilesAreRejected: the defaults must load, or the refusals
    // there would prove nothing about the changed field.
    TCompiledScript script;
    ASSERT_TRUE(LoadFromBytes(script, TRawFile{}.Bytes()));
    ASSERT_EQ(script._instructions.size(), 2u);
    EXPECT_EQ(script._instructions[0].Operands[1].Symbol, script._symbols[1].get());
    EXPECT_EQ(script._instructions[0].File, "f");
}

TEST(CompiledScriptTest, CorruptFilesAreRejected)
{
    // Two counts are impossible for the file's size: 1000 instructions cannot fit in 102 bytes,
    // and 0x7fffffff symbols must be refused rather than allocated. A scope must name an earlier
    // symbol, so for the literal at index 1 only 0 is valid, and -1 belongs to the root alone.
    // Indices into the file name and symbol tables are tried at the first value past the end and
    // at -1.
    const std::vector<std::pair<std::string, std::function<void(TRawFile&)>>> cases{
        {"magic in another case", [](TRawFile& f) { f.Magic = "MCc"; }},
        {"other magic", [](TRawFile& f) { f.Magic = "XYZ"; }},
        {"negative instruction count", [](TRawFile& f) { f.InstructionCount = -1; }},
        {"more instructions than bytes", [](TRawFile& f) { f.InstructionCount = 1000; }},
        {"huge symbol count", [](TRawFile& f) { f.SymbolCount = 0x7fffffff; }},
        {"no symbols", [](TRawFile& f) { f.SymbolCount = 0; }},
        {"text longer than the file", [](TRawFile& f) { f.FileNameLength = 1 << 30; }},
        {"negative text length", [](TRawFile& f) { f.FileNameLength = -5; }},
        {"symbol kind 0", [](TRawFile& f) { f.LiteralKind = 0; }},
        {"symbol kind 5", [](TRawFile& f) { f.LiteralKind = 5; }},
        {"symbol that is its own scope", [](TRawFile& f) { f.LiteralScope = 1; }},
        {"scope ahead of the symbol", [](TRawFile& f) { f.LiteralScope = 7; }},
        {"scope -2", [](TRawFile& f) { f.LiteralScope = -2; }},
        {"second root", [](TRawFile& f) { f.LiteralScope = -1; }},
        {"global scope inside itself", [](TRawFile& f) { f.GlobalScope = 0; }},
        {"file index past the table", [](TRawFile& f) { f.FileIndex = 1; }},
        {"negative file index", [](TRawFile& f) { f.FileIndex = -1; }},
        {"symbol operand past the table", [](TRawFile& f) { f.LiteralIndex = 2; }},
        {"negative symbol operand", [](TRawFile& f) { f.LiteralIndex = -1; }},
        {"register 6", [](TRawFile& f) { f.Register = 6; }},
        {"register 255", [](TRawFile& f) { f.Register = 255; }},
        {"opcode 200", [](TRawFile& f) { f.OpCode = 200; }},
        {"operand not present", [](TRawFile& f) { f.PresenceOfLiteral = 2; }},
        {"operand of kind 12", [](TRawFile& f) { f.LiteralOperandKind = 12; }},
    };
    for (const auto& [name, corrupt] : cases) {
        TRawFile file;
        corrupt(file);
        TCompiledScript script;
        EXPECT_FALSE(LoadFromBytes(script, file.Bytes())) << name;
        // A script that was empty before the refused load must still be empty, with nothing kept
        // from the part that was read.
        EXPECT_TRUE(script._symbols.empty() && script._instructions.empty()) << name;
    }
}

TEST(CompiledScriptTest, EveryTruncationIsRejected)
{
    const auto bytes = SaveToBank(SampleScript())->Bytes;
    // Runs from an empty file to one that lacks just its last byte. The loader may therefore not
    // treat a missing tail as unused slots or default values.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        TCompiledScript script;
        EXPECT_FALSE(LoadFromBytes(script, std::vector<uint8_t>(bytes.begin(), bytes.begin() + length))) << length;
    }
}

// Whatever a damaged byte does, loading never reads outside the file and never accepts
// code that breaks the rules.
TEST(CompiledScriptTest, DamagedBytesNeverYieldUnsoundCode)
{
    const auto bytes = SaveToBank(SampleScript())->Bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0x01}, uint8_t{0x7f}, uint8_t{0x80}, uint8_t{0xff}}) {
            auto damaged = bytes;
            damaged[i] = value;
            TCompiledScript script;
            // Loading may rightly succeed, for example when the byte already had this value or
            // belongs to a name. What counts is that the accepted script then passes the same
            // check as a compiled one.
            if (LoadFromBytes(script, damaged)) {
                EXPECT_EQ(CheckCompiledScript(script), "") << i;
            }
        }
    }
}

TEST(CompiledScriptTest, RejectionIsLogged)
{
    TTempDir dir;
    InitializeLog("game.log");
    TCompiledScript script;
    TRawFile file;
    file.Register = 9;
    // EXPECT lets the test go on to DeinitializeLog even if the load succeeds, so the log does not
    // stay open for later tests. Closing it before reading also means the result does not depend
    // on when lines reach the disk.
    EXPECT_FALSE(LoadFromBytes(script, file.Bytes()));
    DeinitializeLog();
    const std::string log = LoadText("game.log");
    EXPECT_NE(log.find("[WARNING]Rejected compiled script file test.mc.c: "), std::string::npos) << log;
}

// Records how urls of the "probe" scheme are opened.
class TProbeFactory : public TStreamFactory {
public:
    std::shared_ptr<TStream> CreateStream(const std::string&, const std::string& scheme, const std::string&,
                                          bool readable, bool writeable) override
    {
        if (scheme != "probe") return nullptr;
        Opened = true;
        Writeable = writeable;
        Readable = readable;
        auto bank = std::make_shared<TBank>();
        bank->Bytes = TRawFile{}.Bytes();
        return std::make_shared<TBankStream>(bank);
    }
    bool Opened = false;
    bool Readable = false;
    // The flags start out opposite to what the test expects, so it cannot pass unless CreateStream
    // was called.
    bool Writeable = true;
};

TEST(CompiledScriptTest, TheReaderOpensReadOnly)
{
    auto factory = std::make_shared<TProbeFactory>();
    RegisterStreamFactory(factory);
    TCompiledScript script;
    EXPECT_TRUE(script.Load("probe::game.mc.c"));
    // Unregistering takes the raw pointer. The local shared pointer keeps the factory alive, so
    // its flags can still be read afterwards.
    UnregisterStreamFactory(factory.get());
    EXPECT_TRUE(factory->Opened);
    EXPECT_TRUE(factory->Readable);
    EXPECT_FALSE(factory->Writeable);
}

}  // namespace
