/*
 * Filters control characters out of peer text and moves text over the wire behind a length field.
 * WriteWireText and ReadWireText mirror each other, so both ends must use the same width.
 */
#include "net/peer_text.h"

#include "platform/text.h"

std::string PrintableText(const std::string& text, bool multiLine)
{
    std::string out;
    for (unsigned char c : text) {
        // Bytes from 128 up pass, which keeps multi-byte UTF-8 characters whole; the unsigned loop
        // variable stops them from comparing as negative.
        if ((c >= 32 && c != 127) || (multiLine && (c == '\n' || c == '\t'))) out += static_cast<char>(c);
    }
    // C1 control characters arrive as the two-byte forms of U+0080 to U+009F.
    std::string cleaned;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (static_cast<unsigned char>(out[i]) == 0xC2 && i + 1 < out.size() &&
            static_cast<unsigned char>(out[i + 1]) >= 0x80 && static_cast<unsigned char>(out[i + 1]) <= 0x9F) {
            // Skips the second byte of the pair as well: 0xC2 0x85 goes, while 0xC2 0xA9 stays.
            ++i;
            continue;
        }
        cleaned += out[i];
    }
    return cleaned;
}

void WriteWireText(TStream& stream, const std::string& text, TLengthWidth width)
{
    std::string bytes = NarrowToBytes(text);
    // Cut before the length is written, so that length and bytes agree: 300 characters behind a
    // byte length become 255.
    if (width == TLengthWidth::Byte && bytes.size() > 0xFF) bytes.resize(0xFF);
    if (width == TLengthWidth::Short && bytes.size() > 0xFFFF) bytes.resize(0xFFFF);
    switch (width) {
    case TLengthWidth::Byte: stream.WriteByte(static_cast<uint8_t>(bytes.size())); break;
    case TLengthWidth::Short: stream.WriteShort(static_cast<uint16_t>(bytes.size())); break;
    case TLengthWidth::Int: stream.WriteInt(static_cast<int32_t>(bytes.size())); break;
    }
    stream.WriteString(bytes);
}

std::string ReadWireText(TStream& stream, TLengthWidth width)
{
    int64_t length = 0;
    switch (width) {
    case TLengthWidth::Byte: length = stream.ReadByte(); break;
    case TLengthWidth::Short: length = stream.ReadShort(); break;
    case TLengthWidth::Int: length = stream.ReadInt(); break;
    }
    // A four-byte length can be negative or huge, so it is held against the bytes left before any
    // text is read.
    if (length < 0 || length > stream.Size() - stream.Pos()) throw TStreamReadException();
    return BytesToText(stream.ReadString(length));
}
