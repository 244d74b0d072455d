/*
 * Plays Ogg Vorbis from memory, with libvorbisfile pulling its bytes through callbacks instead of
 * from a file. Open must succeed before Read or Rewind is used, because it sets up the decoder and
 * the rate and channel count that callers see; OpenVorbisSource returns null otherwise. From then
 * on the memory cursor and the decoder state advance together, and Rewind moves both through the
 * seek callback.
 */
#include "platform/sound/vorbis_decoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// libvorbisfile reads through these callbacks from the shared bytes.
struct TMemoryCursor {
    std::shared_ptr<const std::vector<uint8_t>> Bytes;
    std::size_t Pos = 0;
};

// Hands over whole items, as fread does. Dividing left by size avoids multiplying size by count,
// which could overflow: with 10 bytes left, 4-byte items and a count of 5, it copies 2 items and
// moves Pos by 8.
size_t ReadCallback(void* out, size_t size, size_t count, void* user)
{
    auto* cursor = static_cast<TMemoryCursor*>(user);
    if (size == 0) return 0;
    const std::size_t left = cursor->Bytes->size() - cursor->Pos;
    const std::size_t items = std::min(count, left / size);
    std::memcpy(out, cursor->Bytes->data() + cursor->Pos, items * size);
    cursor->Pos += items * size;
    return items;
}

int SeekCallback(void* user, ogg_int64_t offset, int whence)
{
    auto* cursor = static_cast<TMemoryCursor*>(user);
    const auto size = static_cast<ogg_int64_t>(cursor->Bytes->size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(cursor->Pos);
    else if (whence == SEEK_END) base = size;
    const ogg_int64_t target = base + offset;
    // The target may equal size, which is the end and makes the next read return 0; a refused seek
    // leaves Pos where it was.
    if (target < 0 || target > size) return -1;
    cursor->Pos = static_cast<std::size_t>(target);
    return 0;
}

long TellCallback(void* user) { return static_cast<long>(static_cast<TMemoryCursor*>(user)->Pos); }

class TVorbisSource : public TPcmSource {
public:
    bool Open(std::shared_ptr<const std::vector<uint8_t>> bytes, std::string& error)
    {
        cursor_.Bytes = std::move(bytes);
        const ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
        // The library keeps the address of cursor_, so this object must stay where it is after
        // Open.
        if (ov_open_callbacks(&cursor_, &file_, nullptr, 0, callbacks) != 0) {
            error = "not an Ogg Vorbis stream";
            return false;
        }
        // Set before the channel check, so that the destructor also clears a stream that opened
        // but is refused below.
        open_ = true;
        const vorbis_info* info = ov_info(&file_, -1);
        if (!info || info->channels < 1 || info->channels > 2) {
            error = "Ogg Vorbis with more than 2 channels is not supported";
            return false;
        }
        sampleRate_ = static_cast<int>(info->rate);
        channels_ = info->channels;
        const ogg_int64_t total = ov_pcm_total(&file_, -1);
        length_ = total >= 0 ? total : -1;
        return true;
    }

    ~TVorbisSource() override
    {
        if (open_) ov_clear(&file_);
    }

    int64_t LengthFrames() const override { return length_; }

    int64_t Read(float* out, int64_t frames) override
    {
        int64_t done = 0;
        while (done < frames) {
            float** planes = nullptr;
            int section = 0;
            const long got = ov_read_float(&file_, &planes, static_cast<int>(std::min<int64_t>(frames - done, 4096)), &section);
            if (got == OV_HOLE) continue;  // a gap in the data: skip it and go on
            if (got <= 0) break;
            // A chained stream may change its layout; keep the first one's channel count.
            const vorbis_info* info = ov_info(&file_, section);
            const int planeCount = info ? info->channels : channels_;
            // A mono link in a two-channel source gives plane 0 to both outputs, as min(1, 0) is
            // 0.
            for (long i = 0; i < got; ++i)
                for (int c = 0; c < channels_; ++c) out[(done + i) * channels_ + c] = planes[std::min(c, planeCount - 1)][i];
            done += got;
        }
        return done;
    }

    bool Rewind() override { return ov_pcm_seek(&file_, 0) == 0; }

private:
    TMemoryCursor cursor_;
    OggVorbis_File file_{};
    bool open_ = false;
    int64_t length_ = -1;
};

}  // namespace

std::unique_ptr<TPcmSource> OpenVorbisSource(std::shared_ptr<const std::vector<uint8_t>> bytes, std::string& error)
{
    auto source = std::make_unique<TVorbisSource>();
    if (!source->Open(std::move(bytes), error)) return nullptr;
    return source;
}
