#pragma once
// Message digests as lower-case hexadecimal text. Text input counts the low 8 bits of each
// character (NarrowToBytes), so texts that differ only above 255 hash alike.
#include "platform/stream.h"

#include <cstdint>
#include <string>

std::string MD5(const std::string& text);
std::string SHA1(const std::string& text);
std::string SHA256(const std::string& text);

// MD5 of a file's or stream's bytes from its current position to its end, read blockSize
// bytes at a time (std::invalid_argument when blockSize is not positive). "" when the file
// cannot be opened for reading. Only the bytes really read are hashed and counted.
std::string FileMD5(const std::string& path, int blockSize);
std::string FileMD5(TStream& stream, int blockSize);
