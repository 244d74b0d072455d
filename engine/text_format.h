#pragma once
// Text formatting shared by every subsystem: tag stripping, number and byte-size forms,
// decimal cutting, the 31-based string hash and the splitter of the text formats.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The text without every "[...]" tag; an unclosed "[" drops the rest of the text.
std::string StripBBCode(std::string_view text);

// Decimal with "," between groups of three digits: 1234567 gives "1,234,567".
std::string FormatNumber(int64_t n);

// A byte count with one decimal and a unit: 1536 gives "1.5KB", 1024 gives "1024.0B".
std::string FormatBytes(int64_t n);

// The multiple of step nearest to value, halves away from zero.
double Round(double value, double step);

// The float's text form (FloatToText) cut, without rounding, after the given number of
// digits behind the point; 0 decimals keeps the point. An exponent part is kept.
std::string FloatToString(float value, int decimals);

// h = h * 31 + code unit over the text's UTF-16 code units, in wrapping 32-bit arithmetic.
// Network message identifiers derive from it, so it must stay bit exact.
int32_t StringToHashCode(std::string_view text);

// The parts between occurrences of separator, each trimmed of characters of code 32 or
// less. With skipEmpty, parts empty after trimming are left out; a last part after the
// final separator is kept only when it is not empty, so "" gives no parts at all.
std::vector<std::string> SplitString(std::string_view text, char separator, bool skipEmpty);
