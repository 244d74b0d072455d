/*
 * Breaks an address into scheme, host, port and path, and joins the parts again in one uniform
 * form. ParseHttpUrl strips the scheme first, then cuts at the first slash, and only then looks
 * for a port.
 */
#include "net/http_url.h"

#include "platform/text.h"

#include <cctype>
#include <cstdio>

namespace {

bool HostCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'; }

// Spaces, control characters and bytes above ASCII travel percent-encoded.
std::string EncodePath(const std::string& path)
{
    std::string out;
    for (unsigned char c : path) {
        // A space becomes "%20". A "%" passes through, so a path that is already encoded is not
        // encoded twice.
        if (c <= 0x20 || c >= 0x7F) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

std::string THttpUrl::Text() const { return Scheme + "://" + Host + ":" + std::to_string(Port) + Path; }

std::optional<THttpUrl> ParseHttpUrl(const std::string& url)
{
    THttpUrl parsed;
    std::string rest = Trim(url);
    const std::string lower = ToLower(rest);
    if (StartsWith(lower, "https://")) {
        parsed.Scheme = "https";
        parsed.Port = 443;
        rest.erase(0, 8);
    } else if (StartsWith(lower, "http://")) {
        parsed.Scheme = "http";
        rest.erase(0, 7);
    } else if (StartsWith(lower, "http::")) {
        parsed.Scheme = "http";
        rest.erase(0, 6);
    } else if (rest.find("://") != std::string::npos) {
        return std::nullopt;
    } else {
        parsed.Scheme = "http";
    }

    const std::size_t slash = rest.find('/');
    // Without a slash the position is npos, so the whole rest is the authority and Path keeps its
    // default "/".
    std::string authority = rest.substr(0, slash);
    if (slash != std::string::npos) parsed.Path = EncodePath(rest.substr(slash));

    const std::size_t colon = authority.find(':');
    if (colon != std::string::npos) {
        const std::string port = authority.substr(colon + 1);
        std::size_t digits = 0;
        while (digits < port.size() && std::isdigit(static_cast<unsigned char>(port[digits])) && digits < 6) ++digits;
        // At most six digits are read, so stoi cannot overflow, and 999999 is left to the range
        // check. Text after the digits is ignored: "80abc" gives 80.
        if (digits == 0) return std::nullopt;
        parsed.Port = std::stoi(port.substr(0, digits));
        authority.erase(colon);
    }
    if (parsed.Port < 1 || parsed.Port > 65535 || authority.empty()) return std::nullopt;
    // Characters such as "@" and "?" are refused, so neither user info nor a query directly after
    // the host is accepted.
    for (char c : authority)
        if (!HostCharacter(c)) return std::nullopt;
    parsed.Host = authority;
    return parsed;
}
