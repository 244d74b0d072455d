/*
 * Supplies the fixture shared by the compiler tests. SetUp points the compiler's static header
 * path at an empty file in the test's own folder, and TearDown puts the earlier path back.
 * MustCompile and CompileError run the compiler and record a failure if the outcome is the wrong
 * one; FunctionListing finds a function's range and hands it to Listing, which prints operands
 * through Operand. As the header path and last error are static, tests must not compile at the
 * same time within one process.
 */
#pragma once
// Compiles snippets behind a header of the test's choosing and prints the code compactly:
// one instruction a line, "OPCODE operand, operand", registers as rN, variables as [slot],
// jumps as #index, symbols as @name (@"text" for literals).
#include "script/compiler.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

class CompilerTest : public ::testing::Test {
public:
    // The header file must exist even when empty, because an unreadable header is a compile error.
    void SetUp() override { UseHeader(""); }
    void TearDown() override { TCompiler::CommonHeaderUrl = _savedHeader; }

    void UseHeader(const std::string& text)
    {
        const std::string path = (_dir.Path() / "header.mc").string();
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before a compile reads it. Binary mode keeps line feeds as given, which the expected
        // line numbers rely on.
        std::ofstream(path, std::ios::binary) << text;
        TCompiler::CommonHeaderUrl = path;
    }

    // Replaces an existing file of that name and returns its full path, ready for
    // TCompiler::Compile.
    std::string WriteFile(const std::string& name, const std::string& text)
    {
        const std::string path = (_dir.Path() / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    static std::string Operand(const TRuntimeValue& value)
    {
        switch (value.DataType) {
        // Cuts rather than rounds to four characters: 2.5 prints as "2.50", 10.25 as "10.2".
        case TDataType::Float: return std::to_string(value.FloatValue).substr(0, 4);
        case TDataType::Int: return std::to_string(value.IntegerValue);
        case TDataType::StackIndex: return "[" + std::to_string(value.StackIndex) + "]";
        case TDataType::Register: return "r" + std::to_string(value.Register);
        case TDataType::Symbol:
            return value.Symbol->Kind() == TSymbolKind::String ? "@\"" + value.Symbol->Identifier + "\""
                                                                : "@" + value.Symbol->Identifier;
        case TDataType::InstructionIndex: return "#" + std::to_string(value.InstructionIndex);
        default: return "?";
        }
    }

    static std::string Listing(const std::vector<TInstruction>& code, std::size_t first = 0, std::size_t count = ~0u)
    {
        std::string text;
        // The default count is the largest unsigned int and works as no limit. Comparing i - first
        // avoids the overflow that first + count could cause.
        for (std::size_t i = first; i < code.size() && i - first < count; ++i) {
            const TInstruction& instruction = code[i];
            text += OpCodeToString(static_cast<int32_t>(instruction.OpCode));
            const char* separator = " ";
            for (const TRuntimeValue& operand : instruction.Operands) {
                // Unused operand places are Null and are left out, together with their comma.
                if (operand.DataType == TDataType::Null) continue;
                text += separator + Operand(operand);
                separator = ", ";
            }
            text += "\n";
        }
        return text;
    }

    // The code of the script's function name, RETURN included.
    static std::string FunctionListing(const TCompiledScript& script, const std::string& name)
    {
        std::size_t start = 0;
        std::size_t end = script._instructions.size();
        bool found = false;
        for (const auto& symbol : script._symbols) {
            if (symbol->Kind() != TSymbolKind::Function) continue;
            const auto& function = static_cast<const TFunctionSymbol&>(*symbol);
            // Tested before the name, so that a function does not end its own range. Undeclared
            // host functions are skipped because they have no code to mark an end.
            if (found && function.IsDeclared) {
                end = static_cast<std::size_t>(function.EntryPoint);
                break;
            }
            if (function.Identifier == name) {
                start = static_cast<std::size_t>(function.EntryPoint);
                found = true;
            }
        }
        EXPECT_TRUE(found) << name;
        return Listing(script._instructions, start, end - start);
    }

    // Compiles text that must compile, and checks it as a loaded file would be checked.
    std::shared_ptr<TCompiledScript> MustCompile(const std::string& text)
    {
        auto script = TCompiler::CompileString(text);
        EXPECT_TRUE(script) << TCompiler::GetError();
        if (script) {
            EXPECT_EQ(CheckCompiledScript(*script), "");
        }
        return script;
    }

    std::string CompileError(const std::string& text)
    {
        auto script = TCompiler::CompileString(text);
        EXPECT_FALSE(script) << text;
        return TCompiler::GetError();
    }

    // The first line of the error text: "file(line,column) - message".
    std::string ErrorHead(const std::string& text)
    {
        const std::string error = CompileError(text);
        // Without a line feed, find gives npos and the whole text is returned.
        return error.substr(0, error.find('\n'));
    }

private:
    TTempDir _dir;
    // Read when the fixture is constructed, before SetUp changes the path.
    std::string _savedHeader = TCompiler::CommonHeaderUrl;
};
