/*
 * Drives one HTTP request through libcurl's multi interface, a slice of work at a time. Start
 * checks the address, sets up the handles and marks the transfer running; each Step then lets
 * libcurl call back into OnHeader, OnBody and OnRead. Those callbacks fill body_ and drain feed_,
 * while the caller works the other ends with TakeBody and Feed between steps. Fail, Finish or
 * reaching the announced length ends the transfer, and nothing sets running_ again afterwards.
 */
#include "net/http_transfer.h"

#include "engine/log.h"
#include "net/http_url.h"
#include "platform/clock.h"
#include "platform/text.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace {

// The stall clock runs during connecting too, so a smaller StallMs ends the attempt before this
// does.
constexpr long CONNECT_TIMEOUT_MS = 10000;

void InitializeCurlOnce()
{
    // libcurl's global setup has to come before its other calls, and call_once runs it a single
    // time however many transfers start.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }
CURL* Easy(void* handle) { return static_cast<CURL*>(handle); }

// A header value that is a plain decimal number, or -2 for anything else (a sign, letters,
// more digits than any body could have).
int64_t ParseLength(const std::string& value)
{
    // Eighteen digits stay below 10^18, which int64_t holds, so the sum below cannot overflow. The
    // error value is -2 because -1 already means that no length was announced.
    if (value.empty() || value.size() > 18) return -2;
    int64_t length = 0;
    for (char c : value) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return -2;
        length = length * 10 + (c - '0');
    }
    return length;
}

bool IsRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

std::unique_ptr<THttpTransfer> THttpTransfer::Start(const THttpRequest& request, const THttpLimits& limits)
{
    InitializeCurlOnce();
    std::unique_ptr<THttpTransfer> transfer(new THttpTransfer());
    transfer->limits_ = limits;
    transfer->url_ = request.Url;
    // Both clocks start before the connection does, so a server that never answers counts as
    // stalled from here.
    transfer->started_ = transfer->lastArrival_ = MilliSecs();
    const auto url = ParseHttpUrl(request.Url);
    if (!url) {
        transfer->Fail("not an http or https address");
        return transfer;
    }
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    // The handles are stored before they are checked, so the destructor frees whichever one was
    // created when the other was not.
    transfer->easy_ = easy;
    transfer->multi_ = multi;
    if (!easy || !multi) {
        transfer->Fail("libcurl could not start a transfer");
        return transfer;
    }
    const std::string text = url->Text();
    curl_easy_setopt(easy, CURLOPT_URL, text.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText_);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // The redirect list is separate from the first address's list; it keeps a Location header from
    // leading to another scheme.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits.MaxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, CONNECT_TIMEOUT_MS);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    // The body ends where its announced length is reached, with the whole arrival that
    // reached it (a reply may send more than it announced); lengths are checked here.
    curl_easy_setopt(easy, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &THttpTransfer::OnHeader);
    // The callbacks keep this raw pointer. The object stays at its heap address when the
    // unique_ptr is moved, so the pointer holds until the destructor.
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &THttpTransfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());

    curl_slist* headers = nullptr;
    for (const auto& line : request.Headers) headers = curl_slist_append(headers, line.c_str());
    if (request.Post) {
        // A header name with nothing after the colon removes the header. Otherwise libcurl may
        // announce a larger POST with "Expect: 100-continue" and wait for the server before
        // sending the body.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // Zero is a valid fed length and means an empty upload; a negative one selects Body. The
        // length has to be known now because it goes into the request header before the first fed
        // byte.
        if (request.FedBodyLength >= 0) {
            curl_easy_setopt(easy, CURLOPT_READFUNCTION, &THttpTransfer::OnRead);
            curl_easy_setopt(easy, CURLOPT_READDATA, transfer.get());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.FedBodyLength));
        } else {
            // CURLOPT_POSTFIELDS keeps the pointer and copies nothing, so the bytes must live in
            // the transfer and stay unchanged while the handle exists. String options such as the
            // address are copied by libcurl.
            transfer->postBody_ = request.Body;
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->postBody_.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->postBody_.size()));
        }
    }
    transfer->headerList_ = headers;
    if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        transfer->Fail("libcurl could not start a transfer");
        return transfer;
    }
    transfer->running_ = true;
    return transfer;
}

THttpTransfer::~THttpTransfer()
{
    // The order matters: the easy handle leaves the multi handle before either is cleaned up, and
    // the header list goes last because the easy handle refers to it until then.
    if (multi_ && easy_) curl_multi_remove_handle(Multi(multi_), Easy(easy_));
    if (easy_) curl_easy_cleanup(Easy(easy_));
    if (multi_) curl_multi_cleanup(Multi(multi_));
    if (headerList_) curl_slist_free_all(static_cast<curl_slist*>(headerList_));
}

void THttpTransfer::Fail(const std::string& reason)
{
    // The first reason is the one kept and logged. A callback that fails also makes libcurl report
    // an aborted transfer, and Finish ignores that because running_ is already false.
    if (failed_) return;
    failed_ = true;
    running_ = false;
    failure_ = reason;
    Log("HTTP transfer of '" + url_ + "' failed: " + reason + ".", 1);
}

bool THttpTransfer::Step()
{
    if (!running_) return false;
    // Done before the perform, so room made by TakeBody or bytes added by Feed since the last step
    // are used in this one.
    Resume();
    int stillRunning = 0;
    curl_multi_perform(Multi(multi_), &stillRunning);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &queued)) {
        if (message->msg == CURLMSG_DONE) Finish(message->data.result);
    }
    // A callback or Finish may have ended the transfer during the perform; the time checks must
    // not judge it after that.
    if (!running_) return false;
    if (reachedLength_) {
        // The announced length is here; a server keeping the connection open adds nothing.
        running_ = false;
        return false;
    }
    // A pause moves only the stall clock. started_ stays put, so time spent held still counts
    // toward TotalMs.
    const int64_t now = MilliSecs();
    // Time the transfer waits on our own hold or on the uploader's next piece is no stall.
    if (paused_ || readPaused_) lastArrival_ = now;
    if (now - lastArrival_ > limits_.StallMs)
        Fail("nothing arrived for " + std::to_string(limits_.StallMs) + " ms");
    else if (now - started_ > limits_.TotalMs)
        Fail("it took longer than " + std::to_string(limits_.TotalMs) + " ms");
    return running_;
}

void THttpTransfer::Finish(int curlResult)
{
    if (!running_) return;
    // Bytes arriving after the announced length make BodyBytes refuse them, which libcurl reports
    // as a write error. With reachedLength_ set the body is complete, so that error does not
    // count.
    if (curlResult != CURLE_OK && !reachedLength_) {
        if (failure_.empty()) Fail(errorText_[0] ? errorText_ : curl_easy_strerror(static_cast<CURLcode>(curlResult)));
        return;
    }
    if (!headersDone_) return Fail("the reply ended before its header");
    // libcurl was told to ignore the length, so it takes an early close as a normal end. This
    // check catches it: 60 bytes received of 100 announced is a failure, while -1 accepts whatever
    // came.
    if (announced_ >= 0 && received_ < announced_)
        return Fail("the reply ended after " + std::to_string(received_) + " of " + std::to_string(announced_) + " bytes");
    running_ = false;
}

bool THttpTransfer::RequestSent() const
{
    long size = 0;
    return easy_ && curl_easy_getinfo(Easy(easy_), CURLINFO_REQUEST_SIZE, &size) == CURLE_OK && size > 0;
}

// Takes one header line per call; false makes OnHeader return 0, which aborts the transfer.
bool THttpTransfer::HeaderLine(const std::string& raw)
{
    lastArrival_ = MilliSecs();
    const std::string line = Trim(raw);
    if (StartsWith(line, "HTTP/")) {
        // A new reply begins (after a redirect or an interim reply): forget the last one.
        statusLine_ = line;
        const std::size_t blank = line.find(' ');
        // "HTTP/1.1 404 Not Found" gives 404, as atoi stops at the next blank. A line without a
        // blank gives 0, which the check for 2xx refuses.
        status_ = blank == std::string::npos ? 0 : std::atoi(line.c_str() + blank + 1);
        announced_ = -1;
        hasLocation_ = false;
        return true;
    }
    if (!line.empty()) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) return true;
        const std::string name = ToLower(Trim(line.substr(0, colon)));
        const std::string value = Trim(line.substr(colon + 1));
        if (name == "location") hasLocation_ = true;
        if (name == "content-length") {
            announced_ = ParseLength(value);
            if (announced_ == -2) {
                Fail("the reply announced the length '" + value + "'");
                return false;
            }
        }
        return true;
    }
    // The header block has ended; interim replies and redirects are libcurl's to follow.
    if (status_ >= 100 && status_ < 200) return true;
    // A redirect status without a Location gives libcurl nothing to follow, so it falls through
    // and fails as a status outside 2xx.
    if (IsRedirectStatus(status_) && hasLocation_) return true;
    if (status_ < 200 || status_ > 299) {
        Fail("the server answered '" + statusLine_ + "'");
        return false;
    }
    // An unannounced length is -1 and passes here; BodyBytes then enforces the cap as bytes
    // arrive.
    if (announced_ > limits_.MaxBytes) {
        Fail("the reply announced " + std::to_string(announced_) + " bytes, more than the " +
             std::to_string(limits_.MaxBytes) + " allowed");
        return false;
    }
    headersDone_ = true;
    return true;
}

bool THttpTransfer::BodyBytes(const char* data, std::size_t size)
{
    if (reachedLength_ || failed_) return false;
    lastArrival_ = MilliSecs();
    // Tested before the append, so body_ never holds more than the cap. received_ also counts
    // bytes already taken, so draining the buffer does not stretch the limit.
    if (received_ + static_cast<int64_t>(size) > limits_.MaxBytes) {
        Fail("the body grew past the " + std::to_string(limits_.MaxBytes) + " bytes allowed");
        return false;
    }
    body_.append(data, size);
    received_ += static_cast<int64_t>(size);
    // The whole arrival is kept: with 10 announced and 8 received, a piece of 5 makes 13 and sets
    // the flag.
    if (announced_ > 0 && received_ >= announced_) reachedLength_ = true;
    return true;
}

std::string THttpTransfer::TakeBody(std::size_t maxBytes)
{
    const std::size_t count = std::min(maxBytes, Buffered());
    std::string taken = body_.substr(bodyPos_, count);
    // Taking moves a position instead of erasing the front, so small takes do not shift the rest
    // each time. Storage is reset once everything is taken.
    bodyPos_ += count;
    if (bodyPos_ == body_.size()) {
        body_.clear();
        bodyPos_ = 0;
    }
    return taken;
}

void THttpTransfer::Feed(const std::string& bytes)
{
    feed_.append(bytes);
}

void THttpTransfer::Resume()
{
    bool resume = false;
    // The hold ends once the buffer has dropped below the mark, or when the mark was set to 0
    // meanwhile.
    if (paused_ && (holdAbove_ == 0 || Buffered() < holdAbove_)) {
        paused_ = false;
        resume = true;
    }
    if (readPaused_ && FeedWaiting() > 0) {
        readPaused_ = false;
        resume = true;
    }
    // The pause state is set whole: what stays held is named, the rest goes on.
    if (resume) curl_easy_pause(Easy(easy_), (paused_ ? CURLPAUSE_RECV : 0) | (readPaused_ ? CURLPAUSE_SEND : 0));
}

std::size_t THttpTransfer::OnHeader(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* transfer = static_cast<THttpTransfer*>(self);
    return transfer->HeaderLine(std::string(data, size * count)) ? size * count : 0;
}

std::size_t THttpTransfer::OnBody(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* transfer = static_cast<THttpTransfer*>(self);
    // Pausing makes libcurl keep this piece and deliver it again later, so it must not be counted
    // now. The test precedes the append, so the buffer can pass the mark by one arrival: 99 bytes
    // waiting under a mark of 100 still accept a full piece.
    if (transfer->holdAbove_ > 0 && transfer->Buffered() >= transfer->holdAbove_ && !transfer->reachedLength_) {
        transfer->paused_ = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    return transfer->BodyBytes(data, size * count) ? size * count : 0;
}

std::size_t THttpTransfer::OnRead(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* transfer = static_cast<THttpTransfer*>(self);
    const std::size_t waiting = transfer->FeedWaiting();
    // Returning 0 would tell libcurl that the body is over, so an empty queue pauses the upload
    // until Feed adds bytes and Resume runs.
    if (waiting == 0) {
        transfer->readPaused_ = true;
        return CURL_READFUNC_PAUSE;
    }
    const std::size_t moved = std::min(waiting, size * count);
    std::copy_n(transfer->feed_.data() + transfer->feedPos_, moved, data);
    transfer->feedPos_ += moved;
    if (transfer->feedPos_ == transfer->feed_.size()) {
        transfer->feed_.clear();
        transfer->feedPos_ = 0;
    }
    return moved;
}
