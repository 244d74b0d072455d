// The parser's token cursor and its error raising.
#include "script/compiler_parser.h"

namespace {

// Deep enough for any hand-written script, shallow enough for the native stack.
constexpr int MaxNestingDepth = 200;

}  // namespace

// An error raised before any token was read has no position; HasToken then stays false and tells
// the catcher so.
TCompileError::TCompileError(const std::string& message, const TToken* token) : std::runtime_error(message)
{
    if (!token) return;
    HasToken = true;
    Line = token->Line;
    Offset = token->Offset;
    File = token->File;
    LineLiteral = token->LineLiteral();
}

TScriptParser::TScriptParser(const std::vector<TToken>& tokens, TFunctionSymbol& globalScope)
    : _tokenList(tokens), _globalScope(globalScope), _currentScope(&globalScope)
{
}

// Rewinds the cursor and all per-pass state but keeps the symbols under the global scope, because
// pass 2 looks up what pass 1 declared. The hidden-variable counter restarts so that both passes
// produce the same names.
void TScriptParser::RunPass(int pass)
{
    _pass = pass;
    _currentToken = nullptr;
    _tokenIndex = 0;
    _currentScope = &_globalScope;
    _instructionScope = nullptr;
    _internalCounter = 0;
    _loopTrackers.clear();
    _nestingDepth = 0;
    while (!EndOfTokens()) ParseStatement();
}

// Call it once, after pass 2. Without this RETURN the global code would run on into the function
// code placed behind it.
void TScriptParser::EmitGlobalReturn() { TInstruction::Create(_globalScope, TOpCode::RETURN, _currentToken); }

bool TScriptParser::EndOfTokens() const { return _tokenIndex >= _tokenList.size(); }

const TToken* TScriptParser::NextToken()
{
    // The current token is kept at the end, so an error raised there still points at the last
    // token read.
    if (EndOfTokens()) return nullptr;
    _currentToken = &_tokenList[_tokenIndex++];
    return _currentToken;
}

const TToken& TScriptParser::LookAheadToken(int n)
{
    // n = 1 is the next unread token: with _tokenIndex at 5, n = 3 reads index 7. Nothing is
    // consumed.
    const std::size_t index = _tokenIndex + static_cast<std::size_t>(n) - 1;
    if (index >= _tokenList.size()) ThrowError("Expecting look ahead token but encountered end of file.");
    return _tokenList[index];
}

bool TScriptParser::NextIs(TTokenKind id) const { return !EndOfTokens() && _tokenList[_tokenIndex].ID == id; }

const TToken& TScriptParser::ExpectToken(TTokenKind id)
{
    NextToken();
    CheckToken(id);
    return *_currentToken;
}

void TScriptParser::CheckToken(TTokenKind id)
{
    if (!_currentToken || _currentToken->ID != id) ThrowUnexpectedToken();
}

const TToken& TScriptParser::Current() const { return *_currentToken; }

void TScriptParser::ThrowError(const std::string& message) const { throw TCompileError(message, _currentToken); }

void TScriptParser::ThrowUnexpectedToken() const
{
    const std::string text = _currentToken ? _currentToken->Identifier : "";
    ThrowError("Encountered unexpected token \"" + text + "\".");
}

// Level 200 is accepted and level 201 throws. The destructor lowers the count on every normal or
// exceptional exit from a guarded scope.
TScriptParser::TNestingGuard::TNestingGuard(TScriptParser& parser) : _parser(parser)
{
    if (++_parser._nestingDepth > MaxNestingDepth) {
        _parser.ThrowError("Statements or expressions are nested more than " + std::to_string(MaxNestingDepth) +
                           " levels deep.");
    }
}

TScriptParser::TNestingGuard::~TNestingGuard() { --_parser._nestingDepth; }
