#pragma once
// Texts that come from peers: made safe to log and show, and read and written on the game
// wire, one byte per character behind a length of one, two or four bytes. A length that
// runs past the bytes that are there is refused before anything is read.
#include "platform/stream.h"

#include <string>

// Text from a peer made safe for the log: control characters removed (multiLine keeps
// line feeds and tabs).
std::string PrintableText(const std::string& text, bool multiLine = false);

enum class TLengthWidth { Byte = 1, Short = 2, Int = 4 };

// Writes the low byte of each character; a text longer than the length can count is cut.
void WriteWireText(TStream& stream, const std::string& text, TLengthWidth width);
// TStreamReadException when the length or the text runs past the end of the stream.
std::string ReadWireText(TStream& stream, TLengthWidth width);
