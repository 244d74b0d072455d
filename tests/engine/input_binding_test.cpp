/*
 * Checks key names, key bindings, simulated presses and the hits recorded by polling. Tests built
 * on TFreshInput start with a new device and empty bindings, then act on one of two sources:
 * simulated input through PressKey, HitKey and their code variants, or real input through KeyEvent
 * on the device. The binding queries look at both sources, while KeyDown sees real input alone. A
 * real hit reaches the hit queries only after PollInput has recorded it, so the order of event,
 * poll and question matters throughout.
 */
#include "console_test_support.h"
#include "input_test_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

TEST(InputKeyNames, NameAndFindCodes)
{
    // The second call must leave the tables as the first one made them.
    InitializeKeyTables();
    InitializeKeyTables();
    // Codes without a name still get one. Below the joystick range the number is the code itself
    // (220 gives unknown220); after JoyButton32 it is the code less 8, so 278 gives unknown270 and
    // 300 gives unknown292.
    const std::pair<int, const char*> names[] = {
        {0, "None"}, {1, "MouseLeft"}, {4, "unknown4"}, {13, "Return"}, {48, "0"}, {57, "9"}, {65, "A"},
        {90, "Z"}, {96, "Num0"}, {105, "Num9"}, {108, "unknown108"}, {112, "F1"}, {123, "F12"},
        {220, "unknown220"}, {226, "Backslash"}, {229, "unknown229"}, {230, "JoyX"}, {245, "-JoyDPadY"},
        {246, "JoyButton1"}, {255, "JoyButton10"}, {277, "JoyButton32"}, {278, "unknown270"},
        {280, "unknown272"}, {300, "unknown292"},
    };
    for (const auto& [code, name] : names) EXPECT_EQ(IdentFromKey(code), name) << code;
    EXPECT_EQ(KeyFromIdent("joybutton10"), 255);
    EXPECT_EQ(KeyFromIdent("SPACE"), 32);
    EXPECT_EQ(KeyFromIdent(""), 0);
    EXPECT_EQ(KeyFromIdent("nokey"), 0);
    // Outside 0 to 300 the answer is empty, not an unknown name.
    EXPECT_EQ(IdentFromKey(-1), "");
    EXPECT_EQ(IdentFromKey(301), "");
}

TEST(InputBinding, BindsAndLogs)
{
    // Declared before the capture, so it is destroyed after it and the log file is removed while
    // the folder is still there.
    TTempDir dir;
    TFreshInput fresh;
    TConsoleLogCapture capture;
    BindKey(65, "Fire");
    BindKey(32, "fire");
    // Code 300 has a name but cannot be bound. It is refused without a log line, as -1 is here and
    // 999 is in UnBindKey below.
    BindKey(300, "outside");
    BindKey(-1, "outside");
    // Both 65 and 32 carry the action now; the lowest code is returned, and case does not count.
    EXPECT_EQ(KeyFromAction("FIRE"), 32);
    EXPECT_EQ(KeyFromAction(""), 0);
    EXPECT_EQ(KeyFromAction("jump"), 0);
    UnBindKey(32);
    EXPECT_EQ(KeyFromAction("fire"), 65);
    UnBindKey(999);
    UnBindAll();
    EXPECT_EQ(KeyFromAction("fire"), 0);
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"Bound keycode 65 to \"Fire\".", "Bound keycode 32 to \"fire\".",
                                                          "Unbound keycode 32.", "Unbound all keys."}));
}

TEST(InputBinding, PressKeyHoldsTheLowestBoundCodeOnly)
{
    TFreshInput fresh;
    KeyBindings[65] = "fire";
    KeyBindings[32] = "fire";
    PressKey("FIRE");
    EXPECT_EQ(GetKeyState(32), 1.0f);
    EXPECT_EQ(GetKeyState(65), 0.0f);
    EXPECT_EQ(BindedKeyDown("fire"), 1.0f);
    EXPECT_EQ(KeyDown(32), 0) << "KeyDown sees only real input";
    ReleaseKey("fire");
    EXPECT_EQ(BindedKeyDown("fire"), 0.0f);
}

TEST(InputBinding, HitKeyGivesOneBindedHitThenRealInput)
{
    TFreshInput fresh;
    KeyBindings[70] = "use";
    // A simulated hit never holds the key down, and the first BindedKeyHit uses it up.
    HitKey("use");
    EXPECT_EQ(BindedKeyDown("use"), 0.0f);
    EXPECT_EQ(BindedKeyHit("use"), 1);
    EXPECT_EQ(BindedKeyHit("use"), 0);

    fresh.input->KeyEvent(70, true);
    PollInput();
    EXPECT_EQ(BindedKeyHit("use"), 1) << "real hit recorded by the poll";
    EXPECT_EQ(BindedKeyDown("use"), 1.0f);
}

TEST(InputBinding, PressingTwiceCountsOneSimulatedHit)
{
    // Both presses come before any question, so the pending hit is a mark and not a count. Reading
    // it leaves the key held.
    TFreshInput fresh;
    PressKeyCode(40);
    PressKeyCode(40);
    KeyBindings[40] = "down";
    EXPECT_EQ(BindedKeyHit("down"), 1);
    EXPECT_EQ(BindedKeyHit("down"), 0);
    EXPECT_EQ(BindedKeyDown("down"), 1.0f);
}

TEST(InputBinding, EmptyActionsMatchNothing)
{
    // Unbound codes hold empty strings here, so a plain comparison would let an empty action match
    // them.
    TFreshInput fresh;
    PressKey("");
    HitKey("");
    EXPECT_EQ(BindedKeyDown(""), 0.0f);
    EXPECT_EQ(BindedKeyHit(""), 0);
    EXPECT_EQ(GetKeyState(0), 0.0f);
}

TEST(InputPolling, KeyHitAnswersForThePollAfterTheQuestion)
{
    TFreshInput fresh;
    PollInput();  // the first poll records every code
    fresh.input->KeyEvent(66, true);
    EXPECT_EQ(KeyHit(66), 0) << "not yet polled";
    PollInput();
    EXPECT_EQ(KeyHit(66), 1);
    fresh.input->KeyEvent(66, false);
    PollInput();
    EXPECT_EQ(KeyHit(66), 0);

    // A poll does not replace an answer nobody has asked for. The first poll stored 0 for code 67,
    // so the next one leaves the new hit in the device; asking returns that 0 and frees the place,
    // and the poll after it stores the 1.
    fresh.input->KeyEvent(67, true);
    PollInput();  // 67 was not asked for since the first poll: its hit waits
    EXPECT_EQ(KeyHit(67), 0) << "old answer once";
    PollInput();
    EXPECT_EQ(KeyHit(67), 1);
}

TEST(InputPolling, FlushClearsSimulatedPressesButKeepsRecordedHits)
{
    TFreshInput fresh;
    int systemPolls = 0;
    fresh.input->SetSystemPoller([&] { ++systemPolls; });
    fresh.input->KeyEvent(68, true);
    PollInput();
    PressKeyCode(69);
    KeyBindings[69] = "jump";
    FlushKeys();
    // Counts PollInput and FlushKeys together: just one system poll over both.
    EXPECT_EQ(systemPolls, 1);
    EXPECT_EQ(KeyDown(68), 0);
    EXPECT_EQ(BindedKeyHit("jump"), 0);
    EXPECT_EQ(GetKeyState(69), 0.0f);
    EXPECT_EQ(KeyHit(68), 1) << "recorded hit stays";
}

TEST(InputPolling, CodesOutsideTheTablesAreIgnored)
{
    TFreshInput fresh;
    // 300 is the first code past the key state tables.
    for (int code : {-1, 300, 100000}) {
        PressKeyCode(code);
        ReleaseKeyCode(code);
        HitKeyCode(code);
        EXPECT_EQ(GetKeyState(code), 0.0f);
        EXPECT_EQ(KeyDown(code), 0);
        EXPECT_EQ(KeyHit(code), 0);
        fresh.input->KeyEvent(code, true);
        EXPECT_EQ(fresh.input->KeyHits(code), 0);
    }
}
