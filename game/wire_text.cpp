/*
 * Puts a text on a stream as a length byte followed by its bytes, and reads it back in that order.
 */
#include "game/wire_text.h"

#include "platform/stream.h"
#include "platform/text.h"

#include <algorithm>

void WriteByteText(TStream& stream, const std::string& text)
{
    std::string bytes = NarrowToBytes(text);
    // Cut before the length is written, so that length and bytes agree: 300 bytes become 255,
    // where the cast alone would give 44.
    bytes.resize(std::min<std::size_t>(bytes.size(), 255));
    stream.WriteByte(static_cast<uint8_t>(bytes.size()));
    stream.WriteString(bytes);
}

std::string ReadByteText(TStream& stream)
{
    const uint8_t length = stream.ReadByte();
    return BytesToText(stream.ReadString(length));
}

uint8_t ByteCount(std::size_t count) { return static_cast<uint8_t>(std::min<std::size_t>(count, 255)); }
