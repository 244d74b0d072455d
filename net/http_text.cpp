/*
 * Works on code points, not UTF-8 bytes, so a multi-byte character counts as one in both
 * functions.
 */
#include "net/http_text.h"

#include "platform/text.h"

std::string EncodeCDCString(const std::string& text)
{
    std::string out;
    for (char32_t c : Utf8ToCodePoints(text)) {
        // The separator precedes each code but the first, so "AB" gives "65%2C66".
        if (!out.empty()) out += "%2C";
        out += std::to_string(static_cast<uint32_t>(c));
    }
    return out;
}

std::string XOrString(const std::string& text, const std::string& key)
{
    const std::u32string points = Utf8ToCodePoints(text);
    const std::u32string keys = Utf8ToCodePoints(key);
    if (keys.empty()) return text;
    std::u32string out(points.size(), 0);
    for (std::size_t i = 0; i < points.size(); ++i) out[i] = points[i] ^ keys[i % keys.size()];
    return CodePointsToUtf8(out);
}
