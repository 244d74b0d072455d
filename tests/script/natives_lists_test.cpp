// List natives beyond what the script tables show: lists are freed with the script, the group
// registers once however often it is registered, and list arguments must be lists; and the
// list's elements in their order whichever end they are added at or removed from.
#include "natives_test_support.h"
#include "script/script_list.h"

#include <algorithm>
#include <deque>
#include <random>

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

// Elements added at both ends and removed anywhere, against a double-ended queue; what a
// removed element held is freed at once.
TEST(ListValuesTest, KeepsTheOrderOfADoubleEndedQueue)
{
    std::mt19937 random(7);
    const auto pick = [&](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };
    TListValues values;
    std::deque<int32_t> expected;
    for (int32_t step = 0; step < 3000; ++step) {
        const size_t action = pick(expected.empty() ? 2 : 4);
        if (action == 0) {
            values.push_back(TScriptValue::FromInt(step));
            expected.push_back(step);
        } else if (action == 1) {
            values.push_front(TScriptValue::FromInt(step));
            expected.push_front(step);
        } else {
            const size_t position = pick(expected.size());
            values.erase(values.begin() + static_cast<std::ptrdiff_t>(position));
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(position));
        }
        ASSERT_EQ(values.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(values[i].Int(), expected[i]) << "step " << step;
    }

    // The object at first, then the element at second removed, then the object wherever it
    // went: nothing may keep it alive after that.
    const std::pair<ptrdiff_t, ptrdiff_t> removals[] = {{2, 2}, {8, 8}, {0, 2}, {9, 2}, {0, 8}};
    for (const auto& [first, second] : removals) {
        SCOPED_TRACE("object at " + std::to_string(first) + ", removed at " + std::to_string(second));
        TListValues list;
        for (int32_t i = 0; i < 10; ++i) list.push_front(TScriptValue::FromInt(i));
        auto object = std::make_shared<TObject>();
        const std::weak_ptr<TObject> held = object;
        list.begin()[first] = TScriptValue::FromObject(std::move(object));
        list.erase(list.begin() + second);
        const auto found = std::find_if(list.begin(), list.end(), [](const TScriptValue& v) { return v.Is(TDataType::Object); });
        if (found != list.end()) list.erase(found);
        EXPECT_TRUE(held.expired());
        EXPECT_EQ(list.size(), 9u - (first != second));
    }
}

}  // namespace
