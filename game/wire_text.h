#pragma once
// Texts and counts that the game-state block, objectives, synchronised script variables and
// packet 22 carry in one byte: a text is a uint8 length and that many bytes, one per character.
// Writing cuts what does not fit to 255; reading takes only what the stream holds.
#include <cstdint>
#include <string>

class TStream;

void WriteByteText(TStream& stream, const std::string& text);
std::string ReadByteText(TStream& stream);
// A count cut to 255.
uint8_t ByteCount(std::size_t count);
