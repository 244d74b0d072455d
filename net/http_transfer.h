#pragma once
// One HTTP or HTTPS transfer over libcurl, stepped from the main thread: the blocking calls
// step it inside the pumping wait, the downloader once a frame. Every way a reply can be
// wrong ends the transfer as failed with a log line: a status outside 2xx, a length that is
// negative, unreadable or over the caller's cap, a body that grows past the cap or stops
// short of its length, a stall, a transfer that takes too long, too many redirects.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct THttpLimits {
    int64_t MaxBytes = 16 * 1024 * 1024;  // the body's cap, announced or counted
    int StallMs = 10000;                  // longest time without a byte arriving
    int TotalMs = 120000;                 // longest time for the whole transfer
    long MaxRedirects = 5;
};

struct THttpRequest {
    std::string Url;
    bool Post = false;
    std::vector<std::string> Headers;  // whole header lines, without line ends
    std::string Body;                  // sent as it is with a POST
    // An upload's body length when its bytes come through Feed instead of Body; -1 none.
    int64_t FedBodyLength = -1;
};

class THttpTransfer {
public:
    // A transfer that could not start (an address we do not take, libcurl refusing) has
    // already failed, with its log line.
    static std::unique_ptr<THttpTransfer> Start(const THttpRequest& request, const THttpLimits& limits);
    ~THttpTransfer();
    THttpTransfer(const THttpTransfer&) = delete;
    THttpTransfer& operator=(const THttpTransfer&) = delete;

    // Moves what the connection has now; false once the transfer has ended.
    bool Step();
    bool Running() const { return running_; }
    bool Failed() const { return failed_; }
    bool Succeeded() const { return !running_ && !failed_; }
    // The final reply's header block has ended (redirects followed, caps checked).
    bool HeadersDone() const { return headersDone_; }
    bool RequestSent() const;
    const std::string& StatusLine() const { return statusLine_; }
    int64_t AnnouncedLength() const { return announced_; }  // -1 when the reply gave none

    // Body bytes received and not yet taken.
    std::size_t Buffered() const { return body_.size() - bodyPos_; }
    std::string TakeBody(std::size_t maxBytes);
    // Holds the connection while this many body bytes wait to be taken (0: never holds).
    void HoldBodyAbove(std::size_t bytes) { holdAbove_ = bytes; }
    // Queues request body bytes of an upload; the connection takes them as it can.
    void Feed(const std::string& bytes);
    std::size_t FeedWaiting() const { return feed_.size() - feedPos_; }

private:
    THttpTransfer() = default;
    void Fail(const std::string& reason);
    void Finish(int curlResult);
    bool HeaderLine(const std::string& line);
    bool BodyBytes(const char* data, std::size_t size);
    void Resume();

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnRead(char* data, std::size_t size, std::size_t count, void* self);

    void* multi_ = nullptr;
    void* easy_ = nullptr;
    void* headerList_ = nullptr;
    std::string url_;
    std::string postBody_;
    THttpLimits limits_;
    bool running_ = false;
    bool failed_ = false;
    bool paused_ = false;
    bool readPaused_ = false;
    bool headersDone_ = false;
    bool reachedLength_ = false;
    std::string statusLine_;
    int status_ = 0;
    bool hasLocation_ = false;
    int64_t announced_ = -1;
    int64_t received_ = 0;
    int64_t started_ = 0;
    int64_t lastArrival_ = 0;
    std::string body_;
    std::size_t bodyPos_ = 0;
    std::size_t holdAbove_ = 0;
    std::string feed_;
    std::size_t feedPos_ = 0;
    std::string failure_;
    char errorText_[256] = {};
};
