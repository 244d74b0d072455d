#pragma once
// Values of the number literals that the lexer passes on as written.
#include <cstdint>
#include <string>

// Decimal digits, or "0x" and hexadecimal digits giving a 32-bit pattern ("0xFFFFFFFF" is
// -1, as colours are written). Gives false and the reason when the text is no such number
// or does not fit in 32 bits.
bool ReadIntegerLiteral(const std::string& text, int32_t& value, std::string& error);
// The text as a 64-bit float, read by the C library.
double ReadFloatLiteral(const std::string& text);
