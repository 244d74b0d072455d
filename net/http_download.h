#pragma once
// The blocking HTTP calls: a GET and a POST that return the reply's body as text. Both
// step their transfer inside the shared pumping wait, so the game's sockets and window stay
// serviced; every failure gives "" after its log line.
#include "net/http_transfer.h"

#include <string>
#include <vector>

// The body of a GET; "" on any failure, or at once (after sending) when fireAndForget is 1.
std::string DownloadFile(const std::string& url, int fireAndForget, const THttpLimits& limits = {});

// The body of a POST of body with the given header lines. With expected not "", a status
// line that does not hold it (letter case ignored) gives "".
std::string DownloadFilePOST(const std::string& url, const std::vector<std::string>& headers, const std::string& body,
                             const std::string& expected, const THttpLimits& limits = {});
