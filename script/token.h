#pragma once
// The tokens of the script language: their kinds and the record the lexer hands the compiler.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Kinds are fixed numbers; several are never produced (13, 64, 65, 73 to 79).
enum class TTokenKind : int32_t {
    Event = 0,
    While = 1,
    If = 2,
    Else = 3,
    Var = 4,
    Function = 5,
    Switch = 6,
    Case = 7,
    Default = 8,
    Const = 9,
    Static = 10,
    Enum = 11,
    Return = 12,
    Break = 14,
    Continue = 15,
    End = 16,
    Null = 17,
    Modulus = 18,        // %
    LogicalAnd = 19,     // &&
    LogicalOr = 20,      // ||
    LogicalNot = 21,     // !
    ShiftLeft = 22,      // <<
    ShiftRight = 23,     // >>
    BitAnd = 24,         // &
    BitOr = 25,          // |
    BitXor = 26,         // ^
    BitNot = 27,         // ~
    Multiply = 28,       // *
    Divide = 29,         // /
    Minus = 30,          // -
    Plus = 31,           // +
    Less = 32,           // <
    Greater = 33,        // >
    LessEqual = 34,      // <=
    GreaterEqual = 35,   // >=
    NotEqual = 36,       // <> >< !=
    Equal = 37,          // ==
    Assign = 38,         // =
    AddAssign = 39,      // +=
    SubtractAssign = 40, // -=
    MultiplyAssign = 41, // *=
    DivideAssign = 42,   // /=
    ModulusAssign = 43,  // %=
    BitAndAssign = 44,   // &=
    BitOrAssign = 45,    // |=
    BitXorAssign = 46,   // ^=
    BitNotAssign = 47,   // ~=
    ShiftLeftAssign = 48,  // <<=
    ShiftRightAssign = 49, // >>=
    Increment = 50,      // ++
    Decrement = 51,      // --
    OpenBrace = 52,
    CloseBrace = 53,
    OpenBracket = 54,
    CloseBracket = 55,
    OpenParenthesis = 56,
    CloseParenthesis = 57,
    Comma = 58,
    Colon = 59,
    Semicolon = 60,
    Period = 61,
    Identifier = 62,
    StringLiteral = 63,
    For = 66,
    Do = 67,
    FloatLiteral = 68,
    IntegerLiteral = 69,
    EachIn = 70,
    Using = 71,
    To = 72,
    Internal = 80,
    Sync = 81,
};

// A line of the source with a caret under the column; "" when the line does not exist.
std::string FormatLineLiteral(const std::vector<std::string>* lines, int32_t line, int32_t offset);

struct TToken {
    TTokenKind ID = TTokenKind::Identifier;
    // Identifiers and keywords as written; string literals decoded; numbers as written;
    // true and false as "1" and "0"; operators their text.
    std::string Identifier;
    // Position of the character that follows the token (lines from 1, columns from 1).
    int32_t Line = 0;
    int32_t Offset = 0;
    std::string File;
    // The source lines the token came from; shared by every token of one text, so a long
    // line is not copied once per token.
    std::shared_ptr<const std::vector<std::string>> SourceLines;

    // The source line and a caret line under Offset, shown by compile errors.
    std::string LineLiteral() const { return FormatLineLiteral(SourceLines.get(), Line, Offset); }
};
