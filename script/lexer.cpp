/*
 * Turns script text into a list of tokens, or records one error and returns nothing. The work runs
 * on a one-character cursor: NextCharacter loads the current character and moves the line and
 * offset counters, and each lexing method starts on its first character and leaves the cursor on
 * the one after its last. Analyse resets this shared state, loads the first character and loops
 * through NextToken, which calls LexToken to choose a handler by that character. Errors go through
 * ThrowError, whose exception Analyse catches. Tokens also receive the split source lines, so a
 * message can later show the line with a caret beneath it.
 */
#include "script/lexer.h"

#include "engine/text_format.h"
#include "platform/text.h"

#include <array>
#include <utility>

namespace {

// ASCII only, which is what lets LexWord and LexNumber narrow accepted characters to char without
// loss.
bool IsLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

// Spellings must be lower case because LexWord compares them with the lowered word. The array size
// must equal the number of entries: a spare slot would hold a null pointer, which the string
// comparison cannot take.
constexpr std::array<std::pair<const char*, TTokenKind>, 25> Keywords{{
    {"event", TTokenKind::Event},       {"while", TTokenKind::While},
    {"if", TTokenKind::If},             {"else", TTokenKind::Else},
    {"var", TTokenKind::Var},           {"function", TTokenKind::Function},
    {"switch", TTokenKind::Switch},     {"case", TTokenKind::Case},
    {"default", TTokenKind::Default},   {"const", TTokenKind::Const},
    {"static", TTokenKind::Static},     {"enum", TTokenKind::Enum},
    {"return", TTokenKind::Return},     {"break", TTokenKind::Break},
    {"continue", TTokenKind::Continue}, {"end", TTokenKind::End},
    {"null", TTokenKind::Null},         {"for", TTokenKind::For},
    {"do", TTokenKind::Do},             {"eachin", TTokenKind::EachIn},
    {"using", TTokenKind::Using},       {"to", TTokenKind::To},
    {"internal", TTokenKind::Internal}, {"sync", TTokenKind::Sync},
    {"true", TTokenKind::IntegerLiteral},
}};

std::string CharacterText(char32_t c)
{
    std::string text;
    AppendUtf8(text, c);
    return text;
}

}  // namespace

std::optional<std::vector<TToken>> TLexer::Analyse(const std::string& text)
{
    _tokenList.clear();
    _text = Utf8ToCodePoints(text);
    // A new list for each run, so a list shared with tokens of an earlier run stays unchanged.
    _textLines = std::make_shared<const std::vector<std::string>>(SplitString(text, '\n', false));
    _position = 0;
    _offset = 0;
    _line = 1;
    Error.clear();
    ErrorFile.clear();
    ErrorLine = 0;
    ErrorOffset = 0;
    try {
        // Loads the first character. Empty text goes straight to the end state here, and the
        // result is an empty list rather than nullopt.
        NextCharacter();
        while (!EndOfText()) {
            if (auto token = NextToken()) _tokenList.push_back(std::move(*token));
        }
    } catch (const TLexerError&) {
        // Tokens read before the error are dropped, while the Error fields stay set for the
        // caller.
        _tokenList.clear();
        return std::nullopt;
    }
    // The move avoids copying the member; the next run clears whatever is left in it.
    return std::move(_tokenList);
}

std::string FormatLineLiteral(const std::vector<std::string>* lines, int32_t line, int32_t offset)
{
    if (!lines || line < 1 || line > static_cast<int32_t>(lines->size())) return "";
    // Offset 3 gives two spaces and then the caret, under the third column. Offsets 0 and 1 both
    // put it under the first.
    return (*lines)[line - 1] + "\n" + std::string(offset > 1 ? offset - 1 : 0, ' ') + "^";
}

std::string TLexer::GetLineLiteral() const
{
    return FormatLineLiteral(_textLines.get(), _line, _offset);
}

// Stores the message and cursor position before throwing, and never returns; callers rely on that
// to leave out a return value.
void TLexer::ThrowError(const std::string& message)
{
    Error = message;
    ErrorLine = _line;
    ErrorOffset = _offset;
    ErrorFile = _file;
    throw TLexerError(message);
}

// The position is already one beyond the current character. For the text "a" it is 1 while "a" is
// current, equal to the size, and only the next read makes it 2 and ends the text.
bool TLexer::EndOfText() const { return _position > static_cast<int32_t>(_text.size()); }

char32_t TLexer::NextCharacter()
{
    // Past the end the current character is "0"; the end is always tested with EndOfText.
    _currentCharacter = _position < static_cast<int32_t>(_text.size()) ? _text[_position] : U'0';
    ++_position;
    ++_offset;
    // A newline counts as offset 0 of the line it opens, so the first character after it gets
    // offset 1.
    if (_currentCharacter == '\n') {
        ++_line;
        _offset = 0;
    }
    return _currentCharacter;
}

// An empty result from LexToken means blanks or a comment were skipped, not that the text ended,
// so the loop tries again until a token appears or the end is reached.
std::optional<TToken> TLexer::NextToken()
{
    while (!EndOfText()) {
        if (auto token = LexToken()) return token;
    }
    return std::nullopt;
}

std::optional<TToken> TLexer::LexToken()
{
    const char32_t c = _currentCharacter;
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
        NextCharacter();
        return std::nullopt;
    }
    if (c == '"' || c == '\'') return LexString();
    if (IsLetter(c) || c == '_') return LexWord();
    if (IsDigit(c)) return LexNumber();
    // A slash needs a second character to tell comments from operators, so it is settled here and
    // never reaches LexOperator.
    if (c == '/') {
        NextCharacter();
        if (_currentCharacter == '/') {
            SkipLineComment();
            return std::nullopt;
        }
        if (_currentCharacter == '*') {
            SkipBlockComment();
            return std::nullopt;
        }
        if (_currentCharacter == '=') {
            NextCharacter();
            return MakeToken(TTokenKind::DivideAssign, "/=");
        }
        return MakeToken(TTokenKind::Divide, "/");
    }
    return LexOperator();
}

// Takes the cursor position at the time of the call, after the token has been consumed. For "ab"
// at the start of a line with a space behind it, the offset is 3.
TToken TLexer::MakeToken(TTokenKind id, std::string identifier) const
{
    return TToken{id, std::move(identifier), _line, _offset, _file, _textLines};
}

TToken TLexer::LexOperator()
{
    using K = TTokenKind;
    const char32_t first = _currentCharacter;
    switch (first) {
    case '{': NextCharacter(); return MakeToken(K::OpenBrace, "{");
    case '}': NextCharacter(); return MakeToken(K::CloseBrace, "}");
    case '[': NextCharacter(); return MakeToken(K::OpenBracket, "[");
    case ']': NextCharacter(); return MakeToken(K::CloseBracket, "]");
    case '(': NextCharacter(); return MakeToken(K::OpenParenthesis, "(");
    case ')': NextCharacter(); return MakeToken(K::CloseParenthesis, ")");
    case ',': NextCharacter(); return MakeToken(K::Comma, ",");
    case ':': NextCharacter(); return MakeToken(K::Colon, ":");
    case ';': NextCharacter(); return MakeToken(K::Semicolon, ";");
    case '.': NextCharacter(); return MakeToken(K::Period, ".");
    // These may begin a longer operator, so they leave the switch to have the next character
    // examined.
    case '=': case '^': case '~': case '|': case '&': case '%':
    case '-': case '+': case '*': case '<': case '>': case '!': break;
    default: ThrowError("Encountered unexpected character \"" + CharacterText(first) + "\".");
    }

    NextCharacter();
    // Consumes the current character when it is c.
    auto take = [this](char32_t c) {
        if (_currentCharacter != c) return false;
        NextCharacter();
        return true;
    };
    switch (first) {
    case '=': return take('=') ? MakeToken(K::Equal, "==") : MakeToken(K::Assign, "=");
    case '^': return take('=') ? MakeToken(K::BitXorAssign, "^=") : MakeToken(K::BitXor, "^");
    case '~': return take('=') ? MakeToken(K::BitNotAssign, "~=") : MakeToken(K::BitNot, "~");
    case '%': return take('=') ? MakeToken(K::ModulusAssign, "%=") : MakeToken(K::Modulus, "%");
    case '*': return take('=') ? MakeToken(K::MultiplyAssign, "*=") : MakeToken(K::Multiply, "*");
    case '!': return take('=') ? MakeToken(K::NotEqual, "!=") : MakeToken(K::LogicalNot, "!");
    case '|':
        if (take('=')) return MakeToken(K::BitOrAssign, "|=");
        return take('|') ? MakeToken(K::LogicalOr, "||") : MakeToken(K::BitOr, "|");
    case '&':
        if (take('=')) return MakeToken(K::BitAndAssign, "&=");
        return take('&') ? MakeToken(K::LogicalAnd, "&&") : MakeToken(K::BitAnd, "&");
    case '-':
        if (take('=')) return MakeToken(K::SubtractAssign, "-=");
        return take('-') ? MakeToken(K::Decrement, "--") : MakeToken(K::Minus, "-");
    case '+':
        if (take('=')) return MakeToken(K::AddAssign, "+=");
        return take('+') ? MakeToken(K::Increment, "++") : MakeToken(K::Plus, "+");
    case '<':
        if (take('=')) return MakeToken(K::LessEqual, "<=");
        // The longest match wins: "<<=" takes the second "<", then "=", and becomes one token
        // instead of a shift and an assignment.
        if (take('<')) return take('=') ? MakeToken(K::ShiftLeftAssign, "<<=") : MakeToken(K::ShiftLeft, "<<");
        return take('>') ? MakeToken(K::NotEqual, "<>") : MakeToken(K::Less, "<");
    default:  // '>'
        if (take('=')) return MakeToken(K::GreaterEqual, ">=");
        if (take('>')) return take('=') ? MakeToken(K::ShiftRightAssign, ">>=") : MakeToken(K::ShiftRight, ">>");
        return take('<') ? MakeToken(K::NotEqual, "><") : MakeToken(K::Greater, ">");
    }
}

// Leaves the newline as the current character, for LexToken to skip as a blank.
void TLexer::SkipLineComment()
{
    do {
        NextCharacter();
    } while (!EndOfText() && _currentCharacter != '\n');
}

void TLexer::SkipBlockComment()
{
    // The opener's own "*" counts as the first previous character, so "/*/" is a whole comment.
    int depth = 0;
    char32_t previous = _currentCharacter;
    for (;;) {
        if (EndOfText()) ThrowError("Encountered unexpected end of file. Expecting block comment end.");
        const char32_t current = NextCharacter();
        if (previous == '/' && current == '*') {
            ++depth;
        } else if (previous == '*' && current == '/') {
            if (--depth < 0) break;
        }
        previous = current;
    }
    // Steps off the closing slash, which would otherwise be read as the start of a new token.
    NextCharacter();
}

TToken TLexer::LexString()
{
    const char32_t quote = _currentCharacter;
    std::string value;
    for (;;) {
        char32_t c = NextCharacter();
        if (c == quote) {
            NextCharacter();
            return MakeToken(TTokenKind::StringLiteral, std::move(value));
        }
        // A string cannot span lines. The quote test comes first, so a closing quote that is the
        // text's last character is still accepted.
        if (EndOfText() || c == '\n') ThrowError("Encountered unfinished string literal.");
        if (c == '\\') {
            // If the backslash was the last character, this reads the "0" placeholder and passes
            // as a null escape, but the next turn of the loop finds the end and raises the
            // unfinished string error.
            c = NextCharacter();
            switch (c) {
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            case '0': c = 0; break;
            case '\\': break;
            default:
                // Only the quote that opened the string may be escaped; the other kind is written
                // plainly.
                if (c != quote) ThrowError("Encountered unknown escape sequence.");
            }
        }
        AppendUtf8(value, c);
    }
}

TToken TLexer::LexWord()
{
    std::string word(1, static_cast<char>(_currentCharacter));
    for (;;) {
        const char32_t c = NextCharacter();
        // The end test is essential: the placeholder "0" counts as a digit, so a word at the end
        // of the text would otherwise grow forever.
        if (EndOfText() || !(IsLetter(c) || IsDigit(c) || c == '_')) break;
        word += static_cast<char>(c);
    }
    const std::string lower = ToLower(word);
    if (lower == "false") return MakeToken(TTokenKind::IntegerLiteral, "0");
    for (const auto& [keyword, kind] : Keywords) {
        // Keywords match in either case but keep their spelling, so "While" yields the While kind
        // with the text "While". The literal true becomes the integer "1", as false becomes "0"
        // above.
        if (lower == keyword) return MakeToken(kind, kind == TTokenKind::IntegerLiteral ? "1" : word);
    }
    return MakeToken(TTokenKind::Identifier, word);
}

// Letters and points are gathered along with digits so that a malformed literal fails as a whole:
// "12ab" raises an error at "a" instead of splitting into a number and a word.
TToken TLexer::LexNumber()
{
    std::string text;
    bool sawHexMark = false;
    bool sawRadixPoint = false;
    for (int i = 0;; ++i) {
        const char32_t c = _currentCharacter;
        text += static_cast<char>(c);
        if (c == 'x') {
            // The mark must be the second character after a zero: "0x1F" passes with i at 1, "1x"
            // fails. An upper-case X falls to the letter branch and is rejected there.
            if (i != 1 || text[0] != '0' || sawHexMark) ThrowError("Encountered malformed hexidecimal literal.");
            sawHexMark = true;
        } else if (IsLetter(c)) {
            if (!sawHexMark) ThrowError("Encountered malformed numeric literal.");
        } else if (c == '.') {
            if (sawRadixPoint) ThrowError("Encountered malformed numeric literal, multiple radix points found.");
            sawRadixPoint = true;
        } else if (c == '-' && i != 0) {
            ThrowError("Encountered malformed numeric literal, found sign at index other than 0.");
        }
        const char32_t next = NextCharacter();
        if (EndOfText() || !(IsDigit(next) || next == '.' || next == '-' || IsLetter(next))) break;
    }
    // The text is kept as written, including a "0x" prefix; only a point makes it a float, so
    // "3.5" is a float and "35" an integer.
    return MakeToken(sawRadixPoint ? TTokenKind::FloatLiteral : TTokenKind::IntegerLiteral, text);
}
