#pragma once
// An HTTP download that runs a frame at a time, as the title screen uses it for a mod: the
// members are named as the network layer's downloader names them, which an adapter
// (TModDownloaderOf) passes through.
#include "platform/bank.h"
#include "platform/object.h"

#include <cstdint>
#include <string>

class TModDownloader : public TObject {
public:
    // 1 when the transfer started and announced its length.
    virtual int StartDownload(const std::string& url) = 0;
    // 1 when the connection was lost.
    virtual int Update() = 0;
    virtual int Completed() const = 0;
    virtual float Progress() const = 0;
    virtual int64_t DataOffset() const = 0;
    virtual int64_t DataLength() const = 0;
    virtual int64_t Speed() const = 0;
    virtual Ref<TBank> Data() const = 0;
};

// Any downloader with the fields and operations above.
template <class TDownloaderType>
class TModDownloaderOf : public TModDownloader {
public:
    int StartDownload(const std::string& url) override { return downloader_.StartDownload(url); }
    int Update() override { return downloader_.Update(); }
    int Completed() const override { return downloader_.Completed; }
    float Progress() const override { return downloader_.Progress; }
    int64_t DataOffset() const override { return downloader_.DataOffset; }
    int64_t DataLength() const override { return downloader_.DataLength; }
    int64_t Speed() const override { return downloader_.Speed; }
    Ref<TBank> Data() const override { return downloader_.Data; }

private:
    TDownloaderType downloader_;
};
