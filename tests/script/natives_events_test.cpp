// Event, flag and map natives driven from scripts.
#include "engine/program_globals.h"
#include "natives_world_support.h"

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;

using NativesEventsTest = WorldNativesTest;

// Checks the event, flag and map natives, with `game` recording what they hand over: TriggerEvent
// ends up in game.Triggered and InvokeScriptEvent in game.Events. Flags live in GameEngine, so a
// value set by a script can be read back from C++. The natives reach the game through
// NativeGameServices, which one test empties. The last test takes the game or the engine away row
// by row.
TEST_F(NativesEventsTest, TriggerEventHandsTheTextOnWithoutAnEntity)
{
    // The native does not interpret the text: a "::" prefix, an empty string and a list with
    // semicolons each arrive as one unchanged entry.
    Call("function test() { TriggerEvent(\"script::OnGate\"); TriggerEvent(\"\"); TriggerEvent(\"door1;door2\"); }");
    ASSERT_EQ(game.Triggered.size(), 3u);
    EXPECT_EQ(game.Triggered[0].first, "script::OnGate");
    EXPECT_EQ(game.Triggered[0].second, nullptr);
    EXPECT_EQ(game.Triggered[1].first, "");
    EXPECT_EQ(game.Triggered[2].first, "door1;door2");
}

TEST_F(NativesEventsTest, InvokeScriptEventPassesTheFurtherArgumentsAsTheyAre)
{
    auto e = Make();
    // The event without arguments is sent last, from a nested call, so it must be recorded second
    // and with an empty list.
    Call("function quiet() { InvokeScriptEvent(\"OnQuiet\"); }\n"
         "function test(e) { InvokeScriptEvent(\"OnBoom\", 1, 2.5, \"three\", e); quiet(); }",
         {Obj(e)});
    ASSERT_EQ(game.Events.size(), 2u);
    EXPECT_EQ(game.Events[0].first, "OnBoom");
    const auto& values = game.Events[0].second;
    ASSERT_EQ(values.size(), 4u);
    // Each argument keeps its own type; 1 stays an integer and does not become text or a float.
    EXPECT_EQ(values[0].DataType, TDataType::Int);
    EXPECT_EQ(values[0].IntegerValue, 1);
    EXPECT_EQ(values[1].DataType, TDataType::Float);
    EXPECT_DOUBLE_EQ(values[1].FloatValue, 2.5);
    EXPECT_EQ(values[2].ToString(), "three");
    EXPECT_EQ(values[3].ToObject(), e);
    EXPECT_EQ(game.Events[1].first, "OnQuiet");
    EXPECT_TRUE(game.Events[1].second.empty());
}

TEST_F(NativesEventsTest, FlagsLiveInTheEngineWithoutRegardToCase)
{
    // The script reads the flag before setting it, and an unset flag gives 0 and empty text, hence
    // "0:". It is set as "Gate" and then found as "GATE" and "gate", hence "1:open".
    const auto result = Call("function test() { var before = FlagExists(\"Gate\") + \":\" + GetFlag(\"gate\");"
                             " SetFlag(\"Gate\", \"open\", 0);"
                             " return before + \"|\" + FlagExists(\"GATE\") + \":\" + GetFlag(\"gate\"); }");
    EXPECT_EQ(result.ToString(), "0:|1:open");
    EXPECT_EQ(GameEngine->GetFlag("gate"), "open");
}

TEST_F(NativesEventsTest, MapIdentityAndCrashMarker)
{
    EXPECT_EQ(Call("function test() { return GetMapUID(); }").ToString(), "harbour-7");
    // The marker is a global, so its value is kept and put back after the loop.
    const int saved = CrashMarkerFound;
    for (const auto& [marker, expected] : {std::pair{0, 0}, std::pair{1, 1}}) {
        CrashMarkerFound = marker;
        EXPECT_EQ(Call("function test() { return CrashedLastRun(); }").ToInt(), expected);
    }
    CrashMarkerFound = saved;
}

TEST_F(NativesEventsTest, UnsetServicesDoTheLeast)
{
    // With no service functions set, the events go nowhere and the map's identity is empty text,
    // without an error.
    NativeGameServices() = TNativeGameServices();
    EXPECT_EQ(Call("function test() { TriggerEvent(\"x\"); InvokeScriptEvent(\"y\", 1); return GetMapUID(); }")
                  .ToString(),
              "");
}

TEST_F(NativesEventsTest, ArgumentCountsAndMissingGameAreErrors)
{
    // Rows that expect a missing game or engine pass the right number of arguments, so the count
    // check cannot be what stops them. The event natives and GetMapUID need a game, while the flag
    // natives need the engine.
    const struct {
        const char* call;
        bool inGame;
        bool engine;
        std::string error;
    } cases[] = {
        {"TriggerEvent()", true, true, CountError(1, 0)},
        {"TriggerEvent(\"a\")", false, true, "TriggerEvent can only be used during a game."},
        {"InvokeScriptEvent()", true, true, "InvokeScriptEvent needs at least the name of the event."},
        {"InvokeScriptEvent(\"a\", 1)", false, true, "InvokeScriptEvent can only be used during a game."},
        {"GetFlag()", true, true, CountError(1, 0)},
        {"GetFlag(\"a\")", true, false, "GetFlag can only be used while the game runs."},
        {"SetFlag(\"a\", \"b\")", true, true, CountError(3, 2)},
        {"SetFlag(\"a\", \"b\", 0)", true, false, "SetFlag can only be used while the game runs."},
        {"FlagExists(\"a\", 1)", true, true, CountError(1, 2)},
        {"FlagExists(\"a\")", true, false, "FlagExists can only be used while the game runs."},
        {"GetMapUID(1)", true, true, CountError(0, 1)},
        {"GetMapUID()", false, true, "GetMapUID can only be used during a game."},
        {"CrashedLastRun(1)", true, true, CountError(0, 1)},
    };
    for (const auto& c : cases) {
        inGame = c.inGame;
        if (!c.engine) GameEngine = nullptr;
        const std::string error = CallError(std::string("function test() { ") + c.call + "; }");
        EXPECT_THAT(error, HasSubstr("Host function")) << c.call;
        EXPECT_THAT(error, HasSubstr(c.error)) << c.call;
        // A new engine for the next row, since this one may have run without any.
        GameEngine = std::make_shared<TGameEngine>();
    }
    // None of the refused calls may have reached the game.
    EXPECT_TRUE(game.Triggered.empty());
    EXPECT_TRUE(game.Events.empty());
}

}  // namespace
