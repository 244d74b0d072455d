#pragma once
// Runs script expressions against the general natives: each expression is the return value
// of a function compiled behind an empty header and invoked synchronously.
#include "compiler_test_support.h"
#include "script/natives/native_library.h"
#include "script/script_process.h"
#include "script/script_thread.h"
#include "script/virtual_machine.h"

#include <memory>
#include <string>

class NativesTest : public CompilerTest {
protected:
    void SetUp() override
    {
        CompilerTest::SetUp();
        RegisterListNatives();
        RegisterMathNatives();
        RegisterConversionNatives();
        RegisterTextNatives();
        RegisterConsoleNatives();
    }
    void TearDown() override
    {
        while (!TVirtualMachine::Processes().empty()) TVirtualMachine::DestroyProcess(TVirtualMachine::Processes()[0].get());
        CompilerTest::TearDown();
    }

    // The value of the expression; a run-time error fails the test and gives a cleared value.
    TRuntimeValue Evaluate(const std::string& expression)
    {
        auto script = TCompiler::CompileString("function f() { return " + expression + "; }\n");
        EXPECT_TRUE(script) << TCompiler::GetError();
        if (!script) return TRuntimeValue::Cleared();
        const auto process = TVirtualMachine::CreateProcess(script);
        const auto thread = process->CreateThread();
        try {
            thread->Invoke("f", 0);
        } catch (const std::exception& e) {
            ADD_FAILURE() << expression << ": " << e.what();
            return TRuntimeValue::Cleared();
        }
        TRuntimeValue result = thread->GetReturnValue();
        TVirtualMachine::DestroyProcess(process.get());
        return result;
    }
};
