#pragma once
// A download that runs a frame at a time into a memory bank, with progress and speed (mod
// downloads, the update archive). It needs a reply that announces its length; only the
// header read in StartDownload waits, inside the pumping wait.
#include "net/http_transfer.h"
#include "platform/bank.h"
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <string>

class TDownloader : public TObject {
public:
    // Most body bytes one Update moves into the bank.
    static constexpr std::size_t UPDATE_CHUNK = 1048576;
    // Largest length a download may announce unless the caller sets Limits.MaxBytes.
    static constexpr int64_t DEFAULT_MAX_LENGTH = 512LL * 1024 * 1024;

    TDownloader();

    int32_t Completed = 0;
    std::shared_ptr<TBank> Data;
    int32_t DataLength = 0;
    int32_t DataOffset = 0;
    float Progress = 0;
    int32_t Speed = 0;  // bytes received in the last measured second
    int64_t _speedTimer = 0;
    int32_t _speedStart = 0;
    THttpLimits Limits;  // the caller's caps; MaxBytes bounds the announced length

    // The first DataLength bytes of Data, one character per byte.
    std::string DataToString() const;
    // 1 when the reply announced a body length (within Limits.MaxBytes), else 0.
    int StartDownload(const std::string& url);
    // Once a frame: moves what arrived (at most UPDATE_CHUNK bytes); 1 when the connection
    // was lost before the whole body came, else 0.
    int Update();

private:
    std::unique_ptr<THttpTransfer> transfer_;
};
