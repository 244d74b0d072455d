// Blocking waits service the sockets on every step and end on their condition, their time-out
// or, where allowed, Escape.
#include "engine/core/engine_services.h"
#include "net/pumping_wait.h"
#include "platform/clock.h"
#include "platform/input/input_device.h"

#include <gtest/gtest.h>

namespace {

class PumpingWait : public testing::Test {
protected:
    int64_t now_ = 1000;
    int pumps_ = 0;
    void SetUp() override
    {
        SetClockSource([this] { return now_; });
        SetCurrentInput(std::make_shared<TInputDevice>());
        // Each step services the sockets once; the test's clock moves 10 ms a step.
        EngineServices().Network.PumpSockets = [this] {
            ++pumps_;
            now_ += 10;
        };
    }
    void TearDown() override
    {
        EngineServices() = TEngineServices();
        SetClockSource(nullptr);
        SetCurrentInput(nullptr);
    }
};

TEST_F(PumpingWait, EndsOnItsConditionOrItsTimeOut)
{
    EXPECT_EQ(WaitWithPumping([] { return true; }, 100), TWaitResult::Done);
    EXPECT_EQ(pumps_, 0) << "a finished wait costs no step";

    EXPECT_EQ(WaitWithPumping([this] { return pumps_ >= 3; }, 100), TWaitResult::Done);
    EXPECT_EQ(pumps_, 3);

    pumps_ = 0;
    EXPECT_EQ(WaitWithPumping([] { return false; }, 100), TWaitResult::TimedOut);
    EXPECT_EQ(pumps_, 10) << "the sockets are serviced until the time-out";
}

TEST_F(PumpingWait, EscapeEndsOnlyTheWaitsThatAllowIt)
{
    CurrentInput().KeyEvent(27, true);
    EXPECT_EQ(WaitWithPumping([] { return false; }, 50, false), TWaitResult::TimedOut);
    CurrentInput().KeyEvent(27, false);
    CurrentInput().KeyEvent(27, true);
    EXPECT_EQ(WaitWithPumping([] { return false; }, 50, true), TWaitResult::Cancelled);
    EXPECT_EQ(pumps_, 6);
}

}  // namespace
