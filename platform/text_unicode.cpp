/*
 * Converts between UTF-8, code points, UTF-16 and single bytes. All reading of UTF-8 goes through
 * DecodeUtf8 and all encoding through AppendUtf8, and both put U+FFFD in place of what is not a
 * valid code point, so bad input never stops a conversion. DecodeTextBytes picks the decoder for a
 * whole file from its first bytes.
 */
#include "platform/text.h"

#include <algorithm>

namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t point) { return point >= 0xD800 && point <= 0xDFFF; }

// Decodes one code point at text[i], advancing i; a malformed sequence yields U+FFFD
// and skips only its first byte, so the bytes after it are read afresh.
char32_t DecodeUtf8(std::string_view text, std::size_t& i)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    // The caller must make sure that i lies inside the text. Every path below advances i by at
    // least one, which is what ends the callers' loops.
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length;
    char32_t point;
    // The lowest code point that really needs this many bytes; anything below it is an overlong
    // form.
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, point = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, point = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, point = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // Tested before the continuation bytes are read, so a sequence cut off by the end of the text
    // is never read past it.
    if (i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        point = (point << 6) | (next & 0x3F);
    }
    // Well-formed bits can still be invalid: C0 80 decodes to 0, below the minimum of 0x80 for two
    // bytes.
    if (point < minimum || point > 0x10FFFF || IsSurrogate(point)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return point;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // The bound needs a whole pair, so an odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto first = static_cast<unsigned char>(bytes[i]);
        auto second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
    }
    return Utf16ToUtf8(units);
}
}  // namespace

void AppendUtf8(std::string& out, char32_t point)
{
    // Done before the length is chosen, so the output is valid UTF-8 for any input value.
    if (point > 0x10FFFF || IsSurrogate(point)) point = kReplacement;
    if (point < 0x80) {
        out.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (point >> 6)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
}

std::u32string Utf8ToCodePoints(std::string_view text)
{
    std::u32string points;
    // Each code point uses up at least one byte, so the byte count is an upper bound and the
    // string never has to grow.
    points.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) points.push_back(DecodeUtf8(text, i));
    return points;
}

std::string CodePointsToUtf8(std::u32string_view points)
{
    std::string out;
    out.reserve(points.size());
    for (char32_t point : points) AppendUtf8(out, point);
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string units;
    units.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t point = DecodeUtf8(text, i);
        if (point >= 0x10000) {
            // The 20 bits left are split ten and ten: U+1F600 leaves 0xF600, giving D83D (0x3D on
            // top) and DE00 (0x200 below).
            point -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (point >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(point));
        }
    }
    return units;
}

std::string Utf16ToUtf8(std::u16string_view units)
{
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t unit = units[i];
        // A high surrogate counts only with a low one right behind it; both are then used up,
        // hence the extra step of i.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, unit);  // a lone surrogate becomes U+FFFD there
        }
    }
    return out;
}

std::string NarrowToBytes(std::string_view text)
{
    // ASCII, as most names and labels are, narrows to itself.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(text);
    std::string bytes;
    bytes.reserve(text.size());
    // Characters above U+00FF lose their upper bits: the euro sign U+20AC becomes AC. A malformed
    // byte becomes FD, the low byte of U+FFFD.
    for (std::size_t i = 0; i < text.size();) bytes.push_back(static_cast<char>(DecodeUtf8(text, i) & 0xFF));
    return bytes;
}

std::string BytesToText(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    // Without the unsigned cast, a signed char such as E9 would widen to a huge value and come out
    // as U+FFFD.
    for (char byte : bytes) AppendUtf8(out, static_cast<unsigned char>(byte));
    return out;
}

std::string DecodeTextBytes(std::string_view bytes)
{
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") return DecodeUtf16(bytes.substr(2), false);
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") return DecodeUtf16(bytes.substr(2), true);
    // The trip through code points replaces malformed sequences, so the result is valid UTF-8 even
    // if the file is not.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return CodePointsToUtf8(Utf8ToCodePoints(bytes.substr(3)));
    // UTF-8 without a mark also lands here, each byte becoming a character of its own: C3 A9 gives
    // two characters.
    return BytesToText(bytes);
}
