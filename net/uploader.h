#pragma once
// A multipart file upload (form field "files"), sent a piece per Update, then its reply read.
#include "net/http_transfer.h"
#include "platform/object.h"
#include "platform/stream.h"

#include <cstdint>
#include <memory>
#include <string>

class TUploader : public TObject {
public:
    static constexpr const char* BOUNDARY = "AaB03x";
    static constexpr int64_t CHUNK_SIZE = 65536;

    TUploader();

    int32_t Completed = 0;
    std::string Data;        // the reply's body
    int32_t DataLength = 0;  // the reply's announced length
    float Progress = 0;
    int32_t Speed = 0;
    int64_t _speedTimer = 0;
    int32_t _speedStart = 0;
    std::string _requestBottom;
    std::shared_ptr<TStream> _fileStream;
    int64_t _fileSize = 0;
    std::string UploadData;  // sent instead of a file when not ""
    THttpLimits Limits;

    // 1 when the request went out and the file (or UploadData) is ready to follow.
    int StartUpload(const std::string& url, const std::string& path);
    // Sends text as 8-bit characters.
    void Write(const std::string& text);
    // Sends the next piece; 1 once the upload and its reply are done.
    int Update();

private:
    std::unique_ptr<THttpTransfer> transfer_;
    bool tailSent_ = false;
};
