/*
 * A test lays out a program by calling TScriptBuilder in order, since a function starts wherever
 * the emitted instructions have got to, then passes Script to TVirtualMachine::CreateProcess.
 * Operands come from the one-letter helpers and from Y, which ties a symbol to its place in the
 * script's list. The machine's processes and natives and the clock source are shared between
 * tests, so VmTest puts them back after each one.
 */
#pragma once
// Builds small compiled scripts by hand, and a fixture with a hand-stepped clock that leaves
// no process, native or clock behind.
#include "platform/clock.h"
#include "script/compiled_script.h"
#include "script/decoded_code.h"
#include "script/script_process.h"
#include "script/script_thread.h"
#include "script/virtual_machine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

inline TRuntimeValue R(int32_t n) { return TRuntimeValue::CreateRegister(n); }
inline TRuntimeValue V(int32_t index) { return TRuntimeValue::CreateStackIndex(index); }
inline TRuntimeValue I(int32_t n) { return TRuntimeValue::CreateInteger(n); }
inline TRuntimeValue F(double x) { return TRuntimeValue::CreateFloat(x); }
// The target is an absolute instruction number, such as the one Emit returns.
inline TRuntimeValue J(int32_t target)
{
    TRuntimeValue value;
    value.DataType = TDataType::InstructionIndex;
    value.InstructionIndex = target;
    return value;
}

class TScriptBuilder {
public:
    std::shared_ptr<TCompiledScript> Script = std::make_shared<TCompiledScript>();

    // The global function starts at instruction 0, so whatever is emitted before the first
    // Function is global code, usually a lone RETURN.
    explicit TScriptBuilder(int32_t globals = 0)
    {
        Add(TFunctionSymbol::Create(nullptr, "$_GLOBAL", globals, 0, 1, 0));
    }

    // The cast holds because the constructor adds this function first and Add only appends.
    TFunctionSymbol& Global() { return static_cast<TFunctionSymbol&>(*Script->_symbols[0]); }

    // A script function whose code starts at the next instruction emitted.
    TFunctionSymbol& Function(const std::string& name, int32_t locals, int32_t parameters)
    {
        return Add(TFunctionSymbol::Create(&Global(), name, locals, Here(), 1, parameters));
    }
    TFunctionSymbol& Native(const std::string& name, int32_t parameters)
    {
        return Add(TFunctionSymbol::Create(&Global(), name, 0, 0, 0, parameters));
    }
    TStringSymbol& Literal(const std::string& text) { return Add(TStringSymbol::Create(&Global(), text)); }
    // A negative index makes a local; Variable("x", 0) names global cell 0.
    TVariableSymbol& Variable(const std::string& name, int32_t stackIndex)
    {
        return Add(TVariableSymbol::Create(&Global(), name,
                                           stackIndex >= 0 ? TVariableType::Global : TVariableType::Local,
                                           stackIndex, 0, 0, 0));
    }

    // Matches by address, so pass the reference this builder returned, not a copy.
    TRuntimeValue Y(const TSymbol& symbol)
    {
        auto value = TRuntimeValue::CreateSymbol(const_cast<TSymbol*>(&symbol));
        for (size_t i = 0; i < Script->_symbols.size(); ++i)
            if (Script->_symbols[i].get() == &symbol) value.SymbolIndex = static_cast<int32_t>(i);
        return value;
    }

    // Instruction n is positioned at "test.mc", line n + 1, offset 5.
    int32_t Emit(TOpCode opcode, std::initializer_list<TRuntimeValue> operands = {})
    {
        TInstruction instruction;
        instruction.OpCode = opcode;
        int slot = 0;
        for (const auto& operand : operands) instruction.Operands[slot++] = operand;
        instruction.File = "test.mc";
        instruction.Line = Here() + 1;
        instruction.Offset = 5;
        Script->_instructions.push_back(instruction);
        // The push has already raised Here() by one, so this is the new instruction's own number.
        return Here() - 1;
    }
    // Inside Emit's operands this is still the number of the instruction being emitted, which
    // forward jumps count from.
    int32_t Here() const { return static_cast<int32_t>(Script->_instructions.size()); }

private:
    // The reference stays valid as the list grows, because the list holds pointers.
    template <class T>
    T& Add(std::shared_ptr<T> symbol)
    {
        Script->_symbols.push_back(symbol);
        return *symbol;
    }
};

class VmTest : public ::testing::Test {
protected:
    int64_t now = 1000;

    void SetUp() override
    {
        SetClockSource([this] { return now; });
    }
    // Takes the first process until none is left, as destroying one shortens the list.
    void TearDown() override
    {
        while (!TVirtualMachine::Processes().empty()) TVirtualMachine::DestroyProcess(TVirtualMachine::Processes()[0].get());
        for (const auto& name : natives) TVirtualMachine::UnregisterFunction(name);
        // The old source points into this fixture and must not outlive it.
        SetClockSource({});
    }

    void Register(const std::string& name, std::function<void(TScriptThread&)> callback, TNativeShortcut shortcut = {})
    {
        TVirtualMachine::RegisterFunction(name, std::move(callback), shortcut);
        natives.push_back(name);
    }

    std::vector<std::string> natives;
};

// A process of the script whose code is decoded with fast paths or as plain steps only.
inline std::shared_ptr<TScriptProcess> ProcessDecoded(const std::shared_ptr<TCompiledScript>& script, bool fastPaths)
{
    // Global code has already run here with the default decoding; only later calls use the chosen
    // one.
    auto process = TVirtualMachine::CreateProcess(script);
    process->_code = DecodeInstructions(*script, fastPaths);
    return process;
}

// The text of the run-time error that leaves call, or "" when none does.
template <class Call>
std::string ErrorOf(Call&& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}
