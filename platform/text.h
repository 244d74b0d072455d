#pragma once
// The program's one text type is std::string holding UTF-8. These helpers cover what the
// rest of the program needs of it: case folding (ASCII, as names and keys are ASCII),
// trimming, UTF-16 code units where a format counts them, and the one narrowing helper for
// formats that store "one byte per character, the low 8 bits".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TCaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);

// Removes characters of code 32 or less from both ends.
std::string Trim(std::string_view text);
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);
// Breaks each line longer than columns at its last blank within them (the blank goes); a word
// longer than the line stays whole on a line of its own.
std::string WrapAtBlanks(std::string_view text, std::size_t columns);

// UTF-8 <-> code points and UTF-16 code units. Malformed UTF-8 bytes decode as U+FFFD.
std::u32string Utf8ToCodePoints(std::string_view text);
std::string CodePointsToUtf8(std::u32string_view points);
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view units);
void AppendUtf8(std::string& out, char32_t point);

// Each character's low 8 bits, one byte per character; and its inverse (Latin-1 decoding).
std::string NarrowToBytes(std::string_view text);
std::string BytesToText(std::string_view bytes);

// Decodes a whole file's bytes by byte-order mark: UTF-16 LE/BE, UTF-8, else Latin-1.
std::string DecodeTextBytes(std::string_view bytes);

// Number forms of the program: floats "%#.9g", doubles "%#.17lg".
std::string FloatToText(float value);
std::string DoubleToText(double value);
// Integer text: optional sign, "$" hexadecimal, "%" binary; reading stops at the first
// character that does not belong. Bad or empty text gives 0.
int64_t TextToLong(std::string_view text);
int32_t TextToInt(std::string_view text);
double TextToDouble(std::string_view text);
