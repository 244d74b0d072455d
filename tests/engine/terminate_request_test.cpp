// Closing the game window and Ctrl+C or SIGTERM each ask the engine to terminate (what its main
// loop and its waits check); other window events do not. Each case runs in a child process of
// its own, since a stop signal once received stays so.
#include "engine/core/window_events.h"
#include "platform/stop_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Says on standard error whether the engine was asked to terminate after ask, having been
// asked nothing before it.
void AskAndSay(void (*ask)())
{
    InstallStopSignals();
    if (AppTerminateRequested()) _exit(1);
    ask();
    std::fputs(AppTerminateRequested() ? "terminate requested\n" : "terminate not requested\n", stderr);
    _exit(0);
}

TEST(EngineTerminateRequest, FollowsTheWindowsCloseAndStopSignals)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        void (*ask)();
        const char* said;
    } cases[] = {
        {"the window's close", [] { HandleWindowEvent({TWindowEvent::Close}); }, "terminate requested"},
        {"the window losing focus", [] { HandleWindowEvent({TWindowEvent::FocusLost}); }, "terminate not requested"},
        {"Ctrl+C", [] { std::raise(SIGINT); }, "terminate requested"},
        {"SIGTERM", [] { std::raise(SIGTERM); }, "terminate requested"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(AskAndSay(c.ask), testing::ExitedWithCode(0), c.said);
    }
}

}  // namespace
