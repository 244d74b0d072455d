// List natives beyond what the script tables show: lists are freed with the script, the group
// registers once however often it is registered, and list arguments must be lists.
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

TEST_F(ListNativesTest, ListArgumentsMustBeLists)
{
    struct TOtherObject : TObject {};
    struct TDerivedList : TScriptList {};
    TVirtualMachine::RegisterFunction(
        "lists_Other", [](TScriptThread& thread) { thread.SetReturnValueObject(std::make_shared<TOtherObject>()); });
    TVirtualMachine::RegisterFunction("lists_Derived", [](TScriptThread& thread) {
        auto list = std::make_shared<TDerivedList>();
        list->Values.push_back(TRuntimeValue::CreateInteger(1));
        thread.SetReturnValueObject(list);
    });
    for (const char* argument : {"null", "5", "\"text\"", "lists_Other()"}) {
        auto script = TCompiler::CompileString(std::string("function f() { return CountList(") + argument + "); }\n");
        ASSERT_TRUE(script) << TCompiler::GetError();
        const auto thread = TVirtualMachine::CreateProcess(script)->CreateThread();
        try {
            thread->Invoke("f", 0);
            ADD_FAILURE() << argument << " passed for a list";
        } catch (const TScriptError& error) {
            EXPECT_NE(std::string(error.what()).find("null parameter (index 0)"), std::string::npos) << error.what();
        }
    }
    // A list of a class made from the script list is a list all the same.
    EXPECT_EQ(Evaluate("CountList(lists_Derived())").IntegerValue, 1);
    TVirtualMachine::UnregisterFunction("lists_Other");
    TVirtualMachine::UnregisterFunction("lists_Derived");
}

}  // namespace
