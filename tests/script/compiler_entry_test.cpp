/*
 * Exercises the ways into the compiler: CompileString for text and Compile for a path, both of
 * which put the common header in front of the source. The tests check reported positions, the flat
 * symbol list, and the choice between a script and the compiled file saved beside it as path +
 * ".c". Header path, last error and DeveloperMode are static or global state that outlives a
 * single call, so the order of steps inside a test matters and the fixture resets what it changed.
 */
#include "compiler_test_support.h"

#include "engine/log.h"
#include "engine/program_globals.h"
#include "platform/stream.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class CompilerEntryTest : public CompilerTest {
protected:
    // Runs after a failed assertion too, so developer mode cannot leak into the next test. The
    // base call has to stay, because it restores the header path.
    void TearDown() override
    {
        DeveloperMode = 0;
        CompilerTest::TearDown();
    }
};

TEST_F(CompilerEntryTest, ErrorTextCountsHeaderLinesAndShowsTheCaretLine)
{
    UseHeader("// one\n// two\n");
    // Reported line = source line + line feeds in the header + 2, here 2 + 2 + 2 = 6. The quoted
    // line loses its indentation, while the caret keeps the column of the unstripped line, 8.
    EXPECT_EQ(CompileError("var x;\n  x = ;"),
              "Compiled String(6,8) - Encountered invalid factor \";\" in expression.\n\nx = ;\n       ^");
    // A header without a final line feed adds one line less.
    UseHeader("// one\n// two");
    EXPECT_EQ(ErrorHead("x = 1;"), "Compiled String(4,2) - Attempt to assign value to undeclared variable \"x\".");
}

TEST_F(CompilerEntryTest, LexingFailureShowsTheLexersOwnLine)
{
    // Fails first with another message and line, so that text left over from this run would show
    // up in the next comparison.
    CompileError("function F() {\n  nope = 1;\n}");
    EXPECT_EQ(CompileError("var s;\ns = \"abc"),
              "Compiled String(4,9) - Encountered unfinished string literal.\n\ns = \"abc\n        ^");
}

TEST_F(CompilerEntryTest, BlankSourceGivesNothingAndKeepsTheLastError)
{
    const std::string previous = CompileError("x = 1;");
    // A blank source yields a null script without setting an error, so after a null result
    // GetError may still describe an earlier compile.
    EXPECT_FALSE(TCompiler::CompileString(" \n\t\r\n "));
    EXPECT_EQ(TCompiler::GetError(), previous);
}

TEST_F(CompilerEntryTest, OnlyCommentsGiveTheHeadersCode)
{
    // Unlike blank text, a source of comments does produce a script: $_GLOBAL with its closing
    // RETURN, plus whatever global code the header brings.
    auto script = MustCompile("// nothing here\n/* nor here */");
    ASSERT_TRUE(script);
    EXPECT_EQ(Listing(script->_instructions), "RETURN\n");
    ASSERT_EQ(script->_symbols.size(), 1u);
    EXPECT_EQ(script->_symbols[0]->Identifier, "$_GLOBAL");

    UseHeader("var shared = 3;\n");
    script = MustCompile("// nothing here");
    ASSERT_TRUE(script);
    EXPECT_EQ(Listing(script->_instructions), "LOAD_INT r0, 3\nMOV r0, r0\nSTORE r0, [0]\nRETURN\n");
}

TEST_F(CompilerEntryTest, SymbolsAreFlattenedInPreOrder)
{
    auto script = MustCompile("function F(p) { var l; if (p) F(l); Print(\"hi\"); }");
    ASSERT_TRUE(script);
    std::vector<std::string> names;
    for (const auto& symbol : script->_symbols) names.push_back(symbol->Identifier);
    // Pass 1 gave F its parameter and local; pass 2 a label, the literal (an argument, so
    // parsed before its call), then Print with its placeholder.
    const std::vector<std::string> expected{"$_GLOBAL", "F", "p", "l", "", "hi", "Print", ""};
    EXPECT_EQ(names, expected);
    const auto& f = static_cast<const TFunctionSymbol&>(*script->_symbols[1]);
    // The global code is a single RETURN at index 0, so F starts at 1.
    EXPECT_EQ(f.EntryPoint, 1);
    for (const TInstruction& instruction : script->_instructions) {
        // A call holds its target both as a pointer and as an index into the flat list; the two
        // must agree. The recursive F(l) is the call that matches here, and F is at position 1.
        if (instruction.OpCode == TOpCode::CALL && instruction.Operands[0].Symbol == &f) {
            EXPECT_EQ(instruction.Operands[0].SymbolIndex, 1);
        }
    }
    // Print is called but never declared in the script, so its symbol at index 6 stays marked as
    // undeclared.
    EXPECT_EQ(static_cast<const TFunctionSymbol&>(*script->_symbols[6]).IsDeclared, 0);
}

TEST_F(CompilerEntryTest, InstructionsCarryFileAndPosition)
{
    const std::string path = WriteFile("tick.mc", "var x;\nx = 1;\n");
    auto script = TCompiler::Compile(path);
    ASSERT_TRUE(script) << TCompiler::GetError();
    // Each instruction stands at the token read last: the STORE just after the "1".
    EXPECT_EQ(script->_instructions[5].ToString(), path + "(4:6): STORE");
    EXPECT_EQ(script->_instructions.back().ToString(), path + "(5:0): RETURN");
}

TEST_F(CompilerEntryTest, CompiledFileWinsUnlessDeveloperMode)
{
    const std::string path = WriteFile("mode.mc", "var x = 1;");
    auto original = TCompiler::Compile(path);
    ASSERT_TRUE(original);
    ASSERT_TRUE(original->Save(path + ".c"));
    // With the source spoiled after the save, a script can come from nowhere but the compiled
    // file.
    WriteFile("mode.mc", "this is ( not a script");

    const std::string logPath = WriteFile("log.txt", "");
    InitializeLog(logPath);
    auto loaded = TCompiler::Compile(path);
    // The log is shut down before its file is read back below.
    DeinitializeLog();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Listing(loaded->_instructions), Listing(original->_instructions));
    std::stringstream log;
    log << std::ifstream(logPath).rdbuf();
    EXPECT_NE(log.str().find("Using precompiled script file: " + path + ".c"), std::string::npos);

    // Developer mode passes over the compiled file, so the spoiled source is read and the error
    // begins with its path.
    DeveloperMode = 1;
    EXPECT_FALSE(TCompiler::Compile(path));
    EXPECT_EQ(TCompiler::GetError().substr(0, path.size() + 1), path + "(");
}

TEST_F(CompilerEntryTest, BrokenCompiledFileIsPassedOver)
{
    const std::string path = WriteFile("broken.mc", "var x = 1;");
    auto original = TCompiler::Compile(path);
    ASSERT_TRUE(original);
    ASSERT_TRUE(original->Save(path + ".c"));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(LoadBytes(path + ".c", bytes));

    const std::vector<uint8_t> wrongMagic{'M', 'C', 'c', 0, 0, 0, 0};
    const std::vector<uint8_t> cutShort(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    // The source is still valid, so falling back to it must give the original code for a bad start
    // as well as for a file cut in half. The compiled file is written anew in each round, so
    // neither round depends on the other.
    for (const auto& broken : {wrongMagic, cutShort}) {
        ASSERT_TRUE(SaveBytes(path + ".c", broken.data(), broken.size()));
        auto script = TCompiler::Compile(path);
        ASSERT_TRUE(script);
        EXPECT_EQ(Listing(script->_instructions), Listing(original->_instructions));
    }
}

TEST_F(CompilerEntryTest, UnreadableFilesAreReported)
{
    EXPECT_FALSE(TCompiler::Compile("no such script.mc"));
    // No token has been read yet, so the position is 0,0 and no source line follows the message.
    EXPECT_EQ(TCompiler::GetError(), "no such script.mc(0,0) - Cannot read the script file \"no such script.mc\".\n\n");
    TCompiler::CommonHeaderUrl = "no such header.mc";
    EXPECT_FALSE(TCompiler::CompileString("var x;"));
    EXPECT_EQ(TCompiler::GetError(),
              "no such header.mc(0,0) - Cannot read the common script header \"no such header.mc\".\n\n");
}

TEST_F(CompilerEntryTest, TheProjectsCommonHeaderCompiles)
{
    // Three steps up from the test data folder lead to the project folder. The macro must not end
    // in a slash, since parent_path would then spend one step on removing it.
    const auto projectFolder = std::filesystem::path(DROVASK_TEST_DATA_DIR).parent_path().parent_path().parent_path();
    TCompiler::CommonHeaderUrl = (projectFolder / "content/Bin/Config/Scripts/header.mc").string();
    // Both constants have to come from the project's own header, because reading an undeclared
    // name is a compile error.
    auto script = MustCompile("function F() { return DIR_WEST + COLLISION_NONE; }");
    ASSERT_TRUE(script);
}

}  // namespace
