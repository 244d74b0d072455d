#pragma once
// Little-endian peeks and pokes into raw buffers, 32-bit rotations, and the hex text forms
// the hashes and the data formats use.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

int32_t LEPeekInt(const void* buffer, std::size_t offset);
void LEPokeLong(void* buffer, std::size_t offset, int64_t value);

// Rotate a 32-bit value by n mod 32 bits (n may be negative or 32 and above).
int32_t Rol(int32_t value, int n);
int32_t Ror(int32_t value, int n);

// The 4 bytes of value in little-endian order, 2 upper-case hex digits each: 1 gives "01000000".
std::string LEHex(int32_t value);
// Hex digits of either case after leading blanks, up to the first other character, in
// wrapping 32-bit arithmetic; no digits give 0. No "0x" or "$" prefix is recognised.
int32_t HexToInt(std::string_view text);
// One integer per pair of characters, each pair read by HexToInt ("0aff" gives 10, 255);
// a trailing single character is ignored.
std::vector<int32_t> HashStringToIntArray(std::string_view text);
