#pragma once
// The text payload of a runtime value. Copies share one buffer, so copying a long text (into
// a register, onto the stack) costs no more than copying a number. Each holder sees its own
// length of the buffer; appending to a holder that sees all of it extends the buffer in
// place, which the others, seeing only their shorter part, cannot tell. So a loop that keeps
// appending to one text takes time in proportion to its length, not to its square.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

class TSharedText {
public:
    TSharedText() = default;
    TSharedText(std::string_view text) : buffer_(text.empty() ? nullptr : NewBuffer(text)), size_(text.size()) {}
    TSharedText(const std::string& text) : TSharedText(std::string_view(text)) {}
    TSharedText(const char* text) : TSharedText(std::string_view(text)) {}
    // Takes the text's own storage as the buffer.
    TSharedText(std::string&& text)
        : buffer_(text.empty() ? nullptr : NewBuffer(std::move(text))), size_(buffer_ ? buffer_->Bytes.size() : 0)
    {
    }
    TSharedText(const TSharedText& other) noexcept : buffer_(other.buffer_), size_(other.size_) { Retain(buffer_); }
    TSharedText(TSharedText&& other) noexcept
        : buffer_(std::exchange(other.buffer_, nullptr)), size_(std::exchange(other.size_, 0))
    {
    }
    ~TSharedText() { Release(buffer_); }

    // Any text, or another holder of one, taken over whole.
    TSharedText& operator=(TSharedText other) noexcept
    {
        std::swap(buffer_, other.buffer_);
        std::swap(size_, other.size_);
        return *this;
    }

    std::string_view View() const
    {
        return buffer_ ? std::string_view(buffer_->Bytes.data(), size_) : std::string_view();
    }
    operator std::string_view() const { return View(); }
    operator std::string() const { return std::string(View()); }
    // An empty text holds no buffer.
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    int compare(std::string_view other) const { return View().compare(other); }

    TSharedText& operator+=(std::string_view tail);

    // The buffer that copies share. Script values live on the main thread only, so counting
    // needs no atomic operations, which would cost more than the rest of a copy.
    struct TBuffer {
        int32_t Holders = 1;
        std::string Bytes;
    };
    static void Retain(TBuffer* buffer)
    {
        if (buffer) ++buffer->Holders;
    }
    static void Release(TBuffer* buffer)
    {
        if (buffer && --buffer->Holders == 0) DeleteBuffer(buffer);
    }
    // A buffer of one holder with the text, and the end of a buffer no one holds. A thread
    // keeps a few buffers of short texts for its next texts: scripts make and drop short
    // texts by the thousand (a native's result, a piece of a text), each an allocation else.
    static TBuffer* NewBuffer(std::string_view text);
    static TBuffer* NewBuffer(std::string&& text);
    static void DeleteBuffer(TBuffer* buffer);
    // Another holder of the first size bytes of buffer (the machine's values keep their texts
    // as buffer and size).
    static TSharedText Share(TBuffer* buffer, size_t size)
    {
        TSharedText text;
        Retain(buffer);
        text.buffer_ = buffer;
        text.size_ = buffer ? size : 0;
        return text;
    }
    // Hands this holder's count to the caller; the text is empty afterwards.
    TBuffer* Detach()
    {
        TBuffer* buffer = buffer_;
        buffer_ = nullptr;
        size_ = 0;
        return buffer;
    }

    friend bool operator==(const TSharedText& left, const TSharedText& right) { return left.View() == right.View(); }
    friend bool operator==(const TSharedText& left, std::string_view right) { return left.View() == right; }
    friend bool operator==(const TSharedText& left, const std::string& right) { return left.View() == right; }
    friend bool operator==(const TSharedText& left, const char* right) { return left.View() == right; }
    friend std::ostream& operator<<(std::ostream& out, const TSharedText& text) { return out << text.View(); }

private:
    bool SoleHolder() const { return buffer_->Holders == 1; }

    TBuffer* buffer_ = nullptr;
    size_t size_ = 0;
};
