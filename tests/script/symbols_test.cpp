#include "script/instruction_set.h"
#include "script/symbols.h"
#include "script/token.h"

#include <gtest/gtest.h>

namespace {

TEST(SymbolsTest, CreateJoinsTheScopeInOrder)
{
    auto global = TFunctionSymbol::Create(nullptr, "$_GLOBAL", 0, 0, 1, 0);
    auto function = TFunctionSymbol::Create(global.get(), "F", 2, 0, 1, 3);
    auto variable = TVariableSymbol::Create(function.get(), "x", TVariableType::Local, -2, 1, 0, 1);
    auto literal = TStringSymbol::Create(function.get(), "text");
    ASSERT_EQ(global->Children.size(), 1u);
    EXPECT_EQ(global->Children[0], function);
    ASSERT_EQ(function->Children.size(), 2u);
    EXPECT_EQ(function->Children[0], variable);
    EXPECT_EQ(function->Children[1], literal);
    EXPECT_EQ(variable->Scope, function.get());
    EXPECT_EQ(global->Scope, nullptr);
    EXPECT_EQ(function->ParameterCount, 3);
    EXPECT_EQ(variable->StackIndex, -2);
    EXPECT_EQ(variable->IsConstant, 1);
    EXPECT_EQ(variable->IsSync, 1);
    EXPECT_EQ(literal->Identifier, "text");
}

TEST(SymbolsTest, FindSymbolIgnoresCaseInEnclosingScopes)
{
    auto global = TFunctionSymbol::Create(nullptr, "$_GLOBAL", 0, 0, 1, 0);
    auto score = TVariableSymbol::Create(global.get(), "Score", TVariableType::Global, 0, 0, 0, 0);
    auto function = TFunctionSymbol::Create(global.get(), "F", 0, 0, 1, 0);
    auto local = TVariableSymbol::Create(function.get(), "Local", TVariableType::Local, -2, 0, 0, 0);

    EXPECT_EQ(function->FindSymbol("score", false), score.get());
    EXPECT_EQ(function->FindSymbol("LOCAL", false), local.get());
    // Case-sensitive lookups apply to the first scope only; enclosing scopes ignore case.
    EXPECT_EQ(function->FindSymbol("Local", true), local.get());
    EXPECT_EQ(function->FindSymbol("LOCAL", true), nullptr);
    EXPECT_EQ(function->FindSymbol("score", true), score.get());
    EXPECT_EQ(global->FindSymbol("score", true), nullptr);
    EXPECT_EQ(global->FindSymbol("Local", false), nullptr);
    EXPECT_EQ(global->FindSymbol("f", false), function.get());
}

TEST(SymbolsTest, TheFirstChildOfAnyClassWins)
{
    auto global = TFunctionSymbol::Create(nullptr, "$_GLOBAL", 0, 0, 1, 0);
    auto literal = TStringSymbol::Create(global.get(), "name");
    TVariableSymbol::Create(global.get(), "name", TVariableType::Global, 0, 0, 0, 0);
    EXPECT_EQ(global->FindSymbol("NAME", false), literal.get());
}

TEST(SymbolsTest, LabelsBindToTheNextInstructionOfTheirScope)
{
    auto global = TFunctionSymbol::Create(nullptr, "$_GLOBAL", 0, 0, 1, 0);
    auto label = TJumpTargetSymbol::Create(global.get());
    EXPECT_EQ(label->InstructionIndex, 0);
    TInstruction::Create(*global, TOpCode::PUSH_NULL, nullptr);
    TInstruction::Create(*global, TOpCode::PUSH_NULL, nullptr);
    EXPECT_EQ(label->InstructionIndex, 0);
    label->Bind();
    EXPECT_EQ(label->InstructionIndex, 2);
    TInstruction::Create(*global, TOpCode::RETURN, nullptr);
    label->Bind();
    EXPECT_EQ(label->InstructionIndex, 3);
    EXPECT_EQ(label->Identifier, "");
}

TEST(InstructionSetTest, InstructionsTakeTheirPositionFromTheToken)
{
    auto global = TFunctionSymbol::Create(nullptr, "$_GLOBAL", 0, 0, 1, 0);
    const TToken token{TTokenKind::Identifier, "x", 12, 7, "game.mc", nullptr};
    TInstruction& instruction = TInstruction::Create(*global, TOpCode::LOAD_INT, &token);
    EXPECT_EQ(instruction.ToString(), "game.mc(12:7): LOAD_INT");
    for (const auto& operand : instruction.Operands) EXPECT_EQ(operand.DataType, TDataType::Null);
    EXPECT_EQ(TInstruction::Create(*global, TOpCode::RETURN, nullptr).ToString(), "(0:0): RETURN");
    EXPECT_EQ(global->Instructions.size(), 2u);
}

TEST(InstructionSetTest, OpCodeNames)
{
    const std::vector<std::pair<int32_t, std::string>> cases{
        {0, "LOAD"},      {1, "STORE"},     {2, "MOV"},        {3, "ADD"},        {11, "MOD"},
        {12, "UNKNOWN"},  {13, "BIT_OR"},   {18, "BIT_SHR"},   {19, "CMP"},       {24, "JMP_JE"},
        {26, "JMP_NE"},   {27, "IS_EQ"},    {32, "IS_NE"},     {35, "LOG_NOT"},   {37, "PUSH_NULL"},
        {39, "CALL"},     {40, "RETURN"},   {41, "NULLIFY"},   {42, "EXIT"},      {43, "PAUSE"},
        {44, "ENUM_CNT"}, {45, "ENUM_ITM"}, {46, "LOAD_STR"},  {47, "LOAD_FLOAT"}, {48, "LOAD_INT"},
        {49, "UNKNOWN"},  {-1, "UNKNOWN"},  {255, "UNKNOWN"},
    };
    for (const auto& [opcode, name] : cases) EXPECT_EQ(OpCodeToString(opcode), name) << opcode;
}

}  // namespace
