// Statements, blocks, function and variable declarations and return.
#include "script/compiler_parser.h"

#include "platform/text.h"

// Reads one statement by consuming its first token and handing over to the handler for that kind,
// which expects the token to be current. Pass 1 creates the symbols and counts the local slots;
// pass 2 finds the same symbols again and emits code against them, so both passes must walk the
// tokens in the same way. The current scope decides where names and code go, except that global
// initialisers redirect their code for a moment. Blocks and control statements come back here for
// their inner statements, under a nesting limit.
void TScriptParser::ParseStatement()
{
    if (EndOfTokens()) return;
    TNestingGuard nesting(*this);
    if (NextIs(TTokenKind::Semicolon)) {
        NextToken();
        return;
    }
    switch (NextToken()->ID) {
    case TTokenKind::OpenBrace: ParseBlock(false); break;
    case TTokenKind::Event:
    case TTokenKind::Function: ParseFunction(); break;
    case TTokenKind::Var:
        ParseVariable();
        ExpectToken(TTokenKind::Semicolon);
        break;
    case TTokenKind::Const:
    case TTokenKind::Static: ParseVariable(); break;
    case TTokenKind::Return: ParseReturn(); break;
    case TTokenKind::If: ParseIf(); break;
    case TTokenKind::While: ParseWhile(); break;
    case TTokenKind::Do: ParseDo(); break;
    case TTokenKind::For: ParseFor(); break;
    case TTokenKind::Switch: ParseSwitch(); break;
    case TTokenKind::Break: ParseBreakOrContinue(true); break;
    case TTokenKind::Continue: ParseBreakOrContinue(false); break;
    case TTokenKind::Increment:
    case TTokenKind::Decrement:
        ParseAssignment();
        ExpectToken(TTokenKind::Semicolon);
        break;
    case TTokenKind::Identifier:
        if (LookAheadToken(1).ID == TTokenKind::OpenParenthesis) {
            ParseFunctionCall();
        } else {
            ParseAssignment();
        }
        ExpectToken(TTokenKind::Semicolon);
        break;
    default: ThrowUnexpectedToken();
    }
}

// A block opens no scope of its own: its variables belong to the function, so declaring the same
// name in two blocks of one function is a redefinition. requireOpen is false when the caller has
// already consumed the brace.
void TScriptParser::ParseBlock(bool requireOpen)
{
    if (requireOpen) ExpectToken(TTokenKind::OpenBrace);
    for (;;) {
        if (EndOfTokens()) ThrowError("Expecting block end, but encountered end of file.");
        if (NextIs(TTokenKind::CloseBrace)) break;
        ParseStatement();
    }
    NextToken();
}

void TScriptParser::ParseFunction()
{
    if (_currentScope != &_globalScope) ThrowError("Functions can only be declared in the global scope.");
    const std::string name = ExpectToken(TTokenKind::Identifier).Identifier;
    ExpectToken(TTokenKind::OpenParenthesis);
    std::vector<std::string> parameters;
    while (LookAheadToken(1).ID != TTokenKind::CloseParenthesis) {
        parameters.push_back(ExpectToken(TTokenKind::Identifier).Identifier);
        if (NextIs(TTokenKind::Comma)) NextToken();
    }
    ExpectToken(TTokenKind::CloseParenthesis);

    TFunctionSymbol* function = nullptr;
    const auto parameterCount = static_cast<int32_t>(parameters.size());
    // Since pass 1 creates all function symbols, pass 2 also knows functions declared further
    // down. Parameters are created before the body is parsed, which makes them the first children;
    // the slot loop of pass 2 indexes them on that basis.
    if (_pass == 1) {
        if (_globalScope.FindSymbol(name, false)) ThrowError("Encountered identifier redefinition \"" + name + "\".");
        function = TFunctionSymbol::Create(&_globalScope, name, 0, 0, 1, parameterCount).get();
        for (const std::string& parameter : parameters) {
            TVariableSymbol::Create(function, parameter, TVariableType::Parameter, 0, 0, 0, 0);
        }
    } else {
        function = static_cast<TFunctionSymbol*>(_globalScope.FindSymbol(name, false));
        // Arguments are pushed first to last, so the last parameter lies nearest the frame.
        const int32_t locals = function->LocalDataSize;
        // Slots wait for pass 2 because they depend on the final number of locals. With 2 locals
        // at -2 and -3 and 3 parameters, the parameters get -7, -6 and -5.
        for (int32_t i = 0; i < parameterCount; ++i) {
            static_cast<TVariableSymbol&>(*function->Children[i]).StackIndex = -(locals + 2 + parameterCount - i);
        }
    }

    _currentScope = function;
    ParseBlock(true);
    // Closes a body that ends without a return statement; execution would otherwise run into
    // whatever code is placed next.
    Emit(TOpCode::RETURN);
    _currentScope = &_globalScope;
}

TVariableSymbol* TScriptParser::DeclareVariable(const std::string& name, TVariableType type, int32_t isConstant,
                                                int32_t isInternal, int32_t isSync)
{
    // Globals, statics included, live in the process's global data; locals in the frame,
    // from -2 downward.
    TFunctionSymbol& owner = type == TVariableType::Global ? _globalScope : *_currentScope;
    // The slot is taken before the count goes up: globals get 0, 1, 2 and locals -2, -3, -4. A
    // static takes its slot from the global scope, yet its symbol hangs below the function that
    // declares it.
    const int32_t slot = type == TVariableType::Global ? owner.LocalDataSize : -(owner.LocalDataSize + 2);
    ++owner.LocalDataSize;
    return TVariableSymbol::Create(_currentScope, name, type, slot, isConstant, isInternal, isSync).get();
}

// Expects the declaring keyword to be current and leaves the closing semicolon to the caller. For
// "var a, b" the result is b, the last name in the list.
TVariableSymbol* TScriptParser::ParseVariable()
{
    const TTokenKind keyword = Current().ID;
    int32_t isInternal = 0;
    int32_t isSync = 0;
    if (NextIs(TTokenKind::Internal)) {
        NextToken();
        isInternal = 1;
    }
    if (NextIs(TTokenKind::Sync)) {
        NextToken();
        isSync = 1;
    }
    const TVariableType type = keyword == TTokenKind::Static || _currentScope == &_globalScope
                                   ? TVariableType::Global
                                   : TVariableType::Local;
    const int32_t isConstant = keyword == TTokenKind::Const ? 1 : 0;

    TVariableSymbol* variable = nullptr;
    for (;;) {
        const std::string name = ExpectToken(TTokenKind::Identifier).Identifier;
        if (_pass == 1) {
            if (_currentScope->FindSymbol(name, false)) {
                ThrowError("Encountered identifier redefinition \"" + name + "\".");
            }
            variable = DeclareVariable(name, type, isConstant, isInternal, isSync);
        } else {
            variable = FindVariable(name);
        }
        if (NextIs(TTokenKind::Assign)) {
            NextToken();
            // A global's initial value joins the global code, so a static inside a function
            // is set once when the process starts.
            if (type == TVariableType::Global) _instructionScope = &_globalScope;
            ParseExpression();
            Pop(0);
            if (Emitting()) Emit(TOpCode::STORE, RegisterOperand(0), SlotOperand(*variable));
            // Must be cleared before the next name or statement, or the function's own code would
            // go on landing in the global code.
            _instructionScope = nullptr;
        }
        if (!NextIs(TTokenKind::Comma)) break;
        NextToken();
    }
    return variable;
}

// The name comes from the order of calls, so the first call of each pass yields "$_INTERNAL1" and
// pass 2 finds the slot that pass 1 declared.
TVariableSymbol* TScriptParser::GetInternalVariable()
{
    const std::string name = "$_INTERNAL" + std::to_string(++_internalCounter);
    if (_pass == 1) return DeclareVariable(name, TVariableType::Local, 0, 0, 0);
    return FindVariable(name);
}

void TScriptParser::ParseReturn()
{
    if (!InFunction()) ThrowError("Return statements can only be declared within a functions scope.");
    if (NextIs(TTokenKind::Semicolon)) {
        Emit(TOpCode::NULLIFY, RegisterOperand(4));
    } else {
        // The result lies above any switch values, so it has to move to register 4 before those
        // are dropped. The drops pop into register 0 and leave the result alone; a return inside
        // two nested switches emits two of them.
        ParseExpression();
        Pop(4);
    }
    EmitSwitchValueDrops(0);
    Emit(TOpCode::RETURN);
    ExpectToken(TTokenKind::Semicolon);
}
