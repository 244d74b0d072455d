#include "script/shared_text.h"

void TSharedText::Assign(std::string_view text)
{
    if (text.empty()) {
        Release(buffer_);
        buffer_ = nullptr;
        size_ = 0;
        return;
    }
    if (buffer_ && SoleHolder()) {
        buffer_->Bytes.assign(text.data(), text.size());
    } else {
        auto* fresh = new TBuffer;
        fresh->Bytes.assign(text);
        Release(buffer_);
        buffer_ = fresh;
    }
    size_ = text.size();
}

void TSharedText::Adopt(std::string&& text)
{
    if (text.empty()) {
        Assign({});
        return;
    }
    auto* fresh = new TBuffer;
    fresh->Bytes = std::move(text);
    Release(buffer_);
    buffer_ = fresh;
    size_ = buffer_->Bytes.size();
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
        auto* fresh = new TBuffer;
        fresh->Bytes.append(View());
        fresh->Bytes.append(tail);
        Release(buffer_);
        buffer_ = fresh;
    }
    size_ += tail.size();
    return *this;
}
