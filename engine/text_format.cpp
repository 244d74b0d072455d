/*
 * Converts numbers to display text, strips tags, hashes names and splits lists, with free
 * functions that keep no state between calls. FormatBytes rounds its decimal through Round, while
 * FloatToString cuts digits off, so the two can differ in the last digit for the same value.
 */
#include "engine/text_format.h"

#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string StripBBCode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool inTag = false;
    for (char c : text) {
        // Tags do not nest: the first "]" ends one however many "[" came before it. A stray "]" is
        // dropped as well, so "a]b" gives "ab".
        if (c == '[') inTag = true;
        else if (c == ']') inTag = false;
        else if (!inTag) out += c;
    }
    return out;
}

std::string FormatNumber(int64_t n)
{
    const std::string digits = std::to_string(n);
    // The sign is kept out of the digit count: -123456 has count 6, gets its comma at i = 3 and
    // becomes "-123,456".
    const std::size_t first = (n < 0) ? 1 : 0;
    std::string out = digits.substr(0, first);
    const std::size_t count = digits.size() - first;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0) out += ',';
        out += digits[first + i];
    }
    return out;
}

double Round(double value, double step)
{
    double q = value / step;
    // Half a step away from zero, then trunc back towards it: with step 1, 2.5 becomes 3 and -2.5
    // becomes -3. The step must not be 0, or the result is NaN.
    double sign = (q > 0) - (q < 0);
    return step * std::trunc(q + sign * 0.5);
}

std::string FormatBytes(int64_t n)
{
    const float kb = static_cast<float>(n) / 1024.0f;
    const float mb = kb / 1024.0f;
    const float gb = mb / 1024.0f;
    float value = static_cast<float>(n);
    const char* unit = "B";
    // The limits are strict, so exactly 1048576 bytes gives "1024.0KB", and a negative count
    // always stays in bytes.
    if (gb > 1) {
        value = static_cast<float>(Round(gb, 0.1));
        unit = "GB";
    } else if (mb > 1) {
        value = static_cast<float>(Round(mb, 0.1));
        unit = "MB";
    } else if (kb > 1) {
        value = static_cast<float>(Round(kb, 0.1));
        unit = "KB";
    }
    // One decimal by rounding: the value is already a multiple of 0.1, and cutting its float
    // text would turn 1.3 (1.29999995) into 1.2.
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text + std::string(unit);
}

std::string FloatToString(float value, int decimals)
{
    std::string text = FloatToText(value);
    const std::size_t exponent = text.find_first_of("eE");
    std::string mantissa = text.substr(0, exponent);
    const std::size_t point = mantissa.find('.');
    // Without a point, npos + 1 wraps to 0 and kept means nothing; the npos test below keeps it
    // from being used.
    const std::size_t kept = point + 1 + static_cast<std::size_t>(std::max(decimals, 0));
    if (point != std::string::npos && mantissa.size() > kept) mantissa.resize(kept);
    if (exponent != std::string::npos) mantissa += text.substr(exponent);
    return mantissa;
}

int32_t StringToHashCode(std::string_view text)
{
    uint32_t h = 0;
    // Unsigned arithmetic wraps by definition, where signed overflow would be undefined. "ab"
    // gives 97 * 31 + 98 = 3105.
    for (char16_t unit : Utf8ToUtf16(text)) h = h * 31 + unit;
    return static_cast<int32_t>(h);
}

std::vector<std::string> SplitString(std::string_view text, char separator, bool skipEmpty)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        std::string part = Trim(text.substr(start, at - start));
        if (!part.empty() || !skipEmpty) parts.push_back(std::move(part));
        start = at + 1;
    }
    // start is at most text.size(), even after a separator at the very end, so substr cannot throw
    // here.
    std::string last = Trim(text.substr(start));
    if (!last.empty()) parts.push_back(std::move(last));
    return parts;
}
