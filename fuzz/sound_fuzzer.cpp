// Sound files as a client loads them (WAV, Ogg Vorbis, tracker modules), then played: the
// decoder runs as the mixer runs it, for a while, back to the start, and on again.
#include "engine/sound/sound.h"
#include "engine/sound/sound_settings.h"
#include "fuzz_support.h"

#include <algorithm>
#include <vector>

namespace {

// Tracker modules have no common signature and are known by their extension.
constexpr const char* kNames[] = {"fuzz.wav", "fuzz.ogg", "fuzz.it", "fuzz.xm", "fuzz.s3m", "fuzz.mod"};
// The mixer reads in blocks like these; a few seconds is enough to reach every decoder path.
constexpr int64_t kBlockFrames = 1024;
constexpr int kBlocks = 64;

void Play(TAudioSound& sound)
{
    auto source = sound.OpenSource();
    if (!source) return;
    std::vector<float> block(static_cast<std::size_t>(kBlockFrames * std::max(source->Channels(), 1)));
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < kBlocks && source->Read(block.data(), kBlockFrames) > 0; ++i) {
        }
        if (!source->Rewind()) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // The first byte picks the file name the bytes are served under, so the loader takes
    // the format it would take for a file of that name.
    if (size < 1) return 0;
    RegisterGameClassesForFuzzing();
    SoundSettings().GameEngineExists = true;
    SoundSettings().IsServer = 0;
    const std::string url = ServeBytes(kNames[data[0] % std::size(kNames)], data + 1, size - 1);

    SoundCache().clear();
    if (auto sound = TSound::Load(url, 0); sound && sound->_sound) Play(*sound->_sound);
    SoundCache().clear();
    return 0;
}
