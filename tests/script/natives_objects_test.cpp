// Type tests and entity queries by class name.
#include "natives_io_test_support.h"
#include "script/natives/native_library_io.h"
#include "script/script_list.h"
#include "world/world_test_support.h"

namespace {

// Checks type tests and class-name queries against a small known world of two crates with a marker
// between them. Set-up registers the classes and natives, empties the entity list and then creates
// the three entities in that order, which the list query later depends on. Scripts that need an
// object get it through CallWith, the others go through Run, and teardown disposes of the entities
// before the base cleans up.
class NativesObjectsTest : public NativesIoTest {
protected:
    void SetUp() override
    {
        NativesIoTest::SetUp();
        RegisterWorldTestClasses();
        RegisterObjectQueryNatives();
        // The tests expect exact counts, two crates and one marker, so entities left from
        // elsewhere must go first.
        DisposeAllEntities();
        first = NewEntity<TTestCrate>();
        // Placed between the crates so that a query for crates has to skip an entity and carry on.
        NewEntity<TTestMarker>();
        second = NewEntity<TTestCrate>();
    }
    void TearDown() override
    {
        DisposeAllEntities();
        NativesIoTest::TearDown();
    }

    std::shared_ptr<TScriptThread> thread;
    std::shared_ptr<TTestCrate> first, second;

    std::string CallWith(const std::string& source, std::shared_ptr<TObject> object)
    {
        thread = Load(source);
        if (!thread) return "(no compile)";
        // The parameter has to be on the thread before Call invokes the function.
        thread->PassParameterObject(std::move(object));
        const std::string error = Call(*thread, "test");
        return error.empty() ? thread->GetReturnValueString() : error;
    }
};

TEST_F(NativesObjectsTest, OnlyTheExactClassMatchesInAnyLetterCase)
{
    // TEntity gives 0 for a crate, so a base class is no match, and the leading space in "
    // TTestCrate" is not trimmed.
    const std::pair<const char*, const char*> cases[] = {
        {"ttestcrate", "1"}, {"TTestCrate", "1"}, {"TTestMarker", "0"}, {"TEntity", "0"}, {" TTestCrate", "0"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(CallWith(std::string("function test(e) { return IsType(e, \"") + name + "\"); }", first), expected)
            << name;
    // Objects that are no entity have a class name too; one that is not registered matches nothing.
    EXPECT_EQ(CallWith("function test(e) { return IsType(e, \"\"); }", std::make_shared<TScriptList>()), "0");
    // The number 0 is not an object, so the native raises an error where an object of another
    // class would give 0.
    EXPECT_PRED2(Mentions, Run("return IsType(0, \"TTestCrate\");"), "null parameter (index 0)");
}

TEST_F(NativesObjectsTest, QueriesWalkTheEntityListInOrder)
{
    EXPECT_EQ(Run("return CountObjectsByType(\"TTESTCRATE\");"), "2");
    EXPECT_EQ(Run("return CountObjectsByType(\"TTestMarker\");"), "1");
    EXPECT_EQ(Run("return CountObjectsByType(\"TNothing\");"), "0");

    // Both natives must return the first crate in the list, not just some crate, and a value that
    // tests as false when nothing matches.
    for (const char* native : {"GetEntityByType", "FindEntityByType"}) {
        EXPECT_EQ(CallWith(std::string("function test(e) { if (") + native + "(\"ttestcrate\") == e) return 1; return 0; }",
                           first),
                  "1")
            << native;
        EXPECT_EQ(Run(std::string("if (") + native + "(\"TNothing\")) return 1; return 0;"), "0") << native;
    }

    auto lister = Load("function test(name) { return GetEntities(name); }");
    ASSERT_TRUE(lister);
    const std::pair<const char*, std::vector<std::shared_ptr<TEntity>>> lists[] = {
        {"TTestCrate", {first, second}}, {"TNothing", {}}};
    for (const auto& [name, expected] : lists) {
        // The same thread serves both names, so the parameter is passed anew before each call.
        lister->PassParameterString(name);
        ASSERT_EQ(Call(*lister, "test"), "");
        auto list = std::dynamic_pointer_cast<TScriptList>(lister->GetReturnValueObject());
        ASSERT_TRUE(list) << name;  // an empty list, never null
        std::vector<std::shared_ptr<TEntity>> got;
        for (const TRuntimeValue value : list->Values) {
            EXPECT_EQ(value.DataType, TDataType::Object);
            got.push_back(std::dynamic_pointer_cast<TEntity>(value.ObjectValue));
        }
        // Compares pointers in sequence: the crates must come back as first, second, with the
        // marker left out.
        EXPECT_EQ(got, expected) << name;
    }
}

}  // namespace
