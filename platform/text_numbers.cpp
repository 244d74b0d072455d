/*
 * Converts numbers to text and back independently of the user's locale, so the decimal separator
 * is always a point. Formatting switches the calling thread to a shared C locale for one call,
 * parsing of doubles passes that locale along, and integers are parsed by hand.
 */
#include "platform/text.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {
// Number text is always in the C locale, whatever the desktop's locale says.
locale_t CLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

template <class V>
std::string FormatInCLocale(const char* format, V value)
{
    // uselocale affects only the calling thread; the previous locale must be put back before
    // returning, or later formatting on this thread would change.
    locale_t previous = uselocale(CLocale());
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    uselocale(previous);
    return buffer;
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int DigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // Larger than any base used here, so it ends the number like a digit too big for the base.
    return 99;
}
}  // namespace

std::string FloatToText(float value) { return FormatInCLocale("%#.9g", static_cast<double>(value)); }
std::string DoubleToText(double value) { return FormatInCLocale("%#.17lg", value); }

int64_t TextToLong(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    // The sign comes before the base mark: "-$1F" gives -31, while "$-1F" stops at the "-" and
    // gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    unsigned base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16, ++i;
    } else if (i < text.size() && text[i] == '%') {
        base = 2, ++i;
    }
    // Unsigned arithmetic: overlong numbers wrap instead of overflowing.
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        int digit = DigitValue(text[i]);
        if (digit >= static_cast<int>(base)) break;
        value = value * base + static_cast<uint64_t>(digit);
    }
    // Negating while still unsigned is defined for every value, including the one for the lowest
    // int64_t.
    return static_cast<int64_t>(negative ? 0 - value : value);
}

// Keeps the low 32 bits, so "$FFFFFFFF" gives -1.
int32_t TextToInt(std::string_view text) { return static_cast<int32_t>(TextToLong(text)); }

double TextToDouble(std::string_view text)
{
    // strtod_l needs a terminating zero, which a string_view does not promise.
    std::string terminated(text);
    return strtod_l(terminated.c_str(), nullptr, CLocale());
}
