#pragma once
// Number conversions of script values. Every input has a defined result: a float that is
// not a number gives 0, values beyond the int range saturate.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// Truncates toward zero.
inline int32_t FloatToScriptInt(double value)
{
    if (value != value) return 0;  // not a number
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
// Leading white space, an optional sign, then "$" hexadecimal, "%" binary or decimal digits;
// reading stops at the first character that does not fit. "$" and "%" digits are a 32-bit
// pattern ("$FFFFFFFF" is -1, as colours are written); longer values saturate.
int32_t ScriptTextToInt(std::string_view text);
// Leading white space, then the longest number the C library's strtod reads (sign, digits,
// point, exponent), rounded to 32-bit float precision; 0.0 when there is none.
double ScriptTextToFloat(const std::string& text);
