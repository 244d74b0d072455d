#include "script/shared_text.h"

namespace {

// Buffers of short texts let go of, kept for the thread's next texts. A kept buffer's bytes
// fit inside its string, so keeping it holds no more than the buffer itself. Plain data, so
// a thread reaches it without a guard; the buffers go when the thread ends.
struct TKeptBuffers {
    static constexpr int Capacity = 64;
    TSharedText::TBuffer* Buffers[Capacity];
    int Count;
    bool Closed;  // the thread is ending: buffers are deleted, not kept
};
thread_local TKeptBuffers kept;

struct TKeptBuffersRelease {
    ~TKeptBuffersRelease()
    {
        while (kept.Count > 0) delete kept.Buffers[--kept.Count];
        kept.Closed = true;
    }
};

// What fits inside a string without storage of its own.
bool IsShort(const std::string& bytes) { return bytes.capacity() <= std::string().capacity(); }

TSharedText::TBuffer* TakeKeptBuffer()
{
    if (kept.Count == 0) return nullptr;
    TSharedText::TBuffer* buffer = kept.Buffers[--kept.Count];
    buffer->Holders = 1;
    return buffer;
}

}  // namespace

TSharedText::TBuffer* TSharedText::NewBuffer(std::string_view text)
{
    TBuffer* buffer = TakeKeptBuffer();
    if (!buffer) return new TBuffer{1, std::string(text)};
    buffer->Bytes.assign(text);
    return buffer;
}

TSharedText::TBuffer* TSharedText::NewBuffer(std::string&& text)
{
    TBuffer* buffer = TakeKeptBuffer();
    if (!buffer) return new TBuffer{1, std::move(text)};
    buffer->Bytes = std::move(text);
    return buffer;
}

void TSharedText::DeleteBuffer(TBuffer* buffer)
{
    if (kept.Closed || kept.Count == TKeptBuffers::Capacity || !IsShort(buffer->Bytes)) {
        delete buffer;
        return;
    }
    if (kept.Count == 0) {
        // The first kept buffer: the thread's end will delete what is kept then.
        static thread_local TKeptBuffersRelease release;
        (void)release;
    }
    kept.Buffers[kept.Count++] = buffer;
}

TSharedText& TSharedText::operator+=(std::string_view tail)
{
    if (tail.empty()) return *this;
    if (buffer_ && (size_ == buffer_->Bytes.size() || SoleHolder())) {
        // No other holder sees past size_, so what lies beyond it may be replaced.
        if (size_ != buffer_->Bytes.size()) {
            const std::string kept(tail);
            buffer_->Bytes.resize(size_);
            buffer_->Bytes.append(kept);
        } else {
            buffer_->Bytes.append(tail.data(), tail.size());
        }
    } else {
        TBuffer* fresh = NewBuffer(View());
        fresh->Bytes.append(tail);
        Release(buffer_);
        buffer_ = fresh;
    }
    size_ += tail.size();
    return *this;
}
