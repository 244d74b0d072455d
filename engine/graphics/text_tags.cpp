#include "engine/graphics/text_tags.h"

#include "platform/text.h"

bool ParseTextTag(const std::u32string& text, std::size_t open, TTextTag& tag)
{
    std::size_t close = text.find(U']', open);
    if (close == std::u32string::npos) return false;
    std::string body = CodePointsToUtf8(text.substr(open + 1, close - open - 1));
    std::size_t equals = body.find('=');
    tag.Name = body.substr(0, equals);
    tag.Params.clear();
    if (equals != std::string::npos) {
        std::string params = body.substr(equals + 1);
        std::size_t start = 0;
        while (start <= params.size()) {
            std::size_t comma = params.find(',', start);
            if (comma == std::string::npos) comma = params.size();
            std::string part = Trim(params.substr(start, comma - start));
            if (!part.empty()) tag.Params.push_back(part);
            start = comma + 1;
        }
    }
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
