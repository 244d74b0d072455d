/*
 * Turns the text of number literals into values; integers are checked to the last character, while
 * floats go straight to strtod.
 */
#include "script/compiler_literals.h"

#include <charconv>
#include <cstdlib>
#include <limits>

bool ReadIntegerLiteral(const std::string& text, int32_t& value, std::string& error)
{
    const bool hexadecimal = text.size() >= 2 && text[0] == '0' && text[1] == 'x';
    const char* first = text.data() + (hexadecimal ? 2 : 0);
    const char* last = text.data() + text.size();
    uint64_t number = 0;
    const auto [end, status] = std::from_chars(first, last, number, hexadecimal ? 16 : 10);
    // On overflow from_chars still moves end past the digits, so an overlong number is told apart
    // from a malformed one.
    if (first == last || end != last || (status != std::errc() && status != std::errc::result_out_of_range)) {
        error = std::string("Encountered malformed ") + (hexadecimal ? "hexadecimal" : "numeric") + " literal \"" +
                text + "\".";
        return false;
    }
    // Decimal 2147483648 is refused, even after a minus sign, but 0x80000000 passes and gives
    // -2147483648.
    const uint64_t limit = hexadecimal ? std::numeric_limits<uint32_t>::max() : std::numeric_limits<int32_t>::max();
    if (status == std::errc::result_out_of_range || number > limit) {
        error = "Integer literal \"" + text + "\" does not fit in 32 bits.";
        return false;
    }
    value = static_cast<int32_t>(static_cast<uint32_t>(number));
    return true;
}

double ReadFloatLiteral(const std::string& text) { return std::strtod(text.c_str(), nullptr); }
