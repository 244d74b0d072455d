// Expressions by precedence level, assignments, increments and calls. Every expression
// leaves exactly one value on the stack; operators work on registers 0 and 1.
#include "script/compiler_parser.h"
#include "script/compiler_literals.h"

#include "platform/text.h"

#include <span>
#include <utility>

namespace {

// Both operators share one level, the loosest, and are taken left to right: a || b && c is read as
// (a || b) && c.
constexpr TOperatorEntry LogicalOperators[]{
    {TTokenKind::LogicalAnd, TOpCode::LOG_AND},
    {TTokenKind::LogicalOr, TOpCode::LOG_OR},
};
constexpr TOperatorEntry ComparisonOperators[]{
    {TTokenKind::Equal, TOpCode::IS_EQ},   {TTokenKind::Greater, TOpCode::IS_G}, {TTokenKind::GreaterEqual, TOpCode::IS_GE},
    {TTokenKind::Less, TOpCode::IS_L},     {TTokenKind::LessEqual, TOpCode::IS_LE},
    {TTokenKind::NotEqual, TOpCode::IS_NE},
};
constexpr TOperatorEntry AdditiveOperators[]{
    {TTokenKind::Plus, TOpCode::ADD},
    {TTokenKind::Minus, TOpCode::SUB},
};
// Shifts and bit operators bind as tightly as multiplication and tighter than addition: 1 + 2 << 3
// is 1 + (2 << 3) = 17, and 6 & 3 * 2 is (6 & 3) * 2 = 4.
constexpr TOperatorEntry MultiplicativeOperators[]{
    {TTokenKind::Divide, TOpCode::DIV},    {TTokenKind::Multiply, TOpCode::MUL},  {TTokenKind::Modulus, TOpCode::MOD},
    {TTokenKind::ShiftLeft, TOpCode::BIT_SHL}, {TTokenKind::ShiftRight, TOpCode::BIT_SHR},
    {TTokenKind::BitAnd, TOpCode::BIT_AND}, {TTokenKind::BitOr, TOpCode::BIT_OR}, {TTokenKind::BitXor, TOpCode::BIT_XOR},
};
// Plus and Minus also stand in AdditiveOperators; the position of the token decides which table is
// asked. A leading plus compiles to ABS, so it is not a no-op.
constexpr TOperatorEntry UnaryOperators[]{
    {TTokenKind::Plus, TOpCode::ABS},
    {TTokenKind::Minus, TOpCode::NEG},
    {TTokenKind::LogicalNot, TOpCode::LOG_NOT},
    {TTokenKind::BitNot, TOpCode::BIT_NOT},
};
// Compound forms reuse the binary instructions, with the variable in register 0 and the right side
// in register 1. BitNotAssign has no entry because ParseAssignment rejects it with its own
// message.
constexpr TOperatorEntry AssignmentOperators[]{
    {TTokenKind::Assign, TOpCode::MOV},
    {TTokenKind::AddAssign, TOpCode::ADD},
    {TTokenKind::SubtractAssign, TOpCode::SUB},
    {TTokenKind::MultiplyAssign, TOpCode::MUL},
    {TTokenKind::DivideAssign, TOpCode::DIV},
    {TTokenKind::ModulusAssign, TOpCode::MOD},
    {TTokenKind::BitAndAssign, TOpCode::BIT_AND},
    {TTokenKind::BitOrAssign, TOpCode::BIT_OR},
    {TTokenKind::BitXorAssign, TOpCode::BIT_XOR},
    {TTokenKind::ShiftLeftAssign, TOpCode::BIT_SHL},
    {TTokenKind::ShiftRightAssign, TOpCode::BIT_SHR},
};

// Gives a pointer into the table itself, or null when the token is no operator of that table,
// which is how a precedence level knows that it has ended.
const TOpCode* FindOperator(TOperatorTable table, TTokenKind kind)
{
    for (const TOperatorEntry& entry : table) {
        if (entry.first == kind) return &entry.second;
    }
    return nullptr;
}

bool IsIncrement(TTokenKind kind) { return kind == TTokenKind::Increment || kind == TTokenKind::Decrement; }

}  // namespace

// Folds to the left as it reads: 10 - 4 - 3 pushes 10 and 4, replaces them with 6, then pushes 3
// and leaves 3. No jump is emitted between the operands, so the right side of a logical operator
// runs whatever the left side gave.
void TScriptParser::ParseOperatorLevel(TOperatorTable operators, void (TScriptParser::*parseOperand)(),
                                       bool pushesResult)
{
    (this->*parseOperand)();
    while (!EndOfTokens()) {
        const TOpCode* op = FindOperator(operators, LookAheadToken(1).ID);
        if (!op) break;
        NextToken();
        (this->*parseOperand)();
        // The right operand was pushed last and comes off first. With the two pops swapped, 10 - 4
        // would be computed as 4 - 10.
        Pop(1);
        Pop(0);
        Emit(*op, RegisterOperand(0), RegisterOperand(1));
        // Comparisons and logic push their result themselves.
        if (pushesResult) Push(0);
    }
}

void TScriptParser::ParseExpression()
{
    // Parentheses and call arguments come back in through this method, so one guard here counts
    // every such level of an expression.
    TNestingGuard nesting(*this);
    ParseOperatorLevel(LogicalOperators, &TScriptParser::ParseSubExpression, false);
}

void TScriptParser::ParseSubExpression()
{
    ParseOperatorLevel(ComparisonOperators, &TScriptParser::ParseLeafExpression, false);
}

void TScriptParser::ParseLeafExpression()
{
    ParseOperatorLevel(AdditiveOperators, &TScriptParser::ParseTermExpression, true);
}

void TScriptParser::ParseTermExpression()
{
    ParseOperatorLevel(MultiplicativeOperators, &TScriptParser::ParseFactorExpression, true);
}

// Reads one operand with its optional unary operator and its prefix or postfix increment. The
// order of emission gives the meaning: prefix step, load and push, postfix step, then the unary
// operator on the pushed value.
void TScriptParser::ParseFactorExpression()
{
    const TOpCode* unary = nullptr;
    if (!EndOfTokens()) unary = FindOperator(UnaryOperators, LookAheadToken(1).ID);
    // One unary operator is taken at most. A second one directly after it reaches the switch below
    // and fails as an invalid factor; parentheses, as in !(!x), make it a new expression.
    if (unary) NextToken();

    if (!EndOfTokens() && IsIncrement(LookAheadToken(1).ID)) {
        const TTokenKind kind = NextToken()->ID;
        if (Emitting()) {
            // The name is only peeked at, so the switch below still reads it as the operand and
            // loads it.
            const std::string& name = LookAheadToken(1).Identifier;
            TVariableSymbol* variable = FindVariable(name);
            if (!variable) ThrowError("Attempt to access undeclared variable \"" + name + "\" in expression.");
            if (variable->IsConstant) ThrowError("Attempt to assign value to constant variable \"" + name + "\".");
            if (kind == TTokenKind::Increment && variable->IsInternal && _currentScope != &_globalScope &&
                ToLower(_currentScope->Identifier) != "oneditorcreate") {
                ThrowError("Attempt to assign value to internal variable outside of OnEditorCreate or global scope - \"" +
                           name + "\".");
            }
            // Emitted ahead of the LOAD below, so the expression sees the new value: with x = 5,
            // ++x stores 6 and leaves 6.
            EmitIncrement(kind, *variable);
        }
    }

    const TToken* token = NextToken();
    // At the end of the tokens the token read last stays current and is the one named.
    if (!token) ThrowError("Encountered invalid factor \"" + (_currentToken ? _currentToken->Identifier : "") +
                           "\" in expression.");
    switch (token->ID) {
    case TTokenKind::FloatLiteral:
    case TTokenKind::IntegerLiteral:
    case TTokenKind::StringLiteral: EmitLiteral(*token); break;
    case TTokenKind::Identifier:
        if (LookAheadToken(1).ID == TTokenKind::OpenParenthesis) {
            ParseFunctionCall();
            // ParseFunctionCall pushes nothing itself. The call's result is read from register 4
            // and pushed here, which keeps the rule of one value per expression.
            Push(4);
        } else {
            TVariableSymbol* variable = nullptr;
            // Pass 1 leaves variable null and looks nothing up, but it must consume the same
            // tokens as pass 2, so the increment check below runs in both.
            if (Emitting()) {
                variable = FindVariable(token->Identifier);
                if (!variable) {
                    ThrowError("Attempt to access undeclared variable \"" + token->Identifier + "\" in expression.");
                }
                Emit(TOpCode::LOAD, RegisterOperand(0), SlotOperand(*variable));
                Push(0);
            }
            if (!EndOfTokens() && IsIncrement(LookAheadToken(1).ID)) {
                if (variable && variable->IsConstant) {
                    ThrowError("Attempt to assign value to constant variable \"" + variable->Identifier + "\".");
                }
                const TTokenKind step = NextToken()->ID;
                // The old value is already on the stack when the step runs: with x = 5, x++ leaves
                // 5 and stores 6.
                if (variable) EmitIncrement(step, *variable);
            }
        }
        break;
    case TTokenKind::Null: Emit(TOpCode::PUSH_NULL); break;
    case TTokenKind::OpenParenthesis:
        ParseExpression();
        ExpectToken(TTokenKind::CloseParenthesis);
        break;
    default: ThrowError("Encountered invalid factor \"" + token->Identifier + "\" in expression.");
    }

    // Applied last and to this factor alone: with x = 5, -x++ leaves -5 and stores 6, and -2 * 3
    // negates the 2 before multiplying.
    if (unary) {
        Pop(0);
        Emit(*unary, RegisterOperand(0));
        Push(0);
    }
}

// Number texts are read in both passes, so a malformed or too large integer already stops pass 1;
// only the emitted code waits for pass 2.
void TScriptParser::EmitLiteral(const TToken& token)
{
    if (token.ID == TTokenKind::StringLiteral) {
        // EmitStringLiteral creates symbols, which Emit's own pass check would not prevent, so
        // pass 1 has to be kept out here.
        if (Emitting()) EmitStringLiteral(token.Identifier);
        return;
    }
    if (token.ID == TTokenKind::FloatLiteral) {
        Emit(TOpCode::LOAD_FLOAT, RegisterOperand(0), TRuntimeValue::CreateFloat(ReadFloatLiteral(token.Identifier)));
    } else {
        int32_t value = 0;
        std::string error;
        if (!ReadIntegerLiteral(token.Identifier, value, error)) ThrowError(error);
        Emit(TOpCode::LOAD_INT, RegisterOperand(0), TRuntimeValue::CreateInteger(value));
    }
    Push(0);
}

void TScriptParser::EmitStringLiteral(const std::string& text)
{
    // Equal literals of the global code share one symbol. Only a string symbol may stand
    // for a literal: any other global that bears the text is no literal, and a compiled
    // file pointing there would fail its own checks.
    TSymbol* literal = nullptr;
    // Only direct children of the global scope are searched, while a new symbol goes into the
    // current scope. Equal literals inside a function therefore get a symbol each, unless the
    // global scope already holds the text.
    for (const auto& child : _globalScope.Children) {
        if (child->Kind() == TSymbolKind::String && child->Identifier == text) {
            literal = child.get();
            break;
        }
    }
    if (!literal) literal = TStringSymbol::Create(_currentScope, text).get();
    Emit(TOpCode::LOAD_STR, RegisterOperand(0), TRuntimeValue::CreateString(literal));
    Push(0);
}

// Works in register 1 and leaves the stack as it was, so the caller decides by its place in the
// code whether the expression sees the old or the new value.
void TScriptParser::EmitIncrement(TTokenKind kind, const TVariableSymbol& variable)
{
    Emit(TOpCode::LOAD, RegisterOperand(1), SlotOperand(variable));
    Emit(kind == TTokenKind::Increment ? TOpCode::INC : TOpCode::DEC, RegisterOperand(1));
    Emit(TOpCode::STORE, RegisterOperand(1), SlotOperand(variable));
}

TVariableSymbol* TScriptParser::FindVariable(const std::string& name) const
{
    // The kind is checked before the cast; a function or string symbol found under the name counts
    // as no variable.
    TSymbol* symbol = _currentScope->FindSymbol(name, false);
    return symbol && symbol->Kind() == TSymbolKind::Variable ? static_cast<TVariableSymbol*>(symbol) : nullptr;
}

// Throws rather than returning null, so it is called in pass 2 only; in pass 1 ParseAssignment
// accepts a name that is not found.
TVariableSymbol& TScriptParser::RequireAssignable(const std::string& name)
{
    TVariableSymbol* variable = FindVariable(name);
    if (!variable) ThrowError("Attempt to assign value to undeclared variable \"" + name + "\".");
    if (variable->IsConstant) ThrowError("Attempt to assign value to constant variable \"" + name + "\".");
    return *variable;
}

// Compiles ++x, x++ and x op= expression, starting with the first token already current. Nothing
// stays on the stack, unlike an expression. The result may be null in pass 1.
TVariableSymbol* TScriptParser::ParseAssignment()
{
    if (IsIncrement(Current().ID)) {
        const TTokenKind kind = Current().ID;
        const std::string& name = ExpectToken(TTokenKind::Identifier).Identifier;
        if (!Emitting()) return FindVariable(name);
        TVariableSymbol& variable = RequireAssignable(name);
        EmitIncrement(kind, variable);
        return &variable;
    }

    const std::string& name = Current().Identifier;
    // Only a for header can bring another token here (an empty first part); it names no variable.
    if (Current().ID != TTokenKind::Identifier) {
        ThrowError("Attempt to assign value to undeclared variable \"" + name + "\".");
    }
    TVariableSymbol* variable = Emitting() ? &RequireAssignable(name) : FindVariable(name);
    if (!EndOfTokens() && IsIncrement(LookAheadToken(1).ID)) {
        const TTokenKind kind = NextToken()->ID;
        if (variable && Emitting()) EmitIncrement(kind, *variable);
        return variable;
    }

    // At the end of the tokens op is null, which leaves code null too and ends in the unexpected
    // token error.
    const TToken* op = NextToken();
    const TOpCode* code = op ? FindOperator(AssignmentOperators, op->ID) : nullptr;
    // Must come before the test of code, which would report the same token with the general
    // message.
    if (op && op->ID == TTokenKind::BitNotAssign) {
        ThrowError("Encountered \"~=\", which is no assignment operator; write x = ~y to store a complement.");
    }
    if (!code) ThrowUnexpectedToken();
    ParseExpression();
    if (Emitting()) {
        // The variable is loaded after the right side has run, so steps made there count: with x =
        // 5, x += x++ pushes 5, stores 6, loads 6 and ends with 11. For a plain assignment MOV
        // overwrites the loaded value.
        Emit(TOpCode::LOAD, RegisterOperand(0), SlotOperand(*variable));
        Pop(1);
        Emit(*code, RegisterOperand(0), RegisterOperand(1));
        Emit(TOpCode::STORE, RegisterOperand(0), SlotOperand(*variable));
    }
    return variable;
}

// Expects the function name as the current token. Arguments are compiled left to right and each
// leaves one value on the stack for the call.
void TScriptParser::ParseFunctionCall()
{
    const std::string name = Current().Identifier;
    ExpectToken(TTokenKind::OpenParenthesis);
    int32_t argumentCount = 0;
    while (LookAheadToken(1).ID != TTokenKind::CloseParenthesis) {
        ParseExpression();
        ++argumentCount;
        if (NextIs(TTokenKind::Comma)) NextToken();
    }
    ExpectToken(TTokenKind::CloseParenthesis);
    // Resolving waits for pass 2, when pass 1 has declared the script's functions, so a call may
    // stand before the declaration.
    if (!Emitting()) return;

    TSymbol* symbol = _currentScope->FindSymbol(name, false);
    auto* function = symbol && symbol->Kind() == TSymbolKind::Function ? static_cast<TFunctionSymbol*>(symbol) : nullptr;
    if (!function) {
        // A name the script does not declare is a host function, bound by name at run time.
        function = TFunctionSymbol::Create(_currentScope, name, 0, 0, 0, argumentCount).get();
        // One unnamed parameter symbol per argument, so the host function's symbol has the shape
        // of this call.
        for (int32_t i = 0; i < argumentCount; ++i) {
            TVariableSymbol::Create(function, "", TVariableType::Parameter, 0, 0, 0, 0);
        }
    }
    // The count must match exactly: a function declared with two parameters cannot be called with
    // one or three arguments.
    if (function->ParameterCount != argumentCount) {
        ThrowError("Attempt to call function \"" + function->Identifier + "\" with invalid number of parameters.");
    }
    Emit(TOpCode::CALL, TRuntimeValue::CreateSymbol(function));
}
