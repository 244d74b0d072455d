#include "script/script_thread.h"

#include "engine/log.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "script/compiled_script.h"
#include "script/script_process.h"
#include "script/virtual_machine.h"
#include "world/entity_moves.h"

#include <algorithm>
#include <optional>

std::shared_ptr<TScriptThread> TScriptThread::Create(TScriptProcess* process)
{
    auto thread = std::make_shared<TScriptThread>();
    thread->Process = process;
    thread->Initialize();
    return thread;
}

void TScriptThread::Initialize()
{
    _stack = TScriptStack::Create(InitialStackCells);
    _registers.fill(TScriptValue());
    _instructionsExecutedTimer = MilliSecs();
}

void TScriptThread::CallUndeclared(TFunctionSymbol& function)
{
    CallNative(function, TVirtualMachine::FindFunction(function.Identifier));
}

void TScriptThread::ThrowNoCodeError(const TFunctionSymbol& function) const
{
    Error("Function \"" + function.Identifier + "\" has no code to run.");
}

void TScriptThread::ThrowCorruptedStackError() const { Error("Stack has been corrupted"); }

void TScriptThread::ForgetCall(TFunctionSymbol* function)
{
    // Any entry of the function will do, as only membership counts; the last is the one returning.
    const auto entry = std::find(_callStack.rbegin(), _callStack.rend(), function);
    if (entry != _callStack.rend()) _callStack.erase(std::next(entry).base());
}

void TScriptThread::ThrowUndefinedNativeError(const TSymbol& function) const
{
    Error("Virtual machine attempted to call undefined function \"" + function.Identifier + "\".");
}

void TScriptThread::ThrowNativeError(const TSymbol& function, const char* what) const
{
    Error("Host function \"" + function.Identifier + "\" threw exception (\"" + what + "\").");
}

void TScriptThread::RestoreInterruptedRegisters(int32_t markerCell)
{
    // Entries above this frame were left by a run that ended in an error.
    while (!_interrupted.empty() && _interrupted.back().MarkerCell > markerCell) _interrupted.pop_back();
    if (!_interrupted.empty() && _interrupted.back().MarkerCell == markerCell) {
        // A copy, not a move: numbers copy without counting, and a move writes both sides.
        _registers = _interrupted.back().Registers;
        _interrupted.pop_back();
    }
}

void TScriptThread::DiscardPassedParameters()
{
    _stack.PopFrame(std::min(_passedParameterCount, _stack.TopIndex));
    _passedParameterCount = 0;
}

int32_t TScriptThread::Invoke(const std::string& name, int32_t async)
{
    // Its natives may place entities anywhere.
    const TUntoldMovesScope moves;
    TDecodedCode& code = Process->_code;
    TFunctionSymbol* function = code.Invoked && code.InvokedName == name ? code.Invoked : nullptr;
    for (size_t i = 0; !function && i < Process->CompiledScript->_symbols.size(); ++i) {
        TSymbol& symbol = *Process->CompiledScript->_symbols[i];
        if (symbol.Kind() == TSymbolKind::Function && EqualsIgnoreCase(symbol.Identifier, name)) {
            function = static_cast<TFunctionSymbol*>(&symbol);
            code.Invoked = function;
            code.InvokedName = name;
        }
    }
    if (!function) {
        DiscardPassedParameters();
        return 0;
    }
    if (_passedParameterCount != function->ParameterCount) {
        Log("Attempt to invoke function \"" + name + "\" with invalid number of parameters (passed " +
                std::to_string(_passedParameterCount) + " expected " + std::to_string(function->ParameterCount) +
                ").",
            2);
        DiscardPassedParameters();
        return 0;
    }

    _isRunning = 1;
    const int32_t wasPaused = _isPaused;
    _isPaused = 0;
    _passedParameterCount = 0;
    // Code that this call interrupts gets its registers back when the call returns: a script
    // function's return gives them back from where they are kept, before the call clears
    // register 4, and a native's call at once.
    const bool interrupts = async && _callStackDepth > 0;
    const bool keptUntilReturn = interrupts && function->IsDeclared;
    std::optional<std::array<TScriptValue, RegisterCount>> interrupted;
    // Copied in place: a script's registers are mostly numbers, which copy without counting.
    if (keptUntilReturn) _interrupted.emplace_back().Registers = _registers;
    else if (interrupts) interrupted = _registers;
    try {
        CallFunction(*function);
    } catch (const TScriptStackFault& fault) {
        if (keptUntilReturn) _interrupted.pop_back();
        Error(fault.what());
    } catch (...) {
        if (keptUntilReturn) _interrupted.pop_back();
        throw;
    }
    if (!function->IsDeclared) {
        if (interrupted) _registers = std::move(*interrupted);
        _isPaused = wasPaused;
        return 1;
    }
    if (async) {
        if (keptUntilReturn) _interrupted.back().MarkerCell = _stack.TopIndex - 1;
        _isPaused = wasPaused;
        return 1;
    }

    TScriptValue& marker = _stack.Stack[_stack.TopIndex - 1];
    marker = TScriptValue::FrameMarker(TDataType::SyncBoundary, marker.Symbol(), marker.InstructionIndex());
    const int64_t deadline = MilliSecs() + RunDeadlineMs;
    while (Execute(-1) != 1) {
        // The rest runs in later time-sliced runs once the pause is over.
        if (_isPaused) return 1;
        if (MilliSecs() >= deadline)
            Error("Function \"" + name + "\" did not return within " + std::to_string(RunDeadlineMs) + " ms.");
    }
    _isPaused = wasPaused;
    return 1;
}

void TScriptThread::Pause(int32_t ms)
{
    _pauseTimer = MilliSecs() + ms;
    _isPaused = 1;
}

void TScriptThread::Timeout(int32_t ms, std::string name)
{
    // Made in place: a name moved twice more costs more than the rest of the call.
    TScriptTimeout& timeout = _timeouts.emplace_back();
    timeout.Timer = MilliSecs() + ms;
    timeout.FunctionName = std::move(name);
}

void TScriptThread::FireDueTimeouts()
{
    if (_timeouts.empty()) return;
    const int64_t now = MilliSecs();
    const auto isDue = [now](const TScriptTimeout& timeout) { return now >= timeout.Timer; };
    // The queue and the spare trade places: the next batch queues into the last one's room.
    std::vector<TScriptTimeout> due = std::move(_spareTimeouts);
    due.clear();
    if (std::all_of(_timeouts.begin(), _timeouts.end(), isDue)) {
        due.swap(_timeouts);
    } else {
        std::erase_if(_timeouts, [&](TScriptTimeout& timeout) {
            if (!isDue(timeout)) return false;
            due.push_back(std::move(timeout));
            return true;
        });
    }
    for (const TScriptTimeout& timeout : due) Invoke(timeout.FunctionName, 1);
    due.clear();
    _spareTimeouts = std::move(due);
}

float TScriptThread::GetIPS() const
{
    const float seconds = static_cast<float>(MilliSecs() - _instructionsExecutedTimer) / 1000.0f;
    return seconds > 0.0f ? static_cast<float>(_instructionsExecuted) / seconds : 0.0f;
}

TScriptValue& TScriptThread::ResolveStackIndex(int32_t index)
{
    if (index < 0) return _stack.ResolveIndex(index);
    auto& heap = Process->_globalHeap;
    if (index >= static_cast<int32_t>(heap.size()))
        throw TScriptStackFault("Global index " + std::to_string(index) + " lies outside the global variables.");
    return heap[index];
}

void TScriptThread::Error(const std::string& message) const
{
    const auto& instructions = Process->CompiledScript->_instructions;
    const bool inCode = _instructionPointer >= 0 && _instructionPointer < static_cast<int32_t>(instructions.size());
    static const TInstruction outside;
    const TInstruction& current = inCode ? instructions[_instructionPointer] : outside;
    throw TScriptError("\t(File:'" + current.File + "' Line:" + std::to_string(current.Line) +
                       " Offset:" + std::to_string(current.Offset) + ") " + message);
}
