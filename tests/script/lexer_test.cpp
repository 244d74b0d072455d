/*
 * Checks how the lexer splits text into tokens, and which message and position it gives when it
 * cannot. Lex runs a text that must succeed and ExpectTokens compares the kinds and texts of the
 * result; tests of positions and quoted lines look at the tokens directly. A token's position is
 * that of the character after it, whereas an error points at the offending character itself.
 * Failures are read from the Error fields of the lexer object after Analyse returns nothing.
 */
#include "script/lexer.h"

#include <gtest/gtest.h>

namespace {

// Records a failure and returns an empty list if the text does not lex, so callers should check
// the size before indexing. The lexer is gone by the time the tokens are used, so LineLiteral has
// to work from what the tokens hold.
std::vector<TToken> Lex(const std::string& text)
{
    TLexer lexer;
    auto tokens = lexer.Analyse(text);
    EXPECT_TRUE(tokens.has_value()) << text << ": " << lexer.Error;
    return tokens.value_or(std::vector<TToken>{});
}

struct TExpectedToken {
    TTokenKind ID;
    std::string Identifier;
};

void ExpectTokens(const std::string& text, const std::vector<TExpectedToken>& expected)
{
    const auto tokens = Lex(text);
    // The size check keeps the indexing below within both lists. Being fatal, it leaves this
    // helper but not the test that called it.
    ASSERT_EQ(tokens.size(), expected.size()) << text;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].ID, expected[i].ID) << text << " token " << i;
        EXPECT_EQ(tokens[i].Identifier, expected[i].Identifier) << text << " token " << i;
    }
}

using K = TTokenKind;

TEST(LexerTest, BlankAndCommentOnlyTextsYieldNoTokens)
{
    for (const char* text : {"", "   ", "\n\r\n\t", "// only a comment", "/* block */", "/*/", "a"}) {
        const auto tokens = Lex(text);
        EXPECT_EQ(tokens.size(), std::string(text) == "a" ? 1u : 0u) << text;
    }
}

TEST(LexerTest, OperatorsConsumeExactlyTheirText)
{
    const std::vector<std::pair<std::string, K>> cases{
        {"==", K::Equal},         {"=", K::Assign},           {"^=", K::BitXorAssign},  {"^", K::BitXor},
        {"~=", K::BitNotAssign},  {"~", K::BitNot},           {"|=", K::BitOrAssign},   {"||", K::LogicalOr},
        {"|", K::BitOr},          {"&=", K::BitAndAssign},    {"&&", K::LogicalAnd},    {"&", K::BitAnd},
        {"%=", K::ModulusAssign}, {"%", K::Modulus},          {"-=", K::SubtractAssign}, {"--", K::Decrement},
        {"-", K::Minus},          {"+=", K::AddAssign},       {"++", K::Increment},     {"+", K::Plus},
        {"*=", K::MultiplyAssign}, {"*", K::Multiply},        {"/=", K::DivideAssign},  {"/", K::Divide},
        {"<=", K::LessEqual},     {"<<=", K::ShiftLeftAssign}, {"<<", K::ShiftLeft},    {"<>", K::NotEqual},
        {"<", K::Less},           {">=", K::GreaterEqual},    {">>=", K::ShiftRightAssign}, {">>", K::ShiftRight},
        {"><", K::NotEqual},      {">", K::Greater},          {"!=", K::NotEqual},      {"!", K::LogicalNot},
        {"{", K::OpenBrace},      {"}", K::CloseBrace},       {"[", K::OpenBracket},    {"]", K::CloseBracket},
        {"(", K::OpenParenthesis}, {")", K::CloseParenthesis}, {",", K::Comma},         {":", K::Colon},
        {";", K::Semicolon},      {".", K::Period},
    };
    for (const auto& [text, kind] : cases) {
        ExpectTokens(text, {{kind, text}});
        // The added letter shows that an operator stops at its own end: "<<=a" must give "<<=" and
        // then "a", neither a shorter operator nor a swallowed letter.
        ExpectTokens(text + "a", {{kind, text}, {K::Identifier, "a"}});
    }
    ExpectTokens("a<<b", {{K::Identifier, "a"}, {K::ShiftLeft, "<<"}, {K::Identifier, "b"}});
    // The longest operator is taken from the left, so the two minus signs pair up before ">" is
    // looked at.
    ExpectTokens("-->", {{K::Decrement, "--"}, {K::Greater, ">"}});
}

TEST(LexerTest, NumbersKeepTheirTextAndKind)
{
    ExpectTokens("0x1F", {{K::IntegerLiteral, "0x1F"}});
    // The lexer lets bad hexadecimal digits through as an integer token; the compiler rejects them
    // when it converts the text.
    ExpectTokens("0xZZ", {{K::IntegerLiteral, "0xZZ"}});
    ExpectTokens("2.50", {{K::FloatLiteral, "2.50"}});
    ExpectTokens("1.", {{K::FloatLiteral, "1."}});
    // A number cannot begin with a point, though it may end with one as above.
    ExpectTokens(".5", {{K::Period, "."}, {K::IntegerLiteral, "5"}});
    // The spaces are needed, since "5-3" is a lexing error.
    ExpectTokens("5 - 3", {{K::IntegerLiteral, "5"}, {K::Minus, "-"}, {K::IntegerLiteral, "3"}});
    ExpectTokens("12)", {{K::IntegerLiteral, "12"}, {K::CloseParenthesis, ")"}});
}

TEST(LexerTest, KeywordsIgnoreCaseAndKeepTheirText)
{
    ExpectTokens("While WHILE while", {{K::While, "While"}, {K::While, "WHILE"}, {K::While, "while"}});
    // true and false become integer tokens whose text is replaced by 1 and 0, unlike other
    // keywords, which keep their spelling.
    ExpectTokens("True false", {{K::IntegerLiteral, "1"}, {K::IntegerLiteral, "0"}});
    const std::vector<std::pair<std::string, K>> keywords{
        {"event", K::Event},   {"if", K::If},           {"else", K::Else},         {"var", K::Var},
        {"function", K::Function}, {"switch", K::Switch}, {"case", K::Case},       {"default", K::Default},
        {"const", K::Const},   {"static", K::Static},   {"enum", K::Enum},         {"return", K::Return},
        {"break", K::Break},   {"continue", K::Continue}, {"end", K::End},         {"null", K::Null},
        {"for", K::For},       {"do", K::Do},           {"eachin", K::EachIn},     {"using", K::Using},
        {"to", K::To},         {"internal", K::Internal}, {"sync", K::Sync},
    };
    for (const auto& [word, kind] : keywords) ExpectTokens(word, {{kind, word}});
    // A keyword counts as one only as a whole word, so whilex stays an identifier.
    ExpectTokens("_x1 whilex", {{K::Identifier, "_x1"}, {K::Identifier, "whilex"}});
}

TEST(LexerTest, StringLiteralsDecodeEscapes)
{
    ExpectTokens(R"('it\'s')", {{K::StringLiteral, "it's"}});
    ExpectTokens(R"("a\n\r\t\\\"b")", {{K::StringLiteral, "a\n\r\t\\\"b"}});
    ExpectTokens(R"("say 'hi'")", {{K::StringLiteral, "say 'hi'"}});
    // The expected text is built with a length, because a plain "\0" literal would convert to an
    // empty string.
    ExpectTokens(R"("\0")", {{K::StringLiteral, std::string(1, '\0')}});
    ExpectTokens("\"h\xC3\xA9llo \xE2\x82\xAC\"", {{K::StringLiteral, "h\xC3\xA9llo \xE2\x82\xAC"}});
    // An empty literal still yields a token, one with empty text.
    ExpectTokens(R"("")", {{K::StringLiteral, ""}});
}

TEST(LexerTest, CommentsNestAndEndWhereTheySay)
{
    // The first end mark closes the inner comment alone, so z is still skipped and b is the next
    // token.
    ExpectTokens("a /* x /* y */ z */ b", {{K::Identifier, "a"}, {K::Identifier, "b"}});
    ExpectTokens("/*/ b", {{K::Identifier, "b"}});
    ExpectTokens("a // comment\nb", {{K::Identifier, "a"}, {K::Identifier, "b"}});
    ExpectTokens("a // comment", {{K::Identifier, "a"}});
}

TEST(LexerTest, TokensCarryThePositionOfTheFollowingCharacter)
{
    const auto tokens = Lex("ab cd\n  x\ny");
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0].Line, 1);
    // ab fills columns 1 and 2, so the space after it gives 3, and the caret is preceded by Offset
    // - 1 = 2 spaces.
    EXPECT_EQ(tokens[0].Offset, 3);
    EXPECT_EQ(tokens[0].LineLiteral(), "ab cd\n  ^");
    // x on line 2 is followed by a line feed: line 3, column 0, caret in column 1.
    EXPECT_EQ(tokens[2].Identifier, "x");
    EXPECT_EQ(tokens[2].Line, 3);
    EXPECT_EQ(tokens[2].Offset, 0);
    // The quoted line is that of the following character, so the token x shows y's line. At column
    // 0 the caret gets no spaces.
    EXPECT_EQ(tokens[2].LineLiteral(), "y\n^");
    EXPECT_EQ(tokens[3].File, "");
}

TEST(LexerTest, ATokenBeforeTheFinalLineFeedHasNoLineLiteral)
{
    const auto tokens = Lex("x\n");
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].Line, 2);
    EXPECT_EQ(tokens[0].LineLiteral(), "");
}

TEST(LexerTest, IndentedLinesShiftTheCaretByTheIndentation)
{
    const auto tokens = Lex("    abc;");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].Offset, 8);
    // The text loses its four leading spaces while the caret keeps the full column: Offset 8 puts
    // seven spaces before it.
    EXPECT_EQ(tokens[0].LineLiteral(), "abc;\n       ^");
}

TEST(LexerTest, CarriageReturnsLexLikeLineFeeds)
{
    const auto plain = Lex("a\nb = 1;\n");
    const auto crlf = Lex("a\r\nb = 1;\r\n");
    ASSERT_EQ(plain.size(), crlf.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(plain[i].ID, crlf[i].ID);
        EXPECT_EQ(plain[i].Identifier, crlf[i].Identifier);
        // A carriage return left in the quoted line would end up in the error text.
        EXPECT_EQ(crlf[i].LineLiteral().find('\r'), std::string::npos);
    }
}

TEST(LexerTest, OneVeryLongLineSharesItsTextAmongTokens)
{
    // A downloaded script may put everything on one line; tokens must not each copy it.
    std::string line;
    for (int i = 0; i < 50000; ++i) line += "a+";
    line += "a;";
    const auto tokens = Lex(line);
    // 50000 pairs plus the closing "a;" make 100002 characters, and each is a token of its own.
    ASSERT_EQ(tokens.size(), 100002u);
    EXPECT_EQ(tokens.front().SourceLines, tokens.back().SourceLines);
    // The last token ends the text, so its position is one column past the line and the caret
    // follows line.size() spaces.
    EXPECT_EQ(tokens.back().LineLiteral(), line + "\n" + std::string(line.size(), ' ') + "^");
}

TEST(LexerTest, ColumnsCountCharactersNotBytes)
{
    const auto tokens = Lex("\"\xC3\xA9\xC3\xA9\" x");
    ASSERT_EQ(tokens.size(), 2u);
    // Two quotes and two accented letters take four columns, which puts the space at 5. Counted in
    // bytes, the letters would take four and the result would be 7.
    EXPECT_EQ(tokens[0].Offset, 5);
}

TEST(LexerTest, MalformedTextReportsMessageLineAndColumn)
{
    struct TCase {
        std::string Text;
        std::string Error;
        int32_t Line;
        int32_t Offset;
    };
    const std::vector<TCase> cases{
        {"a /* never closed", "Encountered unexpected end of file. Expecting block comment end.", 1, 18},
        {"\"open\nclosed\"", "Encountered unfinished string literal.", 2, 0},
        {"\"open", "Encountered unfinished string literal.", 1, 6},
        {"\"a\\qb\"", "Encountered unknown escape sequence.", 1, 4},
        {"5x", "Encountered malformed hexidecimal literal.", 1, 2},
        {"0x1x", "Encountered malformed hexidecimal literal.", 1, 4},
        {"10px", "Encountered malformed numeric literal.", 1, 3},
        {"1e5", "Encountered malformed numeric literal.", 1, 2},
        {"1.5.2", "Encountered malformed numeric literal, multiple radix points found.", 1, 4},
        {"5-3", "Encountered malformed numeric literal, found sign at index other than 0.", 1, 2},
        {"x\n  #", "Encountered unexpected character \"#\".", 2, 3},
        {"$", "Encountered unexpected character \"$\".", 1, 1},
        {"\xC3\xA9t\xC3\xA9", "Encountered unexpected character \"\xC3\xA9\".", 1, 1},
    };
    for (const auto& c : cases) {
        // A new lexer for each row keeps one failure from hiding behind the fields of the one
        // before.
        TLexer lexer;
        EXPECT_FALSE(lexer.Analyse(c.Text).has_value()) << c.Text;
        EXPECT_EQ(lexer.Error, c.Error) << c.Text;
        EXPECT_EQ(lexer.ErrorLine, c.Line) << c.Text;
        EXPECT_EQ(lexer.ErrorOffset, c.Offset) << c.Text;
        EXPECT_EQ(lexer.ErrorFile, "") << c.Text;
    }
}

TEST(LexerTest, ALexerCanBeUsedAgainAfterAFailure)
{
    TLexer lexer;
    EXPECT_FALSE(lexer.Analyse("#").has_value());
    const auto tokens = lexer.Analyse("x");
    ASSERT_TRUE(tokens.has_value());
    EXPECT_EQ(tokens->size(), 1u);
    // Analyse has to clear the message of the failed run, or a successful one would still appear
    // to carry an error.
    EXPECT_EQ(lexer.Error, "");
}

}  // namespace
