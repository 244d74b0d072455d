#pragma once
// Whole-bank transformations the data formats rely on: zlib compression behind a 4-byte
// size prefix, and the repeating-key byte scrambler.
//
// Compressed bank: bytes 0-3 hold the uncompressed size (unsigned 32-bit little-endian),
// followed by a zlib stream of the bytes. There is no magic number: the surrounding format
// says whether a block is compressed.
#include "platform/bank.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Compresses at a zlib level 0-9. Raises std::runtime_error if zlib fails or the bank is
// too large for the 32-bit size prefix.
std::shared_ptr<TBank> CompressBank(const TBank& bank, int level);

// Inflates a compressed bank. Returns null, never a partly filled bank, when the bank is
// shorter than its prefix, the declared size exceeds maxSize or what zlib could inflate its
// data to, the zlib data is corrupt, or it does not inflate to exactly the declared size.
std::shared_ptr<TBank> DecompressBank(const TBank& bank, std::size_t maxSize);

// XORs byte i with the low 8 bits of key character (i mod key length), the key narrowed
// by NarrowToBytes; applying it twice with the same key restores the bank.
// An empty bank gives an empty bank for any key; an empty key with a non-empty bank raises
// std::invalid_argument.
std::shared_ptr<TBank> EncryptBank(const TBank& bank, const std::string& key);
std::shared_ptr<TBank> DecryptBank(const TBank& bank, const std::string& key);

// A new 4-byte bank holding value little-endian.
std::shared_ptr<TBank> IntToBank(int32_t value);
