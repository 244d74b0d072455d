/*
 * Compiles short sources and compares the resulting instruction listing, or the first error, with
 * the exact expected text. The listings fix where each branch, loop and switch jumps and what it
 * leaves on the stack, so a change in code generation shows up even when the behaviour stays the
 * same. Jump targets are absolute positions in the whole script, which means that extra global
 * code would shift them all. Parameters and locals appear as negative stack slots, globals as
 * slots from 0.
 */
#include "compiler_test_support.h"

namespace {

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class CompilerControlFlowTest : public CompilerTest {};

struct TFlowCase {
    const char* Source;
    // In a function without locals the last parameter is at [-3], below the frame marker and the
    // return address. Each local moves it one lower: with the three of the eachin case, l is at
    // [-6].
    const char* Code;  // F's code, jumps absolute (F starts at 1, after the global RETURN)
};

TEST_F(CompilerControlFlowTest, StatementsCompileToTheirJumps)
{
    // To check a target, count lines from 1. In the first case JMP_EQ is instruction 5 and goes to
    // 13, the else part; the JMP at 12 skips that part and lands on the RETURN at 19. A condition
    // is compared with a zero made by NULLIFY, so JMP_EQ is taken when it is false. A switch keeps
    // its value on the stack: each case pops it into r1, compares and pushes it back, and the POP
    // r0 at the common end removes it. Any exit that bypasses this end needs its own POP.
    const TFlowCase cases[] = {
        {"function F(a) { if (a) a = 1; else a = 2; }",
         "LOAD r0, [-3]\nMOV r0, r0\nNULLIFY r1, 1\nCMP r0, r1\nJMP_EQ #13\n"
         "LOAD_INT r0, 1\nPUSH r0\nLOAD r0, [-3]\nPOP r1\nMOV r0, r1\nSTORE r0, [-3]\nJMP #19\n"
         "LOAD_INT r0, 2\nPUSH r0\nLOAD r0, [-3]\nPOP r1\nMOV r0, r1\nSTORE r0, [-3]\nRETURN\n"},
        // break leaves the loop, continue re-tests the condition.
        {"function F(a) { while (a) { if (a) break; continue; } }",
         "LOAD r0, [-3]\nMOV r0, r0\nNULLIFY r1, 1\nCMP r0, r1\nJMP_EQ #14\n"
         "LOAD r0, [-3]\nMOV r0, r0\nNULLIFY r1, 1\nCMP r0, r1\nJMP_EQ #12\nJMP #14\nJMP #1\nJMP #1\nRETURN\n"},
        // continue in a do body restarts the body without testing the condition.
        {"function F(a) { do { continue; } while (a) }",
         "JMP #1\nLOAD r0, [-3]\nMOV r0, r0\nNULLIFY r1, 1\nCMP r0, r1\nJMP_EQ #8\nJMP #1\nRETURN\n"},
        // Cases compare in order and never fall through; the switch value is dropped at the end.
        {"function F(a) { switch (a) { case 1: a = 5; case 2: break; default: a = 0; } }",
         "LOAD r0, [-3]\nPUSH r0\n"
         "LOAD_INT r0, 1\nMOV r0, r0\nPOP r1\nCMP r1, r0\nPUSH r1\nJMP_NE #16\n"
         "LOAD_INT r0, 5\nPUSH r0\nLOAD r0, [-3]\nPOP r1\nMOV r0, r1\nSTORE r0, [-3]\nJMP #30\n"
         "LOAD_INT r0, 2\nMOV r0, r0\nPOP r1\nCMP r1, r0\nPUSH r1\nJMP_NE #24\nJMP #30\nJMP #30\n"
         "LOAD_INT r0, 0\nPUSH r0\nLOAD r0, [-3]\nPOP r1\nMOV r0, r1\nSTORE r0, [-3]\nPOP r0\nRETURN\n"},
        // First part once, then condition, body, step; continue runs the step.
        {"function F(a) { var i; for (i = 0; i < 3; i++) { continue; } }",
         "LOAD_INT r0, 0\nPUSH r0\nLOAD r0, [-2]\nPOP r1\nMOV r0, r1\nSTORE r0, [-2]\n"
         "LOAD r0, [-2]\nPUSH r0\nLOAD_INT r0, 3\nMOV r1, r0\nPOP r0\nIS_L r0, r1\n"
         "POP r0\nNULLIFY r1, 1\nCMP r0, r1\nJMP_EQ #24\nJMP #22\n"
         "LOAD r1, [-2]\nINC r1\nSTORE r1, [-2]\nJMP #7\nJMP #18\nJMP #18\nRETURN\n"},
        // Element e at -2, the hidden counter at -3, the named index n at -4 counts instead.
        {"function F(l) { for (var e; eachin l; var n) { break; } }",
         "LOAD_INT r1, 0\nSTORE r1, [-4]\nLOAD r2, [-6]\nENUM_CNT r2, r0\nLOAD r1, [-4]\nCMP r1, r0\n"
         "JMP_GE #14\nENUM_ITM r2, r1, [-2]\nJMP #14\nLOAD r1, [-4]\nINC r1\nSTORE r1, [-4]\nJMP #3\nRETURN\n"},
        // Leaving a switch by return, break 2 or continue 2 drops the switch value first.
        {"function F(a) { while (a) { switch (a) { case 1: return a; case 2: break 2; case 3: continue 2; } } }",
         "LOAD r0, [-3]\nMOV r0, r0\nNULLIFY r1, 1\nCMP r0, r1\nJMP_EQ #39\n"
         "LOAD r0, [-3]\nPUSH r0\n"
         "LOAD_INT r0, 1\nMOV r0, r0\nPOP r1\nCMP r1, r0\nPUSH r1\nJMP_NE #19\n"
         "LOAD r0, [-3]\nMOV r4, r0\nPOP r0\nRETURN\nJMP #37\n"
         "LOAD_INT r0, 2\nMOV r0, r0\nPOP r1\nCMP r1, r0\nPUSH r1\nJMP_NE #28\nPOP r0\nJMP #39\nJMP #37\n"
         "LOAD_INT r0, 3\nMOV r0, r0\nPOP r1\nCMP r1, r0\nPUSH r1\nJMP_NE #37\nPOP r0\nJMP #1\nJMP #37\n"
         "POP r0\nJMP #1\nRETURN\n"},
        // break 2 from a loop nested in a switch drops that switch's value; break 1 does not.
        {"function F(a) { switch (a) { default: while (a) { break 2; } } }",
         "LOAD r0, [-3]\nPUSH r0\nLOAD r0, [-3]\nMOV r0, r0\nNULLIFY r1, 1\nCMP r0, r1\nJMP_EQ #10\n"
         "JMP #10\nJMP #3\nPOP r0\nRETURN\n"},
        {"function F(a) { if (a) if (a) a++; else a--; }",
         "LOAD r0, [-3]\nMOV r0, r0\nNULLIFY r1, 1\nCMP r0, r1\nJMP_EQ #18\n"
         "LOAD r0, [-3]\nMOV r0, r0\nNULLIFY r1, 1\nCMP r0, r1\nJMP_EQ #15\n"
         "LOAD r1, [-3]\nINC r1\nSTORE r1, [-3]\nJMP #18\nLOAD r1, [-3]\nDEC r1\nSTORE r1, [-3]\nRETURN\n"},
    };
    for (const TFlowCase& c : cases) {
        auto script = MustCompile(c.Source);
        // Ends the test on a failed compilation, since the script is dereferenced next.
        ASSERT_TRUE(script) << c.Source;
        EXPECT_EQ(FunctionListing(*script, "F"), c.Code) << c.Source;
    }
}

TEST_F(CompilerControlFlowTest, ReturnOutsideASwitchDropsNothing)
{
    auto script = MustCompile("function F(a) { while (a) { return; } }");
    ASSERT_TRUE(script);
    // A bare return clears r4, the register that receives the value in "return a". No POP comes
    // before the RETURN, as a while loop keeps nothing on the stack; an extra one would take a
    // value that belongs to the frame.
    EXPECT_EQ(FunctionListing(*script, "F"),
              "LOAD r0, [-3]\nMOV r0, r0\nNULLIFY r1, 1\nCMP r0, r1\nJMP_EQ #9\nNULLIFY r4\nRETURN\nJMP #1\nRETURN\n");
}

TEST_F(CompilerControlFlowTest, AStaticInitialiserInsideASwitchLeavesBothFunctionsIntact)
{
    // The initialiser goes to the global code; the switch value's PUSH in F must survive.
    auto script = MustCompile("function F(a) { switch (a) { default: static s = 5; } }");
    ASSERT_TRUE(script);
    EXPECT_EQ(FunctionListing(*script, "$_GLOBAL"), "LOAD_INT r0, 5\nMOV r0, r0\nSTORE r0, [0]\nRETURN\n");
    // With the initialiser moved out, nothing is left between storing the switch value and
    // dropping it. The usual PUSH r0 and closing POP r0 therefore appear as the single MOV r0, r0.
    EXPECT_EQ(FunctionListing(*script, "F"), "LOAD r0, [-3]\nMOV r0, r0\nRETURN\n");
}

TEST_F(CompilerControlFlowTest, ControlFlowErrors)
{
    // The second number is the column just after the offending token: in "function F() { break; }"
    // the word break fills columns 16 to 20, so 21 is reported. The scope check comes before the
    // parts of a statement are read, so "for (;;) ;" outside a function complains about the scope.
    // Loop indices run from 1 to the nesting depth, which makes both 0 and 3 invalid inside two
    // loops. A switch counts as a level but cannot be continued, so a plain continue directly
    // inside one is an error.
    const struct {
        const char* Source;
        const char* Error;
    } cases[] = {
        {"if (1) ;", "Compiled String(3,3) - If statements can only be declared within a functions scope."},
        {"while (1) ;", "Compiled String(3,6) - While statements can only be declared within a functions scope."},
        {"do ; while (1)", "Compiled String(3,3) - Do statements can only be declared within a functions scope."},
        {"for (;;) ;", "Compiled String(3,4) - For statements can only be declared within a functions scope."},
        {"switch (1) { }", "Compiled String(3,7) - Switch statements can only be declared within a functions scope."},
        {"return;", "Compiled String(3,7) - Return statements can only be declared within a functions scope."},
        {"function F() { break; }", "Compiled String(3,21) - Break statements can only be declared within loops."},
        {"function F() { continue; }",
         "Compiled String(3,24) - Continue statements can only be declared within loops."},
        {"function F() { while (1) while (1) break 3; }", "Compiled String(3,43) - Loop index \"3\" is invalid."},
        {"function F() { while (1) break 0; }", "Compiled String(3,33) - Loop index \"0\" is invalid."},
        {"function F(a) { while (1) switch (a) { case 1: continue; } }",
         "Compiled String(3,56) - This loop dosen't support continue statements."},
        {"function F(a) { switch (a) { a = 1; } }", "Compiled String(3,31) - Encountered unexpected token \"a\"."},
        {"function F(a) { switch (a) { default: case 1: } }",
         "Compiled String(3,43) - Encountered unexpected token \"case\"."},
        {"function F(a) { switch (a) { case 1: a = 2;",
         "Compiled String(3,44) - Encountered end of file but expected block end."},
        {"function F(a) { for (var e; eachin L) ; }",
         "Compiled String(3,37) - Attempt to enumerate an undeclared variable \"L\"."},
        {"function F(a) { for (e; eachin a) ; }",
         "Compiled String(3,23) - Attempt to assign value to undeclared variable \"e\"."},
        {"function F(a) { for (var e; eachin a; n) ; }",
         "Compiled String(3,40) - Attempt to use undeclared variable \"n\" as a loop index."},
        {"function F(a) { for (; a; a++) ; }",
         "Compiled String(3,23) - Attempt to assign value to undeclared variable \";\"."},
        {"function F(a) { for (a = 0; a < 1; ++a) ; }", "Compiled String(3,38) - Encountered unexpected token \"++\"."},
        {"function F(a) { do ; (a) }", "Compiled String(3,23) - Encountered unexpected token \"(\"."},
    };
    // Only the first error is compared, so each source needs to contain just one mistake.
    for (const auto& c : cases) EXPECT_EQ(ErrorHead(c.Source), c.Error) << c.Source;
}

TEST_F(CompilerControlFlowTest, BreakFromASwitchInsideALoopLeavesOnlyTheSwitch)
{
    auto script = MustCompile("function F(a) { while (a) { switch (a) { case 1: break; } a--; } }");
    ASSERT_TRUE(script);
    const std::string code = FunctionListing(*script, "F");
    // break jumps to the switch's end, which drops the value and goes on with a--.
    EXPECT_NE(code.find("JMP_NE #16\nJMP #16\nJMP #16\nPOP r0\nLOAD r1, [-3]\nDEC r1"), std::string::npos) << code;
}

}  // namespace
