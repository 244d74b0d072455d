#pragma once
// RIFF WAVE files: integer PCM of 8, 16, 24 or 32 bits and 32-bit float, mono or stereo.
#include "platform/sound/pcm_source.h"

#include <string>
#include <vector>

// Decodes the whole file into out. Every chunk size is checked against the bytes present;
// false, with the reason in error, for anything it cannot read.
bool DecodeWav(const std::vector<uint8_t>& bytes, TPcmData& out, std::string& error);
