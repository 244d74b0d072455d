// Fitting text to a width: cutting it short with a suffix, and wrapping it into lines; and
// fitting it into a box, wrapped and cut to the lines its height holds.
#include "engine/graphics/bitmap_font.h"
#include "platform/text.h"

#include <algorithm>

namespace {

constexpr const char* TEXT_CUT_SUFFIX = "...";

std::u32string Head(const std::u32string& text, std::ptrdiff_t count)
{
    return text.substr(0, static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, count)));
}

}  // namespace

std::string LimitText(const std::string& text, int width, TBitmapFont& font, const std::string& suffix)
{
    if (font.TextWidth(text, 1) < width) return text;
    const std::u32string tail = Utf8ToCodePoints(suffix);
    std::u32string chars = Utf8ToCodePoints(text);
    chars = Head(chars, static_cast<std::ptrdiff_t>(chars.size()) - 3) + tail;
    for (;;) {
        std::string candidate = CodePointsToUtf8(chars);
        if (font.TextWidth(candidate, 1) < width) return candidate;
        if (chars.size() <= 4) return "";
        chars = Head(chars, static_cast<std::ptrdiff_t>(chars.size()) - 4) + tail;
    }
}

std::string WordWrap(const std::string& text, int width, TBitmapFont& font)
{
    if (font.TextWidth(text, 1) < width) return text;
    const std::u32string source = Utf8ToCodePoints(text);
    std::u32string result;
    for (char32_t c : source) {
        result.push_back(c);
        if (font.TextWidth(CodePointsToUtf8(result), 1) < width) continue;
        // The line breaks at its last blank however far back it lies: only a word longer than
        // the line is cut. Positions are counted in the result, which grows by the line feeds
        // put in before.
        std::ptrdiff_t last = static_cast<std::ptrdiff_t>(result.size()) - 1;
        std::ptrdiff_t breakAt = -1;
        for (std::ptrdiff_t j = last - 1; j >= 0; --j) {
            if (result[j] == U'\n') break;
            if (result[j] == U' ') {
                breakAt = j;
                break;
            }
        }
        if (breakAt >= 0) result[breakAt] = U'\n';
        else result.insert(result.begin() + std::max<std::ptrdiff_t>(0, last - 1), U'\n');
    }
    while (!result.empty() && (result.back() == U'\n' || result.back() == U'\r')) result.pop_back();
    return CodePointsToUtf8(result);
}

std::string FitTextInBox(const std::string& text, int width, int height, TBitmapFont& font)
{
    const std::string wrapped = WordWrap(text, width, font);
    if (font.TextHeight(wrapped, 1) <= height) return wrapped;
    // The lines up to lastEnd fit the height; the last of them starts at lastStart.
    std::size_t lastStart = std::string::npos, lastEnd = 0;
    for (std::size_t start = 0;;) {
        const std::size_t end = wrapped.find('\n', start);
        if (font.TextHeight(wrapped.substr(0, end), 1) > height) break;
        lastStart = start, lastEnd = end;
        start = end + 1;
    }
    if (lastStart == std::string::npos) return "";
    const std::string last = wrapped.substr(lastStart, lastEnd - lastStart);
    return wrapped.substr(0, lastStart) + LimitText(last + TEXT_CUT_SUFFIX, width, font, TEXT_CUT_SUFFIX);
}
