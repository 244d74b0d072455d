// Objective natives driven from scripts.
#include "natives_world_support.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using NativesObjectivesTest = WorldNativesTest;

// Creates and edits objectives from scripts and checks the results on the objective objects and on
// the fixture's game, which holds the objective list, the current objective and the HUD line. Much
// of it turns on the Changed flag: tests clear it by hand, run a native, and see whether the
// native set it again. The last two tests cover default gameplay services, bad arguments and calls
// made outside a game.
TEST_F(NativesObjectivesTest, CreatesObjectivesWithTheirDescription)
{
    const auto result = Call("function test() { var o = CreateObjective(\"Find the key\");"
                             " return GetObjectiveDescription(o); }");
    EXPECT_EQ(result.ToString(), "Find the key");
    ASSERT_EQ(game.Objectives.size(), 1u);
    EXPECT_EQ(game.Objectives[0]->Description, "Find the key");
    // A new objective already counts as changed, before any setter has run.
    EXPECT_EQ(game.Objectives[0]->Changed, 1);
}

TEST_F(NativesObjectivesTest, OnlyADifferentDescriptionMarksAChange)
{
    auto objective = std::make_shared<TTestObjective>();
    // Cleared so that the 1 expected below can only come from the native.
    objective->Changed = 0;
    const std::string source = "function test(o) { SetObjectiveDescription(o, \"Reach the roof\"); }";
    Call(source, {Obj(objective)});
    EXPECT_EQ(objective->Description, "Reach the roof");
    EXPECT_EQ(objective->Changed, 1);
    objective->Changed = 0;
    // The same text a second time is no change, so the flag stays at 0.
    Call(source, {Obj(objective)});
    EXPECT_EQ(objective->Changed, 0);
}

TEST_F(NativesObjectivesTest, TargetsMayRepeatAndAreRemovedOneAtATime)
{
    auto objective = std::make_shared<TTestObjective>();
    auto a = Make();
    auto b = Make();
    Call("function test(o, a, b) { AddObjectiveTarget(o, a); AddObjectiveTarget(o, b); AddObjectiveTarget(o, a); }",
         {Obj(objective), Obj(a), Obj(b)});
    // The list keeps the order of adding and does not merge duplicates, so a appears twice.
    EXPECT_THAT(objective->Targets, ElementsAre(a, b, a));

    Call("function test(o, a) { RemoveObjectiveTarget(o, a); }", {Obj(objective), Obj(a)});
    // One removal takes out only the first match: a, b, a becomes b, a.
    EXPECT_THAT(objective->Targets, ElementsAre(b, a));

    // The earlier adds and the removal may have set the flag; clearing it shows that emptying the
    // list marks a change by itself.
    objective->Changed = 0;
    Call("function test(o) { ClearObjectiveTargets(o); }", {Obj(objective)});
    EXPECT_TRUE(objective->Targets.empty());
    EXPECT_EQ(objective->Changed, 1);
}

TEST_F(NativesObjectivesTest, NullTargetsOnlyMarkAChangeAndNullObjectivesDoNothing)
{
    auto objective = std::make_shared<TTestObjective>();
    auto a = Make();
    // One real target is in place, so a null that was added, or a removal that took the wrong
    // entry, would show in the list.
    objective->Targets = {a};
    for (const char* native : {"AddObjectiveTarget", "RemoveObjectiveTarget"}) {
        objective->Changed = 0;
        Call(std::string("function test(o) { ") + native + "(o, null); }", {Obj(objective)});
        // A null target still marks the objective as changed although the list stays the same.
        EXPECT_EQ(objective->Changed, 1) << native;
        EXPECT_THAT(objective->Targets, ElementsAre(a)) << native;
        // A null objective is passed over without an error here, while ClearObjectiveTargets(null)
        // in the error table raises one.
        EXPECT_EQ(CallError(std::string("function test(a) { ") + native + "(null, a); }", {Obj(a)}), "") << native;
    }
}

TEST_F(NativesObjectivesTest, ActiveObjectiveAndHudLine)
{
    auto objective = std::make_shared<TTestObjective>();
    Call("function test(o) { SetActiveObjective(o); SetObjectiveHudText(\"Survive\", 0.75); }", {Obj(objective)});
    EXPECT_EQ(game.CurrentObjective, objective);
    EXPECT_EQ(game.HudText, "Survive");
    EXPECT_FLOAT_EQ(game.HudAlpha, 0.75f);
    // Read back by a separate script, so the active objective is kept in the game and not in the
    // script that set it.
    EXPECT_EQ(Call("function test() { return GetActiveObjective(); }").ToObject(), objective);

    // Null is a valid argument here and clears the active objective; reading it afterwards gives a
    // null object.
    Call("function test() { SetActiveObjective(null); }");
    EXPECT_EQ(game.CurrentObjective, nullptr);
    EXPECT_EQ(Call("function test() { return GetActiveObjective(); }").ToObject(), nullptr);
}

TEST_F(NativesObjectivesTest, WithoutGameplayNoObjectiveIsMade)
{
    NativeGameServices() = TNativeGameServices();
    // Without gameplay services creation gives null and raises nothing. The error comes only when
    // that null is handed to a native that needs an objective, as in the next check.
    EXPECT_EQ(Call("function test() { return CreateObjective(\"x\"); }").ToObject(), nullptr);
    EXPECT_THAT(CallError("function test() { GetObjectiveDescription(CreateObjective(\"x\")); }"), HasSubstr(NullError(0)));
}

TEST_F(NativesObjectivesTest, ArgumentCountsNullObjectivesAndMissingGameAreErrors)
{
    auto objective = std::make_shared<TTestObjective>();
    auto entity = Make();  // an entity is no objective
    const struct {
        const char* call;
        bool inGame;
        // Rows outside a game pass well-formed arguments, so the missing game is the only thing
        // left to complain about.
        std::string error;
    } cases[] = {
        {"CreateObjective()", true, CountError(1, 0)},
        {"CreateObjective(\"a\")", false, "CreateObjective can only be used during a game."},
        {"SetObjectiveDescription(o)", true, CountError(2, 1)},
        {"SetObjectiveDescription(e, \"a\")", true, NullError(0)},
        {"GetObjectiveDescription(null)", true, NullError(0)},
        {"AddObjectiveTarget(o)", true, CountError(2, 1)},
        {"RemoveObjectiveTarget(o, e, e)", true, CountError(2, 3)},
        {"ClearObjectiveTargets(null)", true, NullError(0)},
        {"SetActiveObjective()", true, CountError(1, 0)},
        {"SetActiveObjective(o)", false, "SetActiveObjective can only be used during a game."},
        {"GetActiveObjective(o)", true, CountError(0, 1)},
        {"GetActiveObjective()", false, "GetActiveObjective can only be used during a game."},
        {"SetObjectiveHudText(\"a\")", true, CountError(2, 1)},
        {"SetObjectiveHudText(\"a\", 1)", false, "SetObjectiveHudText can only be used during a game."},
    };
    for (const auto& c : cases) {
        inGame = c.inGame;
        const std::string error =
            CallError(std::string("function test(o, e) { ") + c.call + "; }", {Obj(objective), Obj(entity)});
        EXPECT_THAT(error, HasSubstr("Host function")) << c.call;
        EXPECT_THAT(error, HasSubstr(c.error)) << c.call;
    }
    // The failed CreateObjective and SetActiveObjective calls must leave the game untouched.
    EXPECT_TRUE(game.Objectives.empty());
    EXPECT_EQ(game.CurrentObjective, nullptr);
}

}  // namespace
