#include "vm_test_support.h"

namespace {

// fib(n) with its argument at stack index -3 (no locals, one parameter).
void EmitFib(TScriptBuilder& b)
{
    TFunctionSymbol& fib = b.Function("Fib", 0, 1);
    b.Emit(TOpCode::LOAD, {R(0), V(-3)});
    b.Emit(TOpCode::LOAD_INT, {R(1), I(2)});
    b.Emit(TOpCode::CMP, {R(0), R(1)});
    b.Emit(TOpCode::JMP_GE, {J(b.Here() + 3)});
    b.Emit(TOpCode::MOV, {R(4), R(0)});
    b.Emit(TOpCode::RETURN);
    b.Emit(TOpCode::LOAD, {R(0), V(-3)});
    b.Emit(TOpCode::DEC, {R(0)});
    b.Emit(TOpCode::PUSH, {R(0)});
    b.Emit(TOpCode::CALL, {b.Y(fib)});
    b.Emit(TOpCode::PUSH, {R(4)});
    b.Emit(TOpCode::LOAD, {R(0), V(-3)});
    b.Emit(TOpCode::LOAD_INT, {R(1), I(2)});
    b.Emit(TOpCode::SUB, {R(0), R(1)});
    b.Emit(TOpCode::PUSH, {R(0)});
    b.Emit(TOpCode::CALL, {b.Y(fib)});
    b.Emit(TOpCode::POP, {R(0)});
    b.Emit(TOpCode::ADD, {R(0), R(4)});
    b.Emit(TOpCode::MOV, {R(4), R(0)});
    b.Emit(TOpCode::RETURN);
}

std::string Position(int32_t instruction) { return "\t(File:'test.mc' Line:" + std::to_string(instruction + 1) + " Offset:5) "; }

}  // namespace

using VmCalls = VmTest;

TEST_F(VmCalls, RecursionReturnsThroughRegisterFour)
{
    TScriptBuilder b;
    b.Emit(TOpCode::RETURN);
    EmitFib(b);
    auto thread = TVirtualMachine::CreateProcess(b.Script)->CreateThread();
    thread->PassParameterInteger(15);
    EXPECT_EQ(thread->Invoke("fIB", 0), 1);
    EXPECT_EQ(thread->GetReturnValueInteger(), 610);
    EXPECT_EQ(thread->_stack.TopIndex, 0);
    EXPECT_EQ(thread->_callStackDepth, 0);
    EXPECT_FALSE(thread->IsRunning());
}

TEST_F(VmCalls, NativesReadTheirArgumentsByIndex)
{
    std::vector<std::string> seen;
    Register("calls_Probe", [&](TScriptThread& thread) {
        thread.CheckParameterCount(4);
        seen.push_back(std::to_string(thread.GetParameterInteger(0)));
        seen.push_back(std::to_string(thread.GetParameterInteger(1)));
        seen.push_back(std::to_string(thread.GetParameterInteger(2)));
        seen.push_back("[" + thread.GetParameterString(3) + "]");
        seen.push_back(std::to_string(thread.GetParameterFloat(3)));
        thread.SetReturnValueInteger(42);
    });
    TScriptBuilder b(1);
    TFunctionSymbol& probe = b.Native("CALLS_PROBE", 4);
    TStringSymbol& hex = b.Literal("$10");
    b.Emit(TOpCode::LOAD_FLOAT, {R(0), F(2.9)});
    b.Emit(TOpCode::PUSH, {R(0)});
    b.Emit(TOpCode::LOAD_FLOAT, {R(0), F(-2.9)});
    b.Emit(TOpCode::PUSH, {R(0)});
    b.Emit(TOpCode::LOAD_STR, {R(0), b.Y(hex)});
    b.Emit(TOpCode::PUSH, {R(0)});
    b.Emit(TOpCode::PUSH_NULL);
    b.Emit(TOpCode::CALL, {b.Y(probe)});
    b.Emit(TOpCode::STORE, {R(4), V(0)});
    b.Emit(TOpCode::RETURN);
    auto process = TVirtualMachine::CreateProcess(b.Script);
    EXPECT_EQ(seen, (std::vector<std::string>{"2", "-2", "16", "[]", "0.000000"}));
    EXPECT_EQ(process->_globalHeap[0].ToString(), "42");
}

TEST_F(VmCalls, NativeErrorsComeBackWrapped)
{
    Register("calls_Two", [](TScriptThread& thread) { thread.CheckParameterCount(2); });
    Register("calls_Boom", [](TScriptThread&) { throw std::runtime_error("boom"); });
    Register("calls_NeedsObject", [](TScriptThread& thread) {
        if (!thread.GetParameterObject(0)) thread.ThrowNullParameterError(0);
    });
    struct Case {
        std::string native;
        int32_t arguments;
        std::string inner;
    };
    const Case cases[] = {
        {"calls_Two", 3,
         Position(5) + "Function was called with incorrect number of parameters. Function takes 2 parameters, it "
                       "recieved 3."},
        {"calls_Boom", 0, "boom"},
        {"calls_NeedsObject", 1, Position(5) + "Function was called with a null parameter (index 0)."},
    };
    for (const auto& c : cases) {
        TScriptBuilder b;
        b.Emit(TOpCode::RETURN);
        TFunctionSymbol& native = b.Native(c.native, c.arguments);
        b.Function("test", 0, 0);
        for (int i = 0; i < 3; ++i) b.Emit(i < c.arguments ? TOpCode::PUSH_NULL : TOpCode::NULLIFY, {R(0)});
        b.Emit(TOpCode::CALL, {b.Y(native)});  // instruction 4; errors name the one after it
        b.Emit(TOpCode::RETURN);
        auto thread = TVirtualMachine::CreateProcess(b.Script)->CreateThread();
        EXPECT_EQ(ErrorOf([&] { thread->Invoke("test", 0); }),
                  Position(5) + "Host function \"" + c.native + "\" threw exception (\"" + c.inner + "\").");
    }
}

TEST_F(VmCalls, UndefinedNativeIsARunTimeError)
{
    TScriptBuilder b;
    TFunctionSymbol& missing = b.Native("NoSuchNative", 0);
    b.Emit(TOpCode::CALL, {b.Y(missing)});
    b.Emit(TOpCode::RETURN);
    EXPECT_EQ(ErrorOf([&] { TVirtualMachine::CreateProcess(b.Script); }),
              Position(1) + "Virtual machine attempted to call undefined function \"NoSuchNative\".");
    EXPECT_TRUE(TVirtualMachine::Processes().empty());
}

TEST_F(VmCalls, InvokeChecksNameAndArgumentCount)
{
    TScriptBuilder b;
    b.Emit(TOpCode::RETURN);
    EmitFib(b);
    auto thread = TVirtualMachine::CreateProcess(b.Script)->CreateThread();

    thread->PassParameterInteger(1);
    EXPECT_EQ(thread->Invoke("nothing", 0), 0);
    thread->PassParameterInteger(1);
    thread->PassParameterInteger(2);
    EXPECT_EQ(thread->Invoke("fib", 0), 0);
    EXPECT_EQ(thread->_stack.TopIndex, 0);
    EXPECT_EQ(thread->_passedParameterCount, 0);
    EXPECT_EQ(thread->_callStackDepth, 0);
}

// Each invocation by name reaches the function of that name, letter case ignored, whatever
// was invoked before it.
TEST_F(VmCalls, InvokeFindsEachFunctionByItsName)
{
    TScriptBuilder b(1);
    b.Emit(TOpCode::RETURN);
    for (const int32_t mark : {1, 2}) {
        b.Function(mark == 1 ? "First" : "Second", 0, 0);
        b.Emit(TOpCode::LOAD_INT, {R(0), I(mark)});
        b.Emit(TOpCode::STORE, {R(0), V(0)});
        b.Emit(TOpCode::RETURN);
    }
    auto process = TVirtualMachine::CreateProcess(b.Script);
    auto thread = process->CreateThread();
    const std::pair<const char*, int32_t> invocations[] = {{"First", 1}, {"First", 1}, {"Second", 2}, {"first", 1},
                                                           {"Missing", 0}, {"SECOND", 2}, {"Second", 2}};
    for (const auto& [name, mark] : invocations) {
        SCOPED_TRACE(name);
        process->_globalHeap[0].SetInt(0);
        EXPECT_EQ(thread->Invoke(name, 0), mark ? 1 : 0);
        EXPECT_EQ(process->_globalHeap[0].Int(), mark);
    }
}

TEST_F(VmCalls, AsynchronousInvokeRunsInTheNextSlice)
{
    TScriptBuilder b;
    b.Emit(TOpCode::RETURN);
    EmitFib(b);
    auto process = TVirtualMachine::CreateProcess(b.Script);
    auto thread = process->CreateThread();
    thread->Stop();
    thread->PassParameterInteger(10);
    EXPECT_EQ(thread->Invoke("fib", 1), 1);
    EXPECT_EQ(thread->_callStackDepth, 1);
    EXPECT_TRUE(thread->IsRunning());
    TVirtualMachine::Execute(-1);
    EXPECT_EQ(thread->_callStackDepth, 0);
    EXPECT_EQ(thread->GetReturnValueInteger(), 55);
}

TEST_F(VmCalls, ReturnClearsItsFrameAndKeepsTheCellsAbove)
{
    TScriptBuilder b;
    b.Emit(TOpCode::RETURN);
    // Cells: the argument 0, the return address 1, the locals 2 and 3, the marker 4.
    b.Function("test", 2, 1);
    b.Emit(TOpCode::LOAD_INT, {R(0), I(7)});
    b.Emit(TOpCode::STORE, {R(0), V(-2)});
    b.Emit(TOpCode::STORE, {R(0), V(-3)});
    b.Emit(TOpCode::PUSH, {R(0)});
    b.Emit(TOpCode::POP, {R(1)});
    b.Emit(TOpCode::RETURN);
    // Plain steps, as the fast ones need not write the popped cell above the top.
    auto process = ProcessDecoded(b.Script, false);
    auto thread = process->CreateThread();
    thread->PassParameterString("argument");
    ASSERT_EQ(thread->Invoke("test", 0), 1);

    EXPECT_EQ(thread->_stack.TopIndex, 0);
    EXPECT_EQ(thread->_stack.FrameIndex, 0);
    for (int32_t cell = 0; cell < 4; ++cell) {
        const TRuntimeValue& value = thread->_stack.Stack[cell];
        EXPECT_EQ(value.DataType, TDataType::Null) << cell;
        EXPECT_EQ(value.IntegerValue, 0) << cell;
        EXPECT_EQ(value.InstructionIndex, 0) << cell;
        EXPECT_TRUE(value.StringValue.empty()) << cell;
    }
    EXPECT_EQ(thread->_stack.Stack[4].Kind(), TDataType::SyncBoundary);
    EXPECT_EQ(thread->_stack.Stack[5].Kind(), TDataType::Int);
    EXPECT_EQ(thread->_stack.Stack[5].Int(), 7);
    EXPECT_TRUE(thread->GetCallStack().empty());
}

// A return lets go of the texts and objects its frame held, also in fast code, which leaves the
// frame's other cells as they are.
TEST_F(VmCalls, ReturnLetsGoOfWhatItsFrameHeld)
{
    TScriptBuilder b;
    b.Emit(TOpCode::RETURN);
    // Cells: the argument 0, the return address 1, the locals 2 and 3, the marker 4.
    b.Function("test", 2, 1);
    b.Emit(TOpCode::LOAD, {R(0), V(-5)});
    b.Emit(TOpCode::STORE, {R(0), V(-2)});
    b.Emit(TOpCode::LOAD_STR, {R(0), b.Y(b.Literal("text"))});
    b.Emit(TOpCode::STORE, {R(0), V(-3)});
    b.Emit(TOpCode::LOAD_INT, {R(0), I(1)});
    b.Emit(TOpCode::RETURN);
    for (const bool fastPaths : {true, false}) {
        SCOPED_TRACE(fastPaths ? "fast" : "plain");
        auto process = ProcessDecoded(b.Script, fastPaths);
        auto thread = process->CreateThread();
        auto object = std::make_shared<TObject>();
        const std::weak_ptr<TObject> held = object;
        thread->PassParameterObject(std::move(object));
        ASSERT_EQ(thread->Invoke("test", 0), 1);
        EXPECT_TRUE(held.expired());
        for (int32_t cell = 0; cell < 4; ++cell) {
            const TScriptValue& value = thread->_stack.Stack[cell];
            EXPECT_FALSE(value.Is(TDataType::Object) || value.Is(TDataType::String)) << cell;
        }
        TVirtualMachine::DestroyProcess(process.get());
    }
}

TEST_F(VmCalls, ReturnChecksTheFrame)
{
    TScriptBuilder b;
    b.Emit(TOpCode::RETURN);
    b.Function("test", 0, 0);
    b.Emit(TOpCode::PUSH, {R(0)});
    b.Emit(TOpCode::RETURN);
    auto thread = TVirtualMachine::CreateProcess(b.Script)->CreateThread();
    EXPECT_EQ(ErrorOf([&] { thread->Invoke("test", 0); }), Position(2) + "Stack has been corrupted");
}

// A return trusts no frame its function's code has moved, fast or plain.
TEST_F(VmCalls, ReturnFindsAFrameMovedByItsFunction)
{
    struct Case {
        const char* Name;
        std::vector<std::pair<TOpCode, uint8_t>> Moves;  // pops and pushes, the register each
    };
    // The first pop takes the marker, the next the return address, the next the argument.
    const Case cases[] = {
        {"marker onto the return address", {{TOpCode::POP, 0}, {TOpCode::POP, 1}, {TOpCode::PUSH, 0}}},
        {"return address where the marker was",
         {{TOpCode::POP, 0}, {TOpCode::POP, 1}, {TOpCode::PUSH, 0}, {TOpCode::PUSH, 1}}},
        {"marker below the argument", {{TOpCode::POP, 0}, {TOpCode::POP, 1}, {TOpCode::POP, 1}, {TOpCode::PUSH, 0}}},
        {"marker twice", {{TOpCode::POP, 0}, {TOpCode::PUSH, 0}, {TOpCode::PUSH, 0}}},
    };
    for (const Case& c : cases) {
        for (const bool fastPaths : {true, false}) {
            SCOPED_TRACE(std::string(c.Name) + (fastPaths ? ", fast" : ", plain"));
            TScriptBuilder b;
            b.Emit(TOpCode::RETURN);
            b.Function("test", 0, 1);
            for (const auto& [move, reg] : c.Moves) b.Emit(move, {R(reg)});
            b.Emit(TOpCode::RETURN);
            auto process = ProcessDecoded(b.Script, fastPaths);
            auto thread = process->CreateThread();
            thread->PassParameterInteger(7);
            EXPECT_EQ(ErrorOf([&] { thread->Invoke("test", 0); }),
                      Position(static_cast<int32_t>(c.Moves.size()) + 1) + "Stack has been corrupted");
            TVirtualMachine::DestroyProcess(process.get());
        }
    }
}

TEST_F(VmCalls, BadCodeRaisesErrorsInsteadOfReadingOutside)
{
    struct Case {
        std::vector<std::pair<TOpCode, std::vector<TRuntimeValue>>> code;
        std::string message;
    };
    const Case cases[] = {
        {{{TOpCode::POP, {R(0)}}, {TOpCode::POP, {R(0)}}, {TOpCode::POP, {R(0)}}}, "Script stack underflow."},
        {{{TOpCode::LOAD, {R(0), V(-50)}}}, "Stack index -50 lies outside the script stack."},
        {{{TOpCode::STORE, {R(0), V(3)}}}, "Global index 3 lies outside the global variables."},
        {{{TOpCode::MOV, {R(0), R(9)}}}, "Instruction has an operand it cannot use."},
        {{{TOpCode::JMP, {J(99)}}}, "Instruction has an operand it cannot use."},
        {{{TOpCode::LOAD_INT, {R(0), I(1)}}}, "Execution ran past the end of the script's code."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        TScriptBuilder b(1);
        b.Emit(TOpCode::RETURN);
        b.Function("test", 0, 0);
        for (const auto& [opcode, operands] : c.code) {
            TInstruction& instruction = b.Script->_instructions[b.Emit(opcode)];
            for (size_t i = 0; i < operands.size(); ++i) instruction.Operands[i] = operands[i];
        }
        auto thread = TVirtualMachine::CreateProcess(b.Script)->CreateThread();
        const std::string error = ErrorOf([&] { thread->Invoke("test", 0); });
        EXPECT_EQ(error.substr(error.find(") ") + 2), c.message);
    }
}

TEST_F(VmCalls, RunawayRecursionEndsInAnError)
{
    TScriptBuilder b;
    b.Emit(TOpCode::RETURN);
    TFunctionSymbol& self = b.Function("deep", 0, 0);
    b.Emit(TOpCode::CALL, {b.Y(self)});
    b.Emit(TOpCode::RETURN);
    auto thread = TVirtualMachine::CreateProcess(b.Script)->CreateThread();
    EXPECT_EQ(ErrorOf([&] { thread->Invoke("deep", 0); }),
              Position(2) + "Script stack overflow (more than 262144 values).");
}

TEST_F(VmCalls, HostsReadAndWriteGlobals)
{
    TScriptBuilder b(2);
    b.Variable("Score", 1);
    b.Emit(TOpCode::LOAD_INT, {R(0), I(5)});
    b.Emit(TOpCode::STORE, {R(0), V(1)});
    b.Emit(TOpCode::RETURN);
    auto thread = TVirtualMachine::CreateProcess(b.Script)->CreateThread();
    EXPECT_EQ(thread->GetVariableInteger("score"), 5);
    thread->SetVariableString("SCORE", "7");
    EXPECT_EQ(thread->GetVariableFloat("score"), 7.0);
    EXPECT_EQ(thread->GetVariableString("missing"), "");
    EXPECT_EQ(thread->GetVariable("missing"), nullptr);
}
