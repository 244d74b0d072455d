/*
 * Turns script text into numbers without depending on the process locale. Integers are read by
 * hand-handled sign and base prefix, then either clamped or taken as a 32-bit pattern;
 * floating-point text is read as a double and narrowed to float precision.
 */
#include "script/number_conversion.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The range from tab to carriage return also covers newline, vertical tab and form feed.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view SkipSpace(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    return text.substr(i);
}

int32_t Saturate(bool negative, uint64_t magnitude)
{
    constexpr uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    // Magnitude 2147483648 takes the minimum directly, since it does not fit a positive int32_t to
    // be negated.
    if (negative) return magnitude > limit ? std::numeric_limits<int32_t>::min() : -static_cast<int32_t>(magnitude);
    return magnitude > limit ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(magnitude);
}

}  // namespace

int32_t ScriptTextToInt(std::string_view text)
{
    text = SkipSpace(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // The prefix comes after the sign, so "-$10" is -16 and "%101" is 5.
    if (!text.empty() && (text[0] == '$' || text[0] == '%')) {
        base = text[0] == '$' ? 16 : 2;
        text.remove_prefix(1);
    }
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    const bool tooLong = error == std::errc::result_out_of_range;
    // No digits gives 0, as for empty text or a second sign. Trailing text is ignored: "12abc" is
    // 12.
    if (error != std::errc() && !tooLong) return 0;
    if (base == 10 || tooLong || magnitude > 0xFFFFFFFFu) {
        // from_chars leaves magnitude untouched on overflow, so it is raised here to make Saturate
        // clamp.
        if (tooLong) magnitude = std::numeric_limits<uint64_t>::max();
        return Saturate(negative, magnitude);
    }
    // Hex and binary fill all 32 bits: "$FFFFFFFF" is -1, while decimal "4294967295" clamps to
    // 2147483647.
    const uint32_t pattern = negative ? 0u - static_cast<uint32_t>(magnitude) : static_cast<uint32_t>(magnitude);
    return static_cast<int32_t>(pattern);
}

double ScriptTextToFloat(const std::string& text)
{
    // The C locale's reading whatever locale the process runs in: the point is always ".".
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const double value = strtod_l(text.c_str(), nullptr, cLocale);
    // Narrowing a double beyond the float range is undefined, so those become infinities.
    if (std::fabs(value) > std::numeric_limits<float>::max() && std::isfinite(value))
        return std::copysign(std::numeric_limits<double>::infinity(), value);
    // Rounds to float precision; text without a number gives 0.
    return static_cast<double>(static_cast<float>(value));
}
