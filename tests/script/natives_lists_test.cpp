// List natives beyond what the script tables show: lists are freed with the script, and the
// group registers once however often it is registered.
#include "natives_test_support.h"
#include "script/script_list.h"

namespace {

using ListNativesTest = NativesTest;

TEST_F(ListNativesTest, AListIsFreedWhenTheScriptDropsIt)
{
    // The stack cell that passed the list is reused for the value added to it; a copy of that
    // cell with its stale list would keep the list alive for ever.
    auto script = TCompiler::CompileString("var l;\n"
                                           "function f() { l = CreateList(); ListAddLast(l, 1); ListAddFirst(l, 2);\n"
                                           "               return l; }\n");
    ASSERT_TRUE(script) << TCompiler::GetError();
    auto process = TVirtualMachine::CreateProcess(script);
    auto thread = process->CreateThread();
    thread->Invoke("f", 0);
    const std::weak_ptr<TObject> list = thread->GetReturnValueObject();
    ASSERT_EQ(std::dynamic_pointer_cast<TScriptList>(list.lock())->Values.size(), 2u);

    thread.reset();
    TVirtualMachine::DestroyProcess(process.get());
    EXPECT_EQ(process.use_count(), 1);
    process.reset();
    EXPECT_TRUE(list.expired());
}

TEST_F(ListNativesTest, RegisteringTwiceRegistersOnce)
{
    const TNativeFunction* registered = TVirtualMachine::FindFunction("CountList");
    ASSERT_NE(registered, nullptr);
    RegisterListNatives();
    EXPECT_EQ(TVirtualMachine::FindFunction("CountList"), registered);
    TVirtualMachine::UnregisterFunction("CountList");
    EXPECT_EQ(TVirtualMachine::FindFunction("CountList"), nullptr);
    RegisterListNatives();
    EXPECT_NE(TVirtualMachine::FindFunction("CountList"), nullptr);
}

TEST_F(ListNativesTest, EmptyListHasNoFirstOrLastElement)
{
    for (const char* call : {"ListFirst(CreateList())", "ListLast(CreateList())"}) {
        const TRuntimeValue value = Evaluate(call);
        EXPECT_EQ(value.DataType, TDataType::Object) << call;
        EXPECT_EQ(value.ObjectValue, nullptr) << call;
    }
}

}  // namespace
