/*
 * Reads the whole dump, adds the description in memory and writes everything back, choosing the
 * encoding from the combined text.
 */
#include "engine/crash/crash_description.h"

#include "platform/stream.h"
#include "platform/text.h"

#include <algorithm>

bool AppendCrashDescription(const std::string& dumpPath, const std::string& description)
{
    std::string text;
    if (!LoadText(dumpPath, text)) return false;
    text += description;

    const std::u32string points = Utf8ToCodePoints(text);
    // An é (233) still fits one byte, while a single € (8364) turns the whole file into UTF-16.
    if (std::all_of(points.begin(), points.end(), [](char32_t c) { return c < 256; })) {
        const std::string bytes = NarrowToBytes(text);
        return SaveBytes(dumpPath, bytes.data(), bytes.size());
    }
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : Utf8ToUtf16(text)) {
        // Low byte first: € is 0x20AC and is written as AC 20.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return SaveBytes(dumpPath, bytes.data(), bytes.size());
}
