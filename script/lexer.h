#pragma once
// First stage of the script compiler: turns source text into tokens, one character at a
// time, and stops at the first malformed item with its message, line and column.
#include "script/token.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class TLexerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TLexer {
public:
    // The tokens of text, or nothing when it is malformed; Error and its position then say why.
    std::optional<std::vector<TToken>> Analyse(const std::string& text);

    // The current line trimmed, a line feed and a caret under the current column.
    std::string GetLineLiteral() const;

    std::string Error;
    std::string ErrorFile;
    int32_t ErrorLine = 0;
    int32_t ErrorOffset = 0;

private:
    [[noreturn]] void ThrowError(const std::string& message);
    bool EndOfText() const;
    char32_t NextCharacter();
    std::optional<TToken> NextToken();
    std::optional<TToken> LexToken();

    TToken MakeToken(TTokenKind id, std::string identifier) const;
    TToken LexOperator();
    void SkipLineComment();
    void SkipBlockComment();
    TToken LexString();
    TToken LexWord();
    TToken LexNumber();

    std::vector<TToken> _tokenList;
    // Characters are code points, so columns count characters rather than bytes.
    std::u32string _text;
    std::shared_ptr<const std::vector<std::string>> _textLines;
    int32_t _position = 0;
    int32_t _offset = 0;
    int32_t _line = 0;
    std::string _file;
    char32_t _currentCharacter = 0;
};
