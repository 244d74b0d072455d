// List natives beyond what the script tables show: lists are freed with the script, the group
// registers once however often it is registered, and list arguments must be lists; and the
// list's elements in their order whichever end they are added at or removed from.
#include "natives_test_support.h"
#include "script/decoded_code.h"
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

// Straight code runs the list natives it calls without a call; what they give, and every error
// they raise, are those of the natives as plain steps call them.
TEST_F(ListNativesTest, StraightCodeGetsWhatTheNativeCallsGive)
{
    const std::string fill = "var l = CreateList(); var i; for (i = 0; i < 40; i++) { ListAddLast(l, i * 3); }\n";
    const struct {
        const char* Name;
        std::string Body;  // of f(), after the list l of 0, 3, ..., 117 is made
    } cases[] = {
        {"sum", "var t = 0; for (i = 0; i < 200; i++) { t = t + ListAtIndex(l, i % 40) + CountList(l); } return t;"},
        {"index from a variable", "var t = 0; for (i = 0; i < 40; i++) { t = t * 7 + ListAtIndex(l, i); } return t;"},
        {"constant index", "var t = 0; for (i = 0; i < 30; i++) { t = t + ListAtIndex(l, 5) + ListAtIndex(l, 39) * i; } return t;"},
        {"constant index past the end", "var t = 0; for (i = 0; i < 30; i++) { t = t + ListAtIndex(l, 40); } return t;"},
        {"growing while read", "for (i = 0; i < 50; i++) { ListAddLast(l, ListAtIndex(l, i)); } return CountList(l);"},
        {"index past the end", "for (i = 0; i < 50; i++) { ListAtIndex(l, i); } return 0;"},
        {"index below the start", "for (i = 3; i > -3; i--) { ListAtIndex(l, i); } return 0;"},
        {"float index", "var t = 0; for (i = 0; i < 30; i++) { t = t + ListAtIndex(l, i * 1.0); } return t;"},
        {"text index", "var t = 0; for (i = 0; i < 30; i++) { t = t + ListAtIndex(l, \"7\"); } return t;"},
        {"text element", "ListAddLast(l, \"x\"); var t = \"\"; for (i = 38; i < 41; i++) { t = t + ListAtIndex(l, i); } return t;"},
        {"no list to count", "var m = l; var t = 0; for (i = 0; i < 30; i++) { t = t + CountList(m); if (i == 20) m = null; } return t;"},
        {"no list to add to", "var m = l; for (i = 0; i < 30; i++) { ListAddLast(m, i); if (i == 20) m = 5; } return 0;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto script = TCompiler::CompileString("function f() { " + fill + c.Body + " }\n");
        ASSERT_TRUE(script) << TCompiler::GetError();
        std::string outcomes[2];
        for (const bool fastPaths : {true, false}) {
            const auto process = TVirtualMachine::CreateProcess(script);
            process->_code = DecodeInstructions(*script, fastPaths);
            const auto thread = process->CreateThread();
            try {
                thread->Invoke("f", 0);
                outcomes[fastPaths] = "returned " + thread->GetReturnValueString();
            } catch (const TScriptError& error) {
                outcomes[fastPaths] = error.what();
            }
            TVirtualMachine::DestroyProcess(process.get());
        }
        EXPECT_EQ(outcomes[true], outcomes[false]);
    }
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
