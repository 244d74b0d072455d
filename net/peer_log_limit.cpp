/*
 * Keeps one counting window per peer address and logs through it. LogAboutPeer writes or counts a
 * line, and the two other functions write the summaries that are still owed and drop the windows.
 */
#include "net/peer_log_limit.h"

#include "engine/log.h"
#include "platform/clock.h"

#include <cstdint>
#include <map>

namespace {

struct TPeerLogSecond {
    int64_t Start = 0;
    int Written = 0;
    int64_t LeftOut = 0;
};

std::map<std::string, TPeerLogSecond>& PeerSeconds()
{
    static std::map<std::string, TPeerLogSecond> seconds;
    return seconds;
}

void Summarise(const std::string& peer, const TPeerLogSecond& second)
{
    if (second.LeftOut == 0) return;
    Log("Left out " + std::to_string(second.LeftOut) + " more log lines about " + peer +
            " in the last second: it keeps sending packets or connections that are refused.",
        2);
}

}  // namespace

void LogAboutPeer(const std::string& address, const std::string& text, int level)
{
    // The port is cut off, so new connections from one address share a window; without a colon,
    // find gives npos and the whole text is the key.
    const std::string peer = address.substr(0, address.find(':'));
    const int64_t now = MilliSecs();
    TPeerLogSecond& second = PeerSeconds()[peer];
    // The summary must come before the reset, which clears its count. Of 50 lines in one window,
    // 20 are written and 30 are summarised.
    if (now - second.Start >= 1000) {
        Summarise(peer, second);
        second = TPeerLogSecond{now, 0, 0};
    }
    if (second.Written < PEER_LOG_LINES_PER_SECOND) {
        ++second.Written;
        Log(text, level);
    } else {
        ++second.LeftOut;
    }
}

void FlushPeerLogSummaries()
{
    const int64_t now = MilliSecs();
    auto& seconds = PeerSeconds();
    for (auto it = seconds.begin(); it != seconds.end();) {
        if (now - it->second.Start < 1000) {
            ++it;
            continue;
        }
        Summarise(it->first, it->second);
        // Erasing ended windows keeps the map from growing with every address ever seen.
        it = seconds.erase(it);
    }
}

void StartPeerLogAnew()
{
    for (const auto& [peer, second] : PeerSeconds()) Summarise(peer, second);
    PeerSeconds().clear();
}
