/*
 * Pins down the exact instructions that expressions, assignments and calls compile to, and the
 * errors for bad operands and targets. The code tests compile a snippet, list its instructions and
 * compare the text, so a change in code generation shows up as a changed listing. Other tests walk
 * the flat symbol list to see how string literals and undeclared host functions are shared between
 * scopes. The error tables compare the first line of the message, position included.
 */
#include "compiler_test_support.h"

namespace {

// One row of the table: Source is placed on the line after "var x, y;", and Code is the listing it
// must give, one instruction per line with a line feed after the last.
struct TCodeCase {
    const char* Source;
    const char* Code;
};

class CompilerExpressionsTest : public CompilerTest {};

// Global code after "var x, y;" (slots 0 and 1), without the closing RETURN.
std::string GlobalCode(CompilerTest& test, const TCompiledScript& script)
{
    // Lists the script's whole code and cuts at the last RETURN, so "STORE r1, [0]\nRETURN\n"
    // becomes "STORE r1, [0]\n". This equals the global code as long as the script declares no
    // functions, since their code would follow it.
    std::string code = CompilerTest::Listing(script._instructions);
    return code.substr(0, code.rfind("RETURN"));
}

// Binary operators keep the left operand on the stack while the right one is worked out in r0,
// then move the right one to r1 and pop the left into r0. For 2 + 3 * 4, the 2 and 3 are pushed, 4
// goes to r1, MUL leaves 12 in r0; that moves to r1, 2 is popped and ADD gives 14. The order
// matters for operators such as shifts, where the operands cannot be swapped.
TEST_F(CompilerExpressionsTest, CodeGenerationRules)
{
    // Operators of equal rank group from the left: x || y && 1 runs LOG_OR before LOG_AND, and x <
    // y == 0 compares the result of x < y with 0. Hexadecimal literals may use all 32 bits, so
    // 0xFFFFFFFF becomes -1.
    const TCodeCase cases[] = {
        // Assignment: current value in r0, the expression popped into r1, then stored.
        {"x = 5;", "LOAD_INT r0, 5\nPUSH r0\nLOAD r0, [0]\nPOP r1\nMOV r0, r1\nSTORE r0, [0]\n"},
        {"x += y;", "LOAD r0, [1]\nPUSH r0\nLOAD r0, [0]\nPOP r1\nADD r0, r1\nSTORE r0, [0]\n"},
        {"x <<= 1;", "LOAD_INT r0, 1\nPUSH r0\nLOAD r0, [0]\nPOP r1\nBIT_SHL r0, r1\nSTORE r0, [0]\n"},
        // Multiplication binds tighter; the right operand's push becomes a move.
        {"x = 2 + 3 * 4;",
         "LOAD_INT r0, 2\nPUSH r0\nLOAD_INT r0, 3\nPUSH r0\nLOAD_INT r0, 4\nMOV r1, r0\nPOP r0\nMUL r0, r1\n"
         "MOV r1, r0\nPOP r0\nADD r0, r1\nPUSH r0\nLOAD r0, [0]\nPOP r1\nMOV r0, r1\nSTORE r0, [0]\n"},
        // Shifts and bitwise operators bind like multiplication: (1 << 2) + 3.
        {"x = 1 << 2 + 3;",
         "LOAD_INT r0, 1\nPUSH r0\nLOAD_INT r0, 2\nMOV r1, r0\nPOP r0\nBIT_SHL r0, r1\nPUSH r0\n"
         "LOAD_INT r0, 3\nMOV r1, r0\nPOP r0\nADD r0, r1\nPUSH r0\nLOAD r0, [0]\nPOP r1\nMOV r0, r1\nSTORE r0, [0]\n"},
        // Comparisons and logic push their result themselves; both sides always run.
        {"x = x || y && 1;",
         "LOAD r0, [0]\nPUSH r0\nLOAD r0, [1]\nMOV r1, r0\nPOP r0\nLOG_OR r0, r1\nLOAD_INT r0, 1\nMOV r1, r0\n"
         "POP r0\nLOG_AND r0, r1\nLOAD r0, [0]\nPOP r1\nMOV r0, r1\nSTORE r0, [0]\n"},
        {"x = x < y == 0;",
         "LOAD r0, [0]\nPUSH r0\nLOAD r0, [1]\nMOV r1, r0\nPOP r0\nIS_L r0, r1\nLOAD_INT r0, 0\nMOV r1, r0\n"
         "POP r0\nIS_EQ r0, r1\nLOAD r0, [0]\nPOP r1\nMOV r0, r1\nSTORE r0, [0]\n"},
        // Unary operators apply to the whole factor; unary plus is the absolute value.
        {"x = +y;", "LOAD r0, [1]\nMOV r0, r0\nABS r0\nPUSH r0\nLOAD r0, [0]\nPOP r1\nMOV r0, r1\nSTORE r0, [0]\n"},
        {"x = ~y;", "LOAD r0, [1]\nMOV r0, r0\nBIT_NOT r0\nPUSH r0\nLOAD r0, [0]\nPOP r1\nMOV r0, r1\nSTORE r0, [0]\n"},
        // Postfix: the old value is pushed, then the variable changes; prefix changes first.
        {"x = y++;",
         "LOAD r0, [1]\nPUSH r0\nLOAD r1, [1]\nINC r1\nSTORE r1, [1]\nLOAD r0, [0]\nPOP r1\nMOV r0, r1\n"
         "STORE r0, [0]\n"},
        {"x = --y;",
         "LOAD r1, [1]\nDEC r1\nSTORE r1, [1]\nLOAD r0, [1]\nPUSH r0\nLOAD r0, [0]\nPOP r1\nMOV r0, r1\n"
         "STORE r0, [0]\n"},
        {"x++;", "LOAD r1, [0]\nINC r1\nSTORE r1, [0]\n"},
        {"--x;", "LOAD r1, [0]\nDEC r1\nSTORE r1, [0]\n"},
        {"x = null;", "PUSH_NULL\nLOAD r0, [0]\nPOP r1\nMOV r0, r1\nSTORE r0, [0]\n"},
        {"x = 0x10;", "LOAD_INT r0, 16\nPUSH r0\nLOAD r0, [0]\nPOP r1\nMOV r0, r1\nSTORE r0, [0]\n"},
        {"x = 0xFFFFFFFF;", "LOAD_INT r0, -1\nPUSH r0\nLOAD r0, [0]\nPOP r1\nMOV r0, r1\nSTORE r0, [0]\n"},
        {"x = true;", "LOAD_INT r0, 1\nPUSH r0\nLOAD r0, [0]\nPOP r1\nMOV r0, r1\nSTORE r0, [0]\n"},
        {"x = 2.5;", "LOAD_FLOAT r0, 2.50\nPUSH r0\nLOAD r0, [0]\nPOP r1\nMOV r0, r1\nSTORE r0, [0]\n"},
        // A call statement leaves its value in r4; a call in an expression pushes it.
        {"Print(x, 1);", "LOAD r0, [0]\nPUSH r0\nLOAD_INT r0, 1\nPUSH r0\nCALL @Print\n"},
        {"x = Rand();", "CALL @Rand\nPUSH r4\nLOAD r0, [0]\nPOP r1\nMOV r0, r1\nSTORE r0, [0]\n"},
    };
    for (const TCodeCase& c : cases) {
        auto script = MustCompile(std::string("var x, y;\n") + c.Source);
        // Fatal on purpose, because the next line dereferences the script. A wrong listing, by
        // contrast, lets the remaining rows run.
        ASSERT_TRUE(script) << c.Source;
        EXPECT_EQ(GlobalCode(*this, *script), c.Code) << c.Source;
    }
}

TEST_F(CompilerExpressionsTest, StringLiteralsShareOneSymbolInTheGlobalCodeOnly)
{
    auto script = MustCompile("Print(\"abc\"); Print(\"abc\"); Print(\"ABC\");\n"
                              "function F() { Print(\"abc\"); Print(\"new\"); Print(\"new\"); }");
    ASSERT_TRUE(script);
    int abc = 0;
    int other = 0;
    for (const auto& symbol : script->_symbols) {
        if (symbol->Kind() != TSymbolKind::String) continue;
        (symbol->Identifier == "abc" ? abc : other)++;
    }
    // "abc" is found in the global scope from inside F; "new" is made at each occurrence.
    EXPECT_EQ(abc, 1);
    // Literals are told apart by case, unlike names: one "ABC" and two "new" make 3.
    EXPECT_EQ(other, 3);
}

TEST_F(CompilerExpressionsTest, AStringLiteralNeverPointsAtAVariableOfTheSameName)
{
    auto script = MustCompile("var abc;\nabc = \"abc\";");
    ASSERT_TRUE(script);
    for (const TInstruction& instruction : script->_instructions) {
        if (instruction.OpCode == TOpCode::LOAD_STR) {
            // Variables and literals share the Identifier field, so a lookup by name alone would
            // find the variable abc. Operand 1 of LOAD_STR holds the literal's symbol.
            EXPECT_EQ(instruction.Operands[1].Symbol->Kind(), TSymbolKind::String);
        }
    }
}

TEST_F(CompilerExpressionsTest, HostFunctionsKeepTheArgumentCountOfTheirFirstCall)
{
    // The count is checked once the closing bracket has been read: the second call ends in column
    // 36, so the error is at 37.
    EXPECT_EQ(ErrorHead("function F() { Print(1, 2); Print(1); }"),
              "Compiled String(3,37) - Attempt to call function \"Print\" with invalid number of parameters.");
    // A first call inside a function fixes the count for that function alone, so G may use another
    // one. The case below differs because a call in global code also binds the functions that
    // follow.
    MustCompile("function F() { Print(1, 2); }\nfunction G() { Print(1); }");
    EXPECT_EQ(ErrorHead("Print(1);\nfunction G() { Print(1, 2); }"),
              "Compiled String(4,27) - Attempt to call function \"Print\" with invalid number of parameters.");
}

TEST_F(CompilerExpressionsTest, ScriptFunctionsMayBeCalledBeforeTheirDeclaration)
{
    auto script = MustCompile("function A() { B(1 2); }\nfunction B(p, q) { }");
    ASSERT_TRUE(script);
    // Arguments are pushed from left to right, and the comma between them may be left out.
    EXPECT_EQ(FunctionListing(*script, "A"), "LOAD_INT r0, 1\nPUSH r0\nLOAD_INT r0, 2\nPUSH r0\nCALL @B\nRETURN\n");
}

TEST_F(CompilerExpressionsTest, ExpressionErrors)
{
    // The number rows sit on the edge of the range: 2147483648 is one more than the largest signed
    // 32-bit value, and 0x100000000 needs a 33rd bit. In "x = - - x" the second sign fails because
    // a factor takes a single unary operator.
    const struct {
        const char* Source;
        const char* Error;
    } cases[] = {
        {"var x; x = ;", "Compiled String(3,13) - Encountered invalid factor \";\" in expression."},
        {"var x; x = - - x;", "Compiled String(3,15) - Encountered invalid factor \"-\" in expression."},
        {"var x; x = y;", "Compiled String(3,13) - Attempt to access undeclared variable \"y\" in expression."},
        {"y = 1;", "Compiled String(3,2) - Attempt to assign value to undeclared variable \"y\"."},
        {"const LIMIT = 3\nLIMIT++;", "Compiled String(4,6) - Attempt to assign value to constant variable \"LIMIT\"."},
        {"const LIMIT = 3; var x; x = LIMIT--;",
         "Compiled String(3,34) - Attempt to assign value to constant variable \"LIMIT\"."},
        {"var internal k; function F() { var x; x = ++k; }",
         "Compiled String(3,45) - Attempt to assign value to internal variable outside of OnEditorCreate or global "
         "scope - \"k\"."},
        // Malformed or oversized numbers are errors rather than silently wrong values.
        {"var x; x = 0xZZ;", "Compiled String(3,16) - Encountered malformed hexadecimal literal \"0xZZ\"."},
        {"var x; x = 0x;", "Compiled String(3,14) - Encountered malformed hexadecimal literal \"0x\"."},
        {"var x; x = 0x100000000;", "Compiled String(3,23) - Integer literal \"0x100000000\" does not fit in 32 bits."},
        {"var x; x = 2147483648;", "Compiled String(3,22) - Integer literal \"2147483648\" does not fit in 32 bits."},
        {"var x; x ~= 1;",
         "Compiled String(3,12) - Encountered \"~=\", which is no assignment operator; write x = ~y to store a "
         "complement."},
        {"var x; x == 1;", "Compiled String(3,12) - Encountered unexpected token \"==\"."},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorHead(c.Source), c.Error) << c.Source;
}

TEST_F(CompilerExpressionsTest, InternalVariablesMayBeIncrementedInOnEditorCreateAndGlobally)
{
    // The function name that lifts the restriction is matched without regard to case. The global
    // ++k is allowed too.
    MustCompile("var internal k; var x; x = ++k; function oneditorCREATE() { x = ++k; }");
}

TEST_F(CompilerExpressionsTest, DeepNestingIsACompileErrorNotACrash)
{
    // One bracket a line: every token carries its line's text, so one long line would be slow.
    std::string parentheses;
    std::string braces;
    for (int i = 0; i < 2000; ++i) {
        parentheses += "(\n";
        braces += "{\n";
    }
    // The closing brackets balance the opening ones, so depth is the one thing wrong with this
    // text.
    const std::string deep = "var x; x = " + parentheses + "1" + std::string(2000, ')') + ";";
    EXPECT_NE(CompileError(deep).find("nested more than 200 levels deep."), std::string::npos);
    const std::string blocks = "function F() " + braces + std::string(2000, '}');
    // Blocks must be limited as well as parentheses; 2000 levels are ten times what is allowed.
    EXPECT_NE(CompileError(blocks).find("nested more than 200 levels deep."), std::string::npos);
    // The limit must leave ordinary nesting alone: 50 levels still compile.
    MustCompile("var x; x = " + std::string(50, '(') + "1" + std::string(50, ')') + ";");
}

}  // namespace
