/*
 * Sends one multipart form part over HTTP without holding the whole file in memory. StartUpload
 * announces the full length, starts the transfer and sends the part's head; the caller then
 * repeats Update until it returns 1. Each Update may feed one file piece, feeds the closing
 * boundary once the file is through, and steps the transfer. When that ends, the reply moves to
 * Data and the stream and transfer are released.
 */
#include "net/uploader.h"

#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/text.h"

#include <algorithm>

TUploader::TUploader() : _speedTimer(MilliSecs()) {}

int TUploader::StartUpload(const std::string& url, const std::string& path)
{
    const std::string boundary = BOUNDARY;
    const std::string head = "--" + boundary + "\r\n" + "Content-Disposition: form-data; name=\"files\"; filename=\"" +
                             StripDir(path) + "\"\r\n" + "Content-Type: application/octet-stream\r\n" + "\r\n";
    _requestBottom = "\r\n--" + boundary + "--\r\n\r\n";
    if (UploadData.empty()) {
        _fileStream = ReadStream(path);
        if (!_fileStream) return 0;
        _fileSize = _fileStream->Size();
    }
    // The length is announced before the content, so it must equal what is fed later. It counts
    // bytes after NarrowToBytes, as Write sends them: a head of 150, a file of 1000 and the
    // 16-byte tail give 1166.
    const int64_t bodyLength = static_cast<int64_t>(NarrowToBytes(head).size() + _requestBottom.size()) +
                               (UploadData.empty() ? _fileSize : static_cast<int64_t>(NarrowToBytes(UploadData).size()));
    THttpRequest request;
    request.Url = url;
    request.Post = true;
    request.Headers = {"Content-Type: multipart/form-data; boundary=" + boundary};
    request.FedBodyLength = bodyLength;
    transfer_ = THttpTransfer::Start(request, Limits);
    if (transfer_->Failed()) return 0;
    Write(head);
    if (!UploadData.empty()) Write(UploadData);
    return 1;
}

void TUploader::Write(const std::string& text)
{
    if (transfer_) transfer_->Feed(NarrowToBytes(text));
}

int TUploader::Update()
{
    if (Completed == 1) return 1;
    if (!transfer_) return 0;
    // The next piece waits until the last has drained, so about one chunk is queued at a time.
    // With full reads, 150000 bytes go as 65536, 65536 and 18928.
    if (_fileStream && _fileStream->Pos() < _fileSize && transfer_->FeedWaiting() == 0) {
        std::string piece(static_cast<std::size_t>(std::min(CHUNK_SIZE, _fileSize - _fileStream->Pos())), '\0');
        // Cut to what was really read, so a short read sends no zero padding.
        piece.resize(static_cast<std::size_t>(_fileStream->Read(piece.data(), static_cast<int64_t>(piece.size()))));
        transfer_->Feed(piece);
        Progress = _fileSize > 0 ? static_cast<float>(_fileStream->Pos()) / static_cast<float>(_fileSize) : 0.0f;
    }
    const bool fileDone = !_fileStream || _fileStream->Pos() >= _fileSize;
    // UploadData was fed whole in StartUpload and has no stream, so its tail goes out on the first
    // Update.
    if (fileDone && !tailSent_) {
        transfer_->Feed(_requestBottom);
        tailSent_ = true;
    }
    if (transfer_->Step()) return 0;
    DataLength = static_cast<int32_t>(std::max<int64_t>(transfer_->AnnouncedLength(), 0));
    // A failed transfer also completes and returns 1, but with Data empty.
    Data = transfer_->Succeeded() ? BytesToText(transfer_->TakeBody(transfer_->Buffered())) : std::string();
    transfer_.reset();
    if (_fileStream) _fileStream->Close();
    _fileStream.reset();
    Completed = 1;
    Progress = 0;
    return 1;
}
