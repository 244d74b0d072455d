#pragma once
// Tracker modules (".it", ".xm", ".s3m", ".mod") rendered by libopenmpt as they play.
#include "platform/sound/pcm_source.h"

// Modules are rendered at this rate, the mixer's own, so they need no resampling.
inline constexpr int MODULE_RENDER_RATE = 44100;

std::unique_ptr<TPcmSource> OpenModuleSource(const std::vector<uint8_t>& bytes, std::string& error);
