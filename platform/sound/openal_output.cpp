/*
 * Keeps an OpenAL source supplied with the system's mix from a thread of its own. OpenOpenALOutput
 * opens the default device and a context, and the constructor queues a full set of buffers, starts
 * playback and then the thread. Run refills played buffers until the destructor clears running_
 * and joins it; only then are the source, buffers, context and device released.
 */
#include "platform/sound/audio.h"
#include "platform/sound/audio_output.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

// Four buffers of 1024 frames hold about 93 ms at 44.1 kHz. More would guard better against gaps
// but delay every change of volume or pause further.
constexpr int BUFFER_COUNT = 4;
constexpr int BUFFER_FRAMES = 1024;  // about 23 ms each at 44.1 kHz

// One OpenAL source fed with the system's mix through a small queue of buffers.
class TOpenALOutput : public TAudioOutput {
public:
    TOpenALOutput(TAudioSystem& system, ALCdevice* device, ALCcontext* context)
        : system_(system), device_(device), context_(context)
    {
        alGenSources(1, &source_);
        alGenBuffers(BUFFER_COUNT, buffers_);
        for (ALuint buffer : buffers_) Fill(buffer);
        alSourceQueueBuffers(source_, BUFFER_COUNT, buffers_);
        alSourcePlay(source_);
        // The thread starts last because it uses the source and buffers set up above. From here on
        // only it calls Fill, so mix_ and pcm_ need no lock.
        thread_ = std::thread([this] { Run(); });
    }

    ~TOpenALOutput() override
    {
        running_ = false;
        thread_.join();
        alSourceStop(source_);
        // Buffers still attached to a source cannot be deleted, so the queue is detached first.
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
        alDeleteBuffers(BUFFER_COUNT, buffers_);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

private:
    void Fill(ALuint buffer)
    {
        system_.Mix(mix_, BUFFER_FRAMES);
        // This relies on Mix clamping to -1..1: the extremes become -32767 and 32767, which both
        // fit in 16 bits.
        for (int i = 0; i < BUFFER_FRAMES * 2; ++i) pcm_[i] = static_cast<int16_t>(std::lrint(mix_[i] * 32767.0f));
        alBufferData(buffer, AL_FORMAT_STEREO16, pcm_, sizeof pcm_, system_.OutputRate());
    }

    void Run()
    {
        while (running_) {
            ALint processed = 0;
            alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
            while (processed-- > 0) {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(source_, 1, &buffer);
                Fill(buffer);
                alSourceQueueBuffers(source_, 1, &buffer);
            }
            // After an underrun the source stops by itself; start it again.
            ALint state = 0;
            alGetSourcei(source_, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING) alSourcePlay(source_);
            // Five milliseconds is well under the 23 ms a buffer lasts, so a played buffer is
            // normally refilled while others are still queued.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    TAudioSystem& system_;
    ALCdevice* device_;
    ALCcontext* context_;
    ALuint source_ = 0;
    ALuint buffers_[BUFFER_COUNT] = {};
    float mix_[BUFFER_FRAMES * 2] = {};
    int16_t pcm_[BUFFER_FRAMES * 2] = {};
    std::atomic<bool> running_{true};
    std::thread thread_;
};

}  // namespace

std::unique_ptr<TAudioOutput> OpenOpenALOutput(TAudioSystem& system)
{
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    // The context is asked for the mixer's own rate; the zero ends the attribute list.
    const ALCint attributes[] = {ALC_FREQUENCY, system.OutputRate(), 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        // The context may exist and still fail to become current, and it has to be destroyed
        // before its device is closed.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<TOpenALOutput>(system, device, context);
}
