#pragma once
// The line grammar of INI text: sections in brackets, "key = value" lines, ";" comments.
// No escapes exist, so a value can never hold a ";".
#include <string>
#include <vector>

struct TIniLine {
    std::string Section;  // as written between the brackets, blanks included; "" before any header
    std::string Key;      // trimmed, never empty
    std::string Value;    // trimmed, never empty; may hold further "=" signs
};

// The key lines of text in order; blank, comment-only and malformed lines are left out.
std::vector<TIniLine> ParseIniLines(const std::string& text);
