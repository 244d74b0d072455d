#pragma once
// The compiler's parser: a recursive descent over the token list that runs twice. Pass 1
// declares functions and variables and counts their slots; pass 2 finds them again and
// emits the code. Internal to the compiler; hosts use script/compiler.h.
#include "script/symbols.h"
#include "script/token.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A compile error: the message and the position of the token read last, when there was one.
class TCompileError : public std::runtime_error {
public:
    TCompileError(const std::string& message, const TToken* token);

    bool HasToken = false;
    int32_t Line = 0;
    int32_t Offset = 0;
    std::string File;
    std::string LineLiteral;
};

// Operator tokens and the instructions they compile to.
using TOperatorEntry = std::pair<TTokenKind, TOpCode>;
using TOperatorTable = std::span<const TOperatorEntry>;

class TScriptParser {
public:
    TScriptParser(const std::vector<TToken>& tokens, TFunctionSymbol& globalScope);

    // Parses every statement of the token list as pass 1 or pass 2.
    void RunPass(int pass);
    // The RETURN that ends the global code, placed at the last token.
    void EmitGlobalReturn();

private:
    // Token cursor.
    bool EndOfTokens() const;
    const TToken* NextToken();
    const TToken& LookAheadToken(int n);
    // True when a next token exists and is of kind id; never an error at the end.
    bool NextIs(TTokenKind id) const;
    const TToken& ExpectToken(TTokenKind id);
    void CheckToken(TTokenKind id);
    const TToken& Current() const;
    [[noreturn]] void ThrowError(const std::string& message) const;
    [[noreturn]] void ThrowUnexpectedToken() const;

    // Nesting of statements and expressions is capped so that a hostile script cannot
    // exhaust the native stack; the guard counts one level while it lives.
    class TNestingGuard {
    public:
        explicit TNestingGuard(TScriptParser& parser);
        ~TNestingGuard();
        TNestingGuard(const TNestingGuard&) = delete;
        TNestingGuard& operator=(const TNestingGuard&) = delete;

    private:
        TScriptParser& _parser;
    };

    // Declarations and statements.
    void ParseStatement();
    void ParseBlock(bool requireOpen);
    void ParseFunction();
    TVariableSymbol* ParseVariable();
    void ParseReturn();
    TVariableSymbol* DeclareVariable(const std::string& name, TVariableType type, int32_t isConstant,
                                     int32_t isInternal, int32_t isSync);
    TVariableSymbol* GetInternalVariable();

    // Expressions, assignments and calls.
    void ParseOperatorLevel(TOperatorTable operators, void (TScriptParser::*parseOperand)(), bool pushesResult);
    void ParseExpression();
    void ParseSubExpression();
    void ParseLeafExpression();
    void ParseTermExpression();
    void ParseFactorExpression();
    TVariableSymbol* ParseAssignment();
    void ParseFunctionCall();
    void EmitLiteral(const TToken& token);
    void EmitStringLiteral(const std::string& text);
    void EmitIncrement(TTokenKind kind, const TVariableSymbol& variable);
    TVariableSymbol* FindVariable(const std::string& name) const;
    TVariableSymbol& RequireAssignable(const std::string& name);

    // Control flow.
    bool InFunction() const;
    void ParseIf();
    void ParseWhile();
    void ParseDo();
    void ParseSwitch();
    void ParseSwitchSection(bool endsAtCase);
    void ParseFor();
    void ParseEachIn(TVariableSymbol* element, TJumpTargetSymbol* start, TJumpTargetSymbol* end);
    void ParseThreePartFor(TJumpTargetSymbol* start, TJumpTargetSymbol* end, TJumpTargetSymbol* step,
                           TJumpTargetSymbol* body);
    void ParseBreakOrContinue(bool isBreak);
    void EmitConditionTest(TJumpTargetSymbol* falseTarget);
    // Drops the values of the switches at loop-stack positions firstLeft and above.
    void EmitSwitchValueDrops(std::size_t firstLeft);

    // Code generation; everything here emits in pass 2 only.
    bool Emitting() const { return _pass == 2; }
    TSymbol& ReceivingScope() const;
    void Emit(TOpCode code, const TRuntimeValue& a = TRuntimeValue::Cleared(),
              const TRuntimeValue& b = TRuntimeValue::Cleared(), const TRuntimeValue& c = TRuntimeValue::Cleared());
    void Push(int32_t reg);
    void Pop(int32_t reg);
    void EmitJump(TOpCode code, TJumpTargetSymbol* label);
    TJumpTargetSymbol* NewLabel();
    static void Bind(TJumpTargetSymbol* label);
    void PushTracker(TJumpTargetSymbol* start, TJumpTargetSymbol* end, bool holdsSwitchValue = false);
    void PopTracker();

    const std::vector<TToken>& _tokenList;
    std::size_t _tokenIndex = 0;
    const TToken* _currentToken = nullptr;
    TFunctionSymbol& _globalScope;
    TFunctionSymbol* _currentScope = nullptr;
    int _pass = 1;
    TSymbol* _instructionScope = nullptr;
    std::vector<TLoopTracker> _loopTrackers;
    int32_t _internalCounter = 0;
    int _nestingDepth = 0;
};

// Operand helpers for the emitters.
TRuntimeValue RegisterOperand(int32_t reg);
TRuntimeValue SlotOperand(const TVariableSymbol& variable);
