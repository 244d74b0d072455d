#pragma once
// The address forms HTTP transfers accept: "http://host:port/path", "https://...", the
// older "http::host/path", or a bare "host[:port][/path]" (plain HTTP, port 80). A ":" only
// names the port when it stands before the path, so a path can never change the host.
#include <optional>
#include <string>

struct THttpUrl {
    std::string Scheme;  // "http" or "https"
    std::string Host;
    int Port = 80;
    std::string Path = "/";  // bytes outside printable ASCII are percent-encoded

    // The whole address as libcurl takes it.
    std::string Text() const;
};

// Nothing for another scheme, an empty or malformed host, or a port outside 1 to 65535.
std::optional<THttpUrl> ParseHttpUrl(const std::string& url);
