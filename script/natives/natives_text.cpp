// Text natives for scripts. Positions count characters from 1 and counts are numbers of
// characters (code points, so a character beyond ASCII is never split).
//
// Out-of-range positions and counts: every native takes the run of characters it is asked
// for and cuts it to the text. A position before the first character or past the last, and a
// count that is zero, negative or reaches past the end, give only the characters that are
// inside the text (possibly none); nothing outside the text is ever read. So Left and Right
// with a count of 0 or less give an empty text, Mid from position 0 with length 2 gives the
// first character, Mid from a position past the end gives an empty text, Lset and Rset to 0
// or fewer characters give an empty text, and Instr from a start below 1 searches from the
// first character and from a start past the end (plus one) finds nothing. Mid's negative
// length is its own rule: the rest of the text from the position.
#include "platform/text.h"
#include "script/natives/native_arguments.h"
#include "script/natives/native_library.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Eight bytes at a time, the last eight overlapping what came before: every text native asks
// it of every text it is given.
bool IsAscii(std::string_view text)
{
    uint64_t bytes = 0;
    const auto word = [&](size_t at) {
        uint64_t eight;
        std::memcpy(&eight, text.data() + at, sizeof eight);
        return eight;
    };
    if (text.size() >= sizeof bytes) {
        for (size_t at = 0; text.size() - at > sizeof bytes; at += sizeof bytes) bytes |= word(at);
        bytes |= word(text.size() - sizeof bytes);
    } else {
        for (const char c : text) bytes |= static_cast<unsigned char>(c);
    }
    return (bytes & 0x8080808080808080u) == 0;
}

// Runs the edit on the text as characters: on its bytes when it is plain ASCII, otherwise on
// its code points. The edit may get a view of the characters.
template <class Edit>
std::string EditCharacters(std::string_view text, Edit edit)
{
    if (IsAscii(text)) return std::string(edit(text));
    return CodePointsToUtf8(edit(Utf8ToCodePoints(text)));
}

// Characters of the kind given, to change.
template <class Characters>
std::basic_string<typename Characters::value_type> Owned(const Characters& text)
{
    return std::basic_string<typename Characters::value_type>(text);
}

// The characters from first (0-based) up to, not including, end, cut to the text.
template <class Characters>
Characters Cut(const Characters& text, int64_t first, int64_t end)
{
    const auto size = static_cast<int64_t>(text.size());
    first = std::clamp<int64_t>(first, 0, size);
    end = std::clamp<int64_t>(end, first, size);
    return text.substr(static_cast<size_t>(first), static_cast<size_t>(end - first));
}

// The position (1-based) of the first occurrence of part at or after start, 0 when absent.
template <class Characters>
int64_t FirstOccurrence(const Characters& text, const Characters& part, int64_t start)
{
    start = std::max<int64_t>(start, 1);
    if (start > static_cast<int64_t>(text.size()) + 1) return 0;
    const auto found = text.find(part, static_cast<size_t>(start - 1));
    return found == Characters::npos ? 0 : static_cast<int64_t>(found) + 1;
}

void sf_Instr(TScriptThread& thread)
{
    thread.CheckParameterCount(3);
    std::string spareText;
    std::string sparePart;
    const std::string_view text = thread.GetParameterText(0, spareText);
    const std::string_view part = thread.GetParameterText(1, sparePart);
    const int32_t start = thread.GetParameterInteger(2);
    const int64_t position = IsAscii(text) && IsAscii(part)
                                 ? FirstOccurrence(text, part, start)
                                 : FirstOccurrence(Utf8ToCodePoints(text), Utf8ToCodePoints(part), start);
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, position);
    thread.SetReturnValueString(std::string_view(digits, static_cast<size_t>(written.ptr - digits)));
}

void sf_Lset(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const int64_t count = std::max(thread.GetParameterInteger(1), 0);
    thread.SetReturnValueString(EditCharacters(thread.GetParameterString(0), [&](const auto& characters) {
        auto text = Owned(characters);
        text.resize(static_cast<size_t>(count), ' ');
        return text;
    }));
}

void sf_Rset(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const int64_t count = std::max(thread.GetParameterInteger(1), 0);
    thread.SetReturnValueString(EditCharacters(thread.GetParameterString(0), [&](const auto& characters) {
        auto text = Owned(characters);
        const auto size = static_cast<int64_t>(text.size());
        if (size >= count) return Cut(text, size - count, size);
        text.insert(text.begin(), static_cast<size_t>(count - size), ' ');
        return text;
    }));
}

void sf_Left(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const int64_t count = thread.GetParameterInteger(1);
    std::string spare;
    thread.SetReturnValueString(EditCharacters(thread.GetParameterText(0, spare), [&](const auto& text) {
        return Cut(text, 0, count);
    }));
}

void sf_Right(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const int64_t count = thread.GetParameterInteger(1);
    std::string spare;
    thread.SetReturnValueString(EditCharacters(thread.GetParameterText(0, spare), [&](const auto& text) {
        const auto size = static_cast<int64_t>(text.size());
        return count <= 0 ? Cut(text, size, size) : Cut(text, size - count, size);
    }));
}

void sf_Mid(TScriptThread& thread)
{
    thread.CheckParameterCount(3);
    const int64_t first = static_cast<int64_t>(thread.GetParameterInteger(1)) - 1;
    const int64_t length = thread.GetParameterInteger(2);
    std::string spare;
    thread.SetReturnValueString(EditCharacters(thread.GetParameterText(0, spare), [&](const auto& text) {
        const auto size = static_cast<int64_t>(text.size());
        return length < 0 ? Cut(text, first, size) : Cut(text, first, first + length);
    }));
}

void sf_Replace(TScriptThread& thread)
{
    thread.CheckParameterCount(3);
    thread.SetReturnValueString(
        ReplaceAll(thread.GetParameterString(0), thread.GetParameterString(1), thread.GetParameterString(2)));
}

void sf_Trim(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueString(Trim(thread.GetParameterString(0)));
}

void sf_Lower(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueString(ToLower(thread.GetParameterString(0)));
}

void sf_Upper(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueString(ToUpper(thread.GetParameterString(0)));
}

}  // namespace

void RegisterTextNatives()
{
    RegisterNatives({
        {"Instr", sf_Instr},
        {"Lset", sf_Lset},
        {"Rset", sf_Rset},
        {"Left", sf_Left},
        {"Right", sf_Right},
        {"Mid", sf_Mid},
        {"Replace", sf_Replace},
        {"Trim", sf_Trim},
        {"Lower", sf_Lower},
        {"Upper", sf_Upper},
    });
}
