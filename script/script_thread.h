#pragma once
// One cooperative thread of a script process: instruction pointer, value stack, six registers
// and the script functions now active. Execute (the interpreter loop) runs it; hosts invoke
// script functions on it by name and natives read their arguments through it.
#include "script/native_function.h"
#include "script/script_process.h"
#include "script/script_stack.h"
#include "script/symbols.h"

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A script run-time error; its text names the failing instruction's file, line and offset.
class TScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TScriptThread : public TObject {
public:
    static constexpr int32_t InitialStackCells = 256;
    // A synchronous invocation and an unbudgeted run give up after this long.
    static constexpr int32_t RunDeadlineMs = 60000;

    TScriptProcess* Process = nullptr;  // owns the thread
    int32_t _instructionPointer = 0;
    TScriptStack _stack;
    int32_t _isPaused = 0;
    int64_t _pauseTimer = 0;
    int32_t _isRunning = 1;
    std::array<TScriptValue, RegisterCount> _registers;
    std::vector<TFunctionSymbol*> _callStack;
    int32_t _callStackDepth = 0;
    int32_t _passedParameterCount = 0;
    TSymbol* _callingFunction = nullptr;  // the symbol a running native was called through
    int64_t _instructionsExecuted = 0;
    int64_t _instructionsExecutedTimer = 0;
    std::vector<TScriptTimeout> _timeouts;
    std::vector<TScriptTimeout> _spareTimeouts;  // empty: the room of the last batch fired

    static std::shared_ptr<TScriptThread> Create(TScriptProcess* process);
    void Initialize();

    // Runs until the budget (ms, -1 for none) is spent, the thread pauses or stops, its call
    // stack empties, or a synchronous invocation returns (then 1; otherwise 0).
    int32_t Execute(int32_t ms);
    void CallFunction(TSymbol& function);
    // Calls the script function of that name (letter case ignored) with the passed parameters;
    // 1 when the call was made.
    int32_t Invoke(const std::string& name, int32_t async);
    void Pause(int32_t ms);
    void Resume() { _isPaused = 0; }
    void Stop() { _isRunning = 0; }
    void Start() { _isRunning = 1; }
    void Timeout(int32_t ms, std::string name);
    bool IsPaused() const { return _isPaused != 0; }
    bool IsRunning() const { return _isRunning != 0; }
    std::vector<TFunctionSymbol*> GetCallStack() const { return _callStack; }
    float GetIPS() const;
    // A global for an index of 0 or more, else a cell of the current frame.
    TScriptValue& ResolveStackIndex(int32_t index);
    [[noreturn]] void Error(const std::string& message) const;

    // For natives; the common cases inline, as every native call reads its arguments.
    void CheckParameterCount(int32_t count) const
    {
        if (GetParameterCount() != count) ThrowParameterCountError(count);
    }
    int32_t GetParameterCount() const
    {
        return _callingFunction ? static_cast<const TFunctionSymbol*>(_callingFunction)->ParameterCount : 0;
    }
    [[noreturn]] void ThrowNullParameterError(int32_t index) const;
    TScriptValue& GetParameter(int32_t index)
    {
        const int32_t count = GetParameterCount();
        const int32_t cell = _stack.TopIndex - (count - index);
        if (index < 0 || index >= count || cell < 0) ThrowMissingParameterError(index, count);
        return _stack.Stack[cell];
    }
    std::string GetParameterString(int32_t index);
    // The same without copying a text argument: a view of its characters, or of spare, which
    // gets the text of any other argument.
    std::string_view GetParameterText(int32_t index, std::string& spare)
    {
        const TScriptValue& value = GetParameter(index);
        if (value.Is(TDataType::String)) return value.Text();
        spare = GetParameterString(index);
        return spare;
    }
    double GetParameterFloat(int32_t index)
    {
        const TScriptValue& value = GetParameter(index);
        if (value.Is(TDataType::Float)) return value.Float();
        return value.Is(TDataType::Int) ? value.Int() : ParameterAsFloat(value);
    }
    int32_t GetParameterInteger(int32_t index)
    {
        const TScriptValue& value = GetParameter(index);
        return value.Is(TDataType::Int) ? value.Int() : ParameterAsInteger(value);
    }
    std::shared_ptr<TObject> GetParameterObject(int32_t index);
    void SetReturnValueString(std::string_view text);
    void SetReturnValueFloat(double value) { _registers[4].SetFloat(value); }
    void SetReturnValueInteger(int32_t value) { _registers[4].SetInt(value); }
    void SetReturnValueObject(std::shared_ptr<TObject> object);
    void SetReturnValue(const TScriptValue& value) { _registers[4] = value; }

    // For hosts.
    void PassParameterString(const std::string& text);
    void PassParameterFloat(double value);
    void PassParameterInteger(int32_t value);
    void PassParameterObject(std::shared_ptr<TObject> object);
    void PassParameter(const TScriptValue& value);
    std::string GetReturnValueString() const { return _registers[4].ToString(); }
    double GetReturnValueFloat() const { return _registers[4].ToFloat(); }
    int32_t GetReturnValueInteger() const { return _registers[4].ToInt(); }
    std::shared_ptr<TObject> GetReturnValueObject() const { return _registers[4].ToObject(); }
    TRuntimeValue GetReturnValue() const { return _registers[4]; }
    std::string GetVariableString(const std::string& name);
    double GetVariableFloat(const std::string& name);
    int32_t GetVariableInteger(const std::string& name);
    std::shared_ptr<TObject> GetVariableObject(const std::string& name);
    TScriptValue* GetVariable(const std::string& name);
    void SetVariableString(const std::string& name, const std::string& text);
    void SetVariableFloat(const std::string& name, float value);
    void SetVariableInteger(const std::string& name, int32_t value);
    void SetVariableObject(const std::string& name, std::shared_ptr<TObject> object);
    void SetVariable(const std::string& name, const TScriptValue& value);

private:
    // Registers of code that a timeout or an asynchronous invocation interrupted, given back
    // when the interrupting function returns from the frame whose marker sits at MarkerCell.
    struct TInterruptedRegisters {
        int32_t MarkerCell;
        std::array<TScriptValue, RegisterCount> Registers;
    };
    std::vector<TInterruptedRegisters> _interrupted;

    // The loop itself, once a run has work.
    int32_t Run(int64_t now, int64_t deadline);
    void FireDueTimeouts();
    void CallNative(TSymbol& function, TNativeFunction* native);
    // A call of a host function through a symbol that names no script function.
    void CallUndeclared(TFunctionSymbol& function);
    [[noreturn]] void ThrowNoCodeError(const TFunctionSymbol& function) const;
    [[noreturn]] void ThrowUndefinedNativeError(const TSymbol& function) const;
    [[noreturn]] void ThrowNativeError(const TSymbol& function, const char* what) const;
    [[noreturn]] void ThrowCorruptedStackError() const;
    // Takes an entry of the function off the call stack, if there is one.
    void ForgetCall(TFunctionSymbol* function);
    void RestoreInterruptedRegisters(int32_t markerCell);
    [[noreturn]] void ThrowParameterCountError(int32_t count) const;
    [[noreturn]] void ThrowMissingParameterError(int32_t index, int32_t count) const;
    // A parameter's number when it is of another kind than the one asked for.
    static double ParameterAsFloat(const TScriptValue& value);
    static int32_t ParameterAsInteger(const TScriptValue& value);
    void DiscardPassedParameters();
    // The cell of the first variable of that name from symbol from on; from moves past it.
    TScriptValue* FindVariableCell(const std::string& name, size_t& from);
};

// Inline, as the interpreter makes one of these at every call and return; whatever is
// rare stays out of line.
__attribute__((always_inline)) inline void TScriptThread::CallFunction(TSymbol& symbol)
{
    auto& function = static_cast<TFunctionSymbol&>(symbol);
    if (!function.IsDeclared) return CallUndeclared(function);
    if (function.EntryPoint < 0 || function.EntryPoint >= Process->_code.Size()) ThrowNoCodeError(function);
    _registers[4].Clear();
    _stack.PushCallFrame(_instructionPointer, function.LocalDataSize + 1, &function);
    _instructionPointer = function.EntryPoint;
    _callStack.push_back(&function);
    ++_callStackDepth;
}

__attribute__((always_inline)) inline void TScriptThread::CallNative(TSymbol& function, TNativeFunction* native)
{
    if (!native) ThrowUndefinedNativeError(function);
    TSymbol* const caller = _callingFunction;
    _callingFunction = &function;
    try {
        if (native->Handler) native->Handler(*this);
        else native->Callback(*this);
    } catch (const std::exception& e) {
        ThrowNativeError(function, e.what());
    } catch (...) {
        ThrowNativeError(function, "unknown exception");
    }
    _stack.PopFrame(static_cast<TFunctionSymbol&>(function).ParameterCount);
    _callingFunction = caller;
}
