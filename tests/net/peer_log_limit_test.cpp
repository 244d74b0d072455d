// Lines about refused peers: each peer address gets its second's share of lines, and one
// summary for the rest when the second is over.
#include "net/peer_log_limit.h"

#include "engine/log_capture.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(PeerLogLimit, AFloodingPeerGetsItsLinesAndASummaryPerSecondOthersTheirOwn)
{
    int64_t now = 50000;
    SetClockSource([&] { return now; });
    std::vector<std::string> lines;
    {
        TLogCapture log("peer_log_limit.log");
        for (int second = 0; second < 3; ++second) {
            for (int i = 0; i < 1000; ++i) {
                // Another port of the same address is the same peer.
                LogAboutPeer("127.0.0.1:" + std::to_string(40000 + i % 7), "flood " + std::to_string(i), 2);
                if (i % 100 == 0) LogAboutPeer("10.1.2.3:5000", "other " + std::to_string(i));
                FlushPeerLogSummaries();
            }
            now += 1000;
        }
        FlushPeerLogSummaries();
        lines = log.Lines();
    }
    SetClockSource(nullptr);
    const auto count = [&](const std::string& start) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(count("[WARNING]flood "), 3 * PEER_LOG_LINES_PER_SECOND);
    EXPECT_EQ(count("other "), 30) << "a quiet peer keeps every line";
    EXPECT_EQ(count("[WARNING]Left out " + std::to_string(1000 - PEER_LOG_LINES_PER_SECOND) +
                    " more log lines about 127.0.0.1 in the last second: it keeps sending packets or connections "
                    "that are refused."),
              3);
    EXPECT_EQ(count("[WARNING]Left out "), 3) << "no summary for a peer that used no more than its share";
}

// Tests of one process host one after another, as a server may: each host's lines are its own.
TEST(PeerLogLimit, AHostThatBeginsListeningStartsWithNoLinesCounted)
{
    int64_t now = 90000;
    SetClockSource([&] { return now; });
    std::vector<std::string> lines;
    {
        TLogCapture log("peer_log_limit_anew.log");
        for (int i = 0; i < PEER_LOG_LINES_PER_SECOND + 5; ++i) LogAboutPeer("127.0.0.1:4000", "before " + std::to_string(i), 2);
        StartPeerLogAnew();
        LogAboutPeer("127.0.0.1:4000", "after", 2);
        lines = log.Lines();
    }
    SetClockSource(nullptr);
    const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("[WARNING]Left out 5 more log lines about 127.0.0.1 in the last second: it keeps sending packets "
                    "or connections that are refused."))
        << "what the earlier host left out is still told";
    EXPECT_TRUE(has("[WARNING]after"));
}

// A peer that floods for a moment and then goes quiet: its summary comes at the first flush
// after its second is over, and no later flush repeats it.
TEST(PeerLogLimit, ASummaryIsWrittenOnceHoweverOftenTheHostFlushes)
{
    int64_t now = 70000;
    SetClockSource([&] { return now; });
    std::vector<std::string> lines;
    {
        TLogCapture log("peer_log_limit_flushes.log");
        for (int i = 0; i < PEER_LOG_LINES_PER_SECOND + 7; ++i) LogAboutPeer("192.0.2.9:7000", "burst", 2);
        for (int flush = 0; flush < 5; ++flush) {
            FlushPeerLogSummaries();
            Log("flushed at " + std::to_string(flush * 600) + " ms");
            now += 600;
        }
        lines = log.Lines();
    }
    SetClockSource(nullptr);
    std::vector<std::string> flushesAndSummaries;
    for (const std::string& line : lines)
        if (line.rfind("flushed at ", 0) == 0 || line.rfind("[WARNING]Left out ", 0) == 0)
            flushesAndSummaries.push_back(line);
    const std::vector<std::string> expected = {
        "flushed at 0 ms",
        "flushed at 600 ms",
        "[WARNING]Left out 7 more log lines about 192.0.2.9 in the last second: it keeps sending packets or "
        "connections that are refused.",
        "flushed at 1200 ms",
        "flushed at 1800 ms",
        "flushed at 2400 ms",
    };
    EXPECT_EQ(flushesAndSummaries, expected);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[WARNING]burst"), PEER_LOG_LINES_PER_SECOND);
}

}  // namespace
