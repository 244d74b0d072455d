/*
 * Renders tracker modules to stereo float frames through libopenmpt. OpenModuleSource parses the
 * bytes and passes the module to a TModuleSource, which owns it until destruction; Read renders on
 * demand and Rewind seeks to the start.
 */
#include "platform/sound/module_decoder.h"

#include <libopenmpt/libopenmpt.h>

#include <cmath>

namespace {

class TModuleSource : public TPcmSource {
public:
    explicit TModuleSource(openmpt_module* module) : module_(module)
    {
        sampleRate_ = MODULE_RENDER_RATE;
        channels_ = 2;
        const double seconds = openmpt_module_get_duration_seconds(module_);
        // A duration of 2.5 seconds becomes 110250 frames; an infinite or otherwise unusable one
        // becomes -1, the mark for an unknown length.
        length_ = std::isfinite(seconds) && seconds >= 0 ? static_cast<int64_t>(std::llround(seconds * MODULE_RENDER_RATE)) : -1;
    }
    ~TModuleSource() override { openmpt_module_destroy(module_); }

    int64_t LengthFrames() const override { return length_; }

    int64_t Read(float* out, int64_t frames) override
    {
        int64_t done = 0;
        while (done < frames) {
            // The library may return fewer frames than asked for, so the loop goes on until the
            // request is met or it returns 0 at the end. Each frame is two floats, hence the
            // offset done * 2.
            const std::size_t got = openmpt_module_read_interleaved_float_stereo(
                module_, MODULE_RENDER_RATE, static_cast<std::size_t>(frames - done), out + done * 2);
            if (got == 0) break;
            done += static_cast<int64_t>(got);
        }
        return done;
    }

    bool Rewind() override
    {
        openmpt_module_set_position_seconds(module_, 0.0);
        return true;
    }

private:
    openmpt_module* module_;
    int64_t length_;
};

}  // namespace

std::unique_ptr<TPcmSource> OpenModuleSource(const std::vector<uint8_t>& bytes, std::string& error)
{
    int code = 0;
    const char* message = nullptr;
    // libopenmpt does not need the bytes once the module is created, so the source keeps no
    // reference to them.
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                                                openmpt_error_func_ignore, nullptr, &code, &message, nullptr);
    if (!module) {
        error = message && *message ? std::string("tracker module not readable: ") + message : "tracker module not readable";
        // The library allocated the message, so it is freed only after error has copied its text.
        openmpt_free_string(message);
        return nullptr;
    }
    openmpt_free_string(message);
    return std::make_unique<TModuleSource>(module);
}
