// Ctrl+C or SIGTERM: the first asks the program to end in order and wakes whoever sleeps on the
// stop descriptor, the next ends it at once.
// Each case runs in a child process of its own, since a stop signal once received stays so.
#include "platform/stop_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

bool StopDescriptorReadable()
{
    pollfd watched{StopSignalDescriptor(), POLLIN, 0};
    return poll(&watched, 1, 0) == 1 && (watched.revents & POLLIN) != 0;
}

// Raises the two signals in turn, saying on standard error whether the first one left the
// program running with its end asked for and the descriptor awake; returns normally only if
// the second let it live.
void RaiseTwoStopSignals(int first, int second)
{
    InstallStopSignals();
    if (StopSignalReceived() || StopDescriptorReadable()) _exit(1);
    std::raise(first);
    if (StopSignalReceived() && StopDescriptorReadable()) std::fputs("asked to end in order\n", stderr);
    std::raise(second);
    _exit(0);
}

TEST(StopSignals, TheFirstAsksForAnOrderlyEndAndTheSecondEndsTheProgramAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        int first, second;
    } cases[] = {{SIGINT, SIGINT}, {SIGTERM, SIGTERM}, {SIGINT, SIGTERM}, {SIGTERM, SIGINT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.first)) + ", then " + strsignal(c.second));
        EXPECT_EXIT(RaiseTwoStopSignals(c.first, c.second), testing::KilledBySignal(c.second), "asked to end in order");
    }
}

}  // namespace
