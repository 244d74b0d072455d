#include "compiler_test_support.h"

namespace {

class CompilerDeclarationsTest : public CompilerTest {};

// Takes the first variable whose spelling matches exactly, although the language itself ignores
// case. The result refers into the script, so the script must outlive it. Without a match the
// failure is recorded and a default symbol returned; it is static so that the reference stays
// valid after the return.
const TVariableSymbol& Variable(const TCompiledScript& script, const std::string& name)
{
    for (const auto& symbol : script._symbols) {
        if (symbol->Kind() == TSymbolKind::Variable && symbol->Identifier == name) {
            return static_cast<const TVariableSymbol&>(*symbol);
        }
    }
    ADD_FAILURE() << name;
    static TVariableSymbol none;
    return none;
}

TEST_F(CompilerDeclarationsTest, SlotsOfGlobalsLocalsParametersAndTemporaries)
{
    auto script = MustCompile("var g1; const g2 = 2\n"
                              "function F(a, b c) { var l1; static s; var l2; for (var e; eachin a) ; }");
    ASSERT_TRUE(script);
    // Locals l1, l2, the eachin temporary and e: L = 4, so c -7, b -8, a -9.
    const std::pair<const char*, int32_t> slots[] = {
        {"g1", 0}, {"g2", 1}, {"s", 2}, {"l1", -2}, {"l2", -3}, {"e", -4}, {"$_INTERNAL1", -5},
        {"c", -7}, {"b", -8}, {"a", -9},
    };
    // Locals count down from -2. The last parameter sits at -(L + 3), here -(4 + 3) = -7, with the
    // earlier ones below it. The static s takes global slot 2 and so adds nothing to L.
    for (const auto& [name, slot] : slots) EXPECT_EQ(Variable(*script, name).StackIndex, slot) << name;
    // Symbol 0 is $_GLOBAL; its three slots belong to g1, g2 and s.
    EXPECT_EQ(static_cast<const TFunctionSymbol&>(*script->_symbols[0]).LocalDataSize, 3);
    EXPECT_EQ(Variable(*script, "s").VariableType, TVariableType::Global);
    EXPECT_EQ(Variable(*script, "g2").IsConstant, 1);
}

TEST_F(CompilerDeclarationsTest, ModifiersInternalAndSync)
{
    auto script = MustCompile("var internal sync a; var sync b; static internal c;");
    ASSERT_TRUE(script);
    EXPECT_EQ(Variable(*script, "a").IsInternal, 1);
    EXPECT_EQ(Variable(*script, "a").IsSync, 1);
    EXPECT_EQ(Variable(*script, "b").IsInternal, 0);
    EXPECT_EQ(Variable(*script, "b").IsSync, 1);
    EXPECT_EQ(Variable(*script, "c").IsInternal, 1);
    // internal has to come before sync. The 17 characters of "var sync internal" put the error at
    // column 18.
    EXPECT_EQ(ErrorHead("var sync internal a;"), "Compiled String(3,18) - Encountered unexpected token \"internal\".");
}

TEST_F(CompilerDeclarationsTest, StatementsAndTheirCode)
{
    auto script = MustCompile("var x = 1;\nconst MAX = 5\nevent OnTick(p q) { return; }\n"
                              "function F(a) { static s = 7; return a + 1; }\n;;{ x = 2; }");
    ASSERT_TRUE(script);
    // Initial values of globals, the static inside F included, are global code.
    EXPECT_EQ(FunctionListing(*script, "$_GLOBAL"),
              "LOAD_INT r0, 1\nMOV r0, r0\nSTORE r0, [0]\nLOAD_INT r0, 5\nMOV r0, r0\nSTORE r0, [1]\n"
              "LOAD_INT r0, 7\nMOV r0, r0\nSTORE r0, [2]\n"
              "LOAD_INT r0, 2\nPUSH r0\nLOAD r0, [0]\nPOP r1\nMOV r0, r1\nSTORE r0, [0]\nRETURN\n");
    // A bare return clears r4, the register that carries a function's value. The second RETURN
    // closes the body even though the first already left it.
    EXPECT_EQ(FunctionListing(*script, "OnTick"), "NULLIFY r4\nRETURN\nRETURN\n");
    // F has no locals, since s lives in global slot 2, so its parameter is at -(0 + 3) = -3.
    EXPECT_EQ(FunctionListing(*script, "F"),
              "LOAD r0, [-3]\nPUSH r0\nLOAD_INT r0, 1\nMOV r1, r0\nPOP r0\nADD r0, r1\nMOV r4, r0\nRETURN\nRETURN\n");
}

TEST_F(CompilerDeclarationsTest, NamesIgnoreCaseInEveryScope)
{
    auto script = MustCompile("var Score;\nfunction F() { score = 1; SCORE++; }");
    ASSERT_TRUE(script);
    EXPECT_EQ(FunctionListing(*script, "F"),
              "LOAD_INT r0, 1\nPUSH r0\nLOAD r0, [0]\nPOP r1\nMOV r0, r1\nSTORE r0, [0]\n"
              "LOAD r1, [0]\nINC r1\nSTORE r1, [0]\nRETURN\n");
}

TEST_F(CompilerDeclarationsTest, DeclarationErrors)
{
    // An error stands just after the token read last, which may lie beyond the name it quotes: the
    // second function f is rejected once the ")" in column 28 has been read, hence column 29.
    const struct {
        const char* Source;
        const char* Error;
    } cases[] = {
        {"var x = 1", "Compiled String(3,10) - Encountered unexpected token \"1\"."},
        {"function F() {} function f() {}", "Compiled String(3,29) - Encountered identifier redefinition \"f\"."},
        {"var X;\nfunction F() { var x; }", "Compiled String(4,21) - Encountered identifier redefinition \"x\"."},
        {"function F() { function G() {} }",
         "Compiled String(3,24) - Functions can only be declared in the global scope."},
        {"function F() { x = 1;", "Compiled String(3,22) - Expecting block end, but encountered end of file."},
        {"else;", "Compiled String(3,5) - Encountered unexpected token \"else\"."},
        {"enum x;", "Compiled String(3,5) - Encountered unexpected token \"enum\"."},
        {"5;", "Compiled String(3,2) - Encountered unexpected token \"5\"."},
        {"x", "Compiled String(3,2) - Expecting look ahead token but encountered end of file."},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorHead(c.Source), c.Error) << c.Source;
}

}  // namespace
