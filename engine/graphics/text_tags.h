#pragma once
// Inline tags of drawn text: "[name]" or "[name=p1,p2,...]". Characters U+00F3 and U+00F2
// stand for brackets that are drawn, not read as tags.
#include <string>
#include <vector>

constexpr char32_t kEscapedOpenBracket = 0xF3;
constexpr char32_t kEscapedCloseBracket = 0xF2;

struct TTextTag {
    std::string Name;                 // as written; compare without case
    std::vector<std::string> Params;  // trimmed, empty ones left out
    std::size_t End = 0;              // index of the closing "]"
};

// The tag opening at text[open] (a "["); false when no "]" follows.
bool ParseTextTag(const std::u32string& text, std::size_t open, TTextTag& tag);

// Every "[" becomes U+00F3 and every "]" U+00F2, so player text shows its brackets.
std::string EscapeBBCode(const std::string& text);
