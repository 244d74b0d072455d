/*
 * Text helpers that work on the bytes of a string. Case folding touches only A to Z and a to z, so
 * the bytes of multi-byte UTF-8 characters pass through unchanged and lengths never change.
 * Comparisons fold both sides to lower case character by character, without building new strings.
 */
#include "platform/text.h"

#include <algorithm>

namespace {
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
// The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
// count as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

bool TCaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const
{
    // Folding to lower case also fixes where punctuation sorts: "_" (95) comes before every
    // letter, since "Z" is compared as "z" (122).
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

std::string ToLower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
    return out;
}

std::string ToUpper(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), UpperAscii);
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// substr stops at the end of the text, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool EndsWith(std::string_view text, std::string_view suffix)
{
    // The size test comes first because the subtraction would wrap around for a shorter text.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

std::string Trim(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string WrapAtBlanks(std::string_view text, std::size_t columns)
{
    std::string wrapped;
    // "<=" gives the empty line after a final newline its turn; start then becomes size + 1 and
    // ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        while (line.size() > columns) {
            // The search includes index columns itself, since a blank there leaves exactly columns
            // characters before it: "aaa bbb ccc" at 7 breaks at index 7 into "aaa bbb" and "ccc".
            std::size_t blank = line.rfind(' ', columns);
            // With no usable blank inside the width, the line breaks at the first one beyond it. A
            // blank at index 0 is passed over because it would yield an empty line.
            if (blank == std::string_view::npos || blank == 0) blank = line.find(' ', columns);
            if (blank == std::string_view::npos) break;
            wrapped.append(line.substr(0, blank)).push_back('\n');
            line.remove_prefix(blank + 1);
        }
        wrapped.append(line);
        if (end < text.size()) wrapped.push_back('\n');
        start = end + 1;
    }
    return wrapped;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    // An empty pattern matches at every position, so the loop below would never end.
    if (from.empty()) return text;
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Continues behind the inserted text, so replacing "a" with "aa" does not find its own
        // output again.
        pos += to.size();
    }
    return text;
}
