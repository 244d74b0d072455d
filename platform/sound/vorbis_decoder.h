#pragma once
// Ogg Vorbis through libvorbisfile, decoded while it plays from bytes held in memory.
#include "platform/sound/pcm_source.h"

std::unique_ptr<TPcmSource> OpenVorbisSource(std::shared_ptr<const std::vector<uint8_t>> bytes, std::string& error);
