/*
 * Fetches a body of known length into a bank, a slice per call. StartDownload waits for the
 * headers and sizes the bank from the announced length; Update then steps the transfer, copies at
 * DataOffset and refreshes the figures until Completed is 1.
 */
#include "net/downloader.h"

#include "engine/log.h"
#include "net/pumping_wait.h"
#include "platform/clock.h"
#include "platform/text.h"

#include <algorithm>
#include <cstring>

TDownloader::TDownloader() : Data(std::make_shared<TBank>()), _speedTimer(MilliSecs())
{
    Limits.MaxBytes = DEFAULT_MAX_LENGTH;
}

std::string TDownloader::DataToString() const
{
    // Counts DataLength, not DataOffset: before completion the tail is not yet received. A
    // negative length reads as empty.
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(std::max(DataLength, 0)), Data->Size());
    return BytesToText(std::string(reinterpret_cast<const char*>(Data->Buf()), length));
}

int TDownloader::StartDownload(const std::string& url)
{
    THttpRequest request;
    request.Url = url;
    // The bank's size is an int: no cap may let a length past it through.
    Limits.MaxBytes = std::min<int64_t>(Limits.MaxBytes, INT32_MAX);
    transfer_ = THttpTransfer::Start(request, Limits);
    transfer_->HoldBodyAbove(UPDATE_CHUNK);
    WaitWithPumping([this] { return transfer_->HeadersDone() || !transfer_->Step(); }, Limits.TotalMs);
    // Reached on a time-out as well as a failed transfer, so the headers decide, not the wait.
    if (!transfer_->HeadersDone()) {
        transfer_.reset();
        return 0;
    }
    if (transfer_->AnnouncedLength() <= 0) {
        Log("Download of '" + url + "' refused: the reply announced no length.", 1);
        transfer_.reset();
        return 0;
    }
    DataLength = static_cast<int32_t>(transfer_->AnnouncedLength());
    Data = TBank::Create(static_cast<std::size_t>(DataLength));
    return 1;
}

int TDownloader::Update()
{
    if (Completed == 1) return 0;
    if (!transfer_) return 1;
    const bool running = transfer_->Step();
    // What arrived before a loss is kept: the connection is judged only once it is drained.
    const std::size_t wanted =
        std::min({transfer_->Buffered(), UPDATE_CHUNK, static_cast<std::size_t>(DataLength - DataOffset)});
    // With 3000000 bytes all buffered, three calls take 1048576, 1048576 and 902848; the last term
    // keeps the copy inside the bank.
    if (wanted > 0) {
        const std::string bytes = transfer_->TakeBody(wanted);
        std::memcpy(Data->Buf() + DataOffset, bytes.data(), bytes.size());
        DataOffset += static_cast<int32_t>(bytes.size());
    }
    if (DataOffset >= DataLength) {
        Completed = 1;
        transfer_.reset();
    }
    const int64_t now = MilliSecs();
    // The first measurement counts from offset 0, later ones from the previous mark, over a second
    // apart.
    if (now > _speedTimer) {
        Speed = DataOffset - _speedStart;
        _speedStart = DataOffset;
        _speedTimer = now + 1000;
    }
    Progress = DataLength > 0 ? static_cast<float>(DataOffset) / static_cast<float>(DataLength) : 0.0f;
    // Completed is tested first because transfer_ is already null after completion.
    if (Completed == 0 && !running && transfer_->Buffered() == 0) return 1;
    return 0;
}
