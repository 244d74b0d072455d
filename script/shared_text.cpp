#include "script/shared_text.h"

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
