/*
 * Parses tags from code points and escapes brackets; tag positions count code points, while names
 * and parameters are UTF-8.
 */
#include "engine/graphics/text_tags.h"

#include "engine/text_format.h"
#include "platform/text.h"

bool ParseTextTag(const std::u32string& text, std::size_t open, TTextTag& tag)
{
    std::size_t close = text.find(U']', open);
    if (close == std::u32string::npos) return false;
    std::string body = CodePointsToUtf8(text.substr(open + 1, close - open - 1));
    std::size_t equals = body.find('=');
    // Only the first equals sign splits: "[a=b=c]" gives "a" and "b=c". Without one, npos takes
    // the whole body as the name.
    tag.Name = body.substr(0, equals);
    tag.Params.clear();
    if (equals != std::string::npos) tag.Params = SplitString(body.substr(equals + 1), ',', true);
    tag.End = close;
    return true;
}

std::string EscapeBBCode(const std::string& text)
{
    std::string out;
    for (char32_t c : Utf8ToCodePoints(text)) {
        if (c == U'[') c = kEscapedOpenBracket;
        else if (c == U']') c = kEscapedCloseBracket;
        AppendUtf8(out, c);
    }
    return out;
}
