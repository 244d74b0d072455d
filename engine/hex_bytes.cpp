/*
 * Converts integers to and from bytes and hex text one byte at a time, so the processor's byte
 * order and alignment rules do not matter. Buffers must hold 4 bytes past the offset for a peek
 * and 8 for a poke, as nothing checks this.
 */
#include "engine/hex_bytes.h"

#include "platform/text.h"

#include <bit>

int32_t LEPeekInt(const void* buffer, std::size_t offset)
{
    const auto* p = static_cast<const uint8_t*>(buffer) + offset;
    uint32_t value = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
    return static_cast<int32_t>(value);
}

void LEPokeLong(void* buffer, std::size_t offset, int64_t value)
{
    auto* p = static_cast<uint8_t*>(buffer) + offset;
    auto bits = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

int32_t Rol(int32_t value, int n)
{
    // The remainder keeps its sign, and rotl turns the other way for a negative count: Rol(1, -1)
    // sets only the top bit.
    return static_cast<int32_t>(std::rotl(static_cast<uint32_t>(value), n % 32));
}

int32_t Ror(int32_t value, int n)
{
    return static_cast<int32_t>(std::rotr(static_cast<uint32_t>(value), n % 32));
}

std::string LEHex(int32_t value)
{
    static const char kDigits[] = "0123456789ABCDEF";
    auto bits = static_cast<uint32_t>(value);
    std::string out;
    // Lowest byte first, so 0x12345678 gives "78563412".
    for (int i = 0; i < 4; ++i) {
        uint32_t byte = (bits >> (8 * i)) & 0xff;
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out;
}

int32_t HexToInt(std::string_view text)
{
    std::string trimmed = Trim(text);
    uint32_t value = 0;
    for (char c : trimmed) {
        uint32_t digit;
        if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
        else break;
        // Beyond eight digits the earliest fall out: "123456789" gives 0x23456789.
        value = value * 16 + digit;
    }
    return static_cast<int32_t>(value);
}

std::vector<int32_t> HashStringToIntArray(std::string_view text)
{
    std::vector<int32_t> out;
    // A pair without hex digits still yields an entry: "zz10" gives 0, 16.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) out.push_back(HexToInt(text.substr(i, 2)));
    return out;
}
