// Scripts from source through the compiler and the machine.
#include "compiler_test_support.h"
#include "script/script_list.h"
#include "vm_test_support.h"

namespace {

class VmCompiledTest : public CompilerTest {
protected:
    void TearDown() override
    {
        while (!TVirtualMachine::Processes().empty()) TVirtualMachine::DestroyProcess(TVirtualMachine::Processes()[0].get());
        CompilerTest::TearDown();
    }

    std::shared_ptr<TScriptThread> Load(const std::string& source)
    {
        auto script = TCompiler::CompileString(source);
        EXPECT_TRUE(script) << TCompiler::GetError();
        if (!script) return nullptr;
        EXPECT_EQ(CheckCompiledScript(*script), "");
        return TVirtualMachine::CreateProcess(script)->CreateThread();
    }
};

TEST_F(VmCompiledTest, RunsFunctionsLoopsAndText)
{
    auto thread = Load("var calls = 0;\n"
                       "function fib(n) { calls++; if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
                       "function join(count) { var s = \"\"; var i; for (i = 0; i < count; i++) { s = s + i; } return s; }\n"
                       "function sum(l) { var total = 0; for (var e; eachin l; var n) { total = total + e; } return total; }\n");
    ASSERT_TRUE(thread);
    thread->PassParameterInteger(15);
    ASSERT_EQ(thread->Invoke("fib", 0), 1);
    EXPECT_EQ(thread->GetReturnValueInteger(), 610);
    EXPECT_EQ(thread->GetVariableInteger("calls"), 1973);

    thread->PassParameterInteger(5);
    thread->Invoke("join", 0);
    EXPECT_EQ(thread->GetReturnValueString(), "01234");

    auto list = std::make_shared<TScriptList>();
    for (int n : {4, 5, 6}) list->Values.push_back(TRuntimeValue::CreateInteger(n));
    thread->PassParameterObject(list);
    thread->Invoke("sum", 0);
    EXPECT_EQ(thread->GetReturnValueInteger(), 15);
    EXPECT_EQ(thread->_stack.TopIndex, 0);
}

TEST_F(VmCompiledTest, ConditionsFollowTheValueRules)
{
    auto thread = Load("function test(x) { if (x) return 1; return 0; }\n");
    ASSERT_TRUE(thread);
    const std::pair<TRuntimeValue, int32_t> cases[] = {
        {TRuntimeValue::CreateFloat(0.5), 0}, {TRuntimeValue::CreateFloat(1.5), 1},
        {TRuntimeValue::CreateRealString(""), 1}, {TRuntimeValue::CreateRealString("0"), 1},
        {TRuntimeValue::Cleared(), 0}, {TRuntimeValue::CreateInteger(0), 0},
    };
    for (const auto& [value, expected] : cases) {
        thread->PassParameter(value);
        thread->Invoke("test", 0);
        EXPECT_EQ(thread->GetReturnValueInteger(), expected) << value.ToString();
    }
}

}  // namespace
