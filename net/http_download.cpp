/*
 * Fetches a URL by GET or POST and returns the body as text, or "" on failure. Each call steps a
 * THttpTransfer inside WaitWithPumping until it ends.
 */
#include "net/http_download.h"

#include "engine/log.h"
#include "net/pumping_wait.h"
#include "platform/text.h"

namespace {

// Slack over the transfer's own time limit, which ends it first.
constexpr int WAIT_SLACK_MS = 1000;

std::string RunToEnd(THttpTransfer& transfer, const THttpLimits& limits)
{
    // Step returning false means the transfer has ended, well or badly; Succeeded then tells
    // which.
    WaitWithPumping([&] { return !transfer.Step(); }, limits.TotalMs + WAIT_SLACK_MS);
    return transfer.Succeeded() ? transfer.TakeBody(transfer.Buffered()) : std::string();
}

}  // namespace

std::string DownloadFile(const std::string& url, int fireAndForget, const THttpLimits& limits)
{
    THttpRequest request;
    request.Url = url;
    auto transfer = THttpTransfer::Start(request, limits);
    if (fireAndForget == 1) {
        // Waits only until the request is out or the transfer has ended; the reply is not read.
        WaitWithPumping([&] { return transfer->RequestSent() || !transfer->Step(); }, limits.TotalMs + WAIT_SLACK_MS);
        return "";
    }
    return BytesToText(RunToEnd(*transfer, limits));
}

std::string DownloadFilePOST(const std::string& url, const std::vector<std::string>& headers, const std::string& body,
                             const std::string& expected, const THttpLimits& limits)
{
    THttpRequest request;
    request.Url = url;
    request.Post = true;
    request.Headers = headers;
    request.Body = NarrowToBytes(body);
    auto transfer = THttpTransfer::Start(request, limits);
    const std::string reply = RunToEnd(*transfer, limits);
    // Tested separately because a successful reply may have an empty body too.
    if (!transfer->Succeeded()) return "";
    // A case-insensitive search within the status line: "200 ok" matches "HTTP/1.1 200 OK". An
    // empty expected accepts any status.
    if (!expected.empty() && ToLower(transfer->StatusLine()).find(ToLower(expected)) == std::string::npos) {
        Log("HTTP transfer of '" + url + "' failed: the server answered '" + transfer->StatusLine() + "', not '" +
                expected + "'.",
            1);
        return "";
    }
    return BytesToText(reply);
}
