/*
 * Feeds js_event records through a pipe into TJoystickDevices, so joystick input is exercised
 * without hardware. Send writes records to the pipe's write end, the device reads the other end,
 * and Eventually polls the shared state until the records show. A check that depends on a fresh
 * record must therefore come after such a wait.
 */
#include "platform/input/joystick_devices.h"

#include <gtest/gtest.h>
#include <linux/joystick.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

void Send(int fd, uint8_t type, uint8_t number, int16_t value)
{
    js_event event{};
    event.type = type;
    event.number = number;
    event.value = value;
    ASSERT_EQ(write(fd, &event, sizeof event), static_cast<ssize_t>(sizeof event));
}

// The reader thread hands events over asynchronously; wait until the state shows them.
template <class Condition>
bool Eventually(Condition condition)
{
    // 200 tries of 5 ms give the reader about a second before the condition counts as failed.
    for (int tries = 0; tries < 200; ++tries) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace

TEST(InputJoystickDevices, ReaderThreadHandsEventsToTheMainThread)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    TJoystickDevices devices;
    devices.AddDevice(pipeEnds[0]);
    EXPECT_EQ(devices.Count(), 1);

    Send(pipeEnds[1], JS_EVENT_AXIS | JS_EVENT_INIT, 0, 32767);
    Send(pipeEnds[1], JS_EVENT_AXIS, 1, -32767);
    Send(pipeEnds[1], JS_EVENT_BUTTON, 3, 1);
    Send(pipeEnds[1], JS_EVENT_BUTTON, 40, 1);  // beyond the 32 buttons: ignored
    Send(pipeEnds[1], JS_EVENT_AXIS, 7, 32767);  // hat down
    // The hat record was written last and a pipe keeps order, so once it shows, the earlier
    // records have been taken too and the checks below need no wait.
    EXPECT_TRUE(Eventually([&] { return devices.Hat(0) == 0.5f; }));
    EXPECT_FLOAT_EQ(devices.Axis(0, TJoyAxis::X), 1.0f);
    EXPECT_FLOAT_EQ(devices.Axis(0, TJoyAxis::Y), -1.0f);
    EXPECT_TRUE(devices.ButtonDown(0, 3));
    EXPECT_FALSE(devices.ButtonDown(0, 40));
    EXPECT_FALSE(devices.ButtonDown(1, 3));
    EXPECT_EQ(devices.Axis(5, TJoyAxis::X), 0.0f);

    Send(pipeEnds[1], JS_EVENT_BUTTON, 3, 0);
    EXPECT_TRUE(Eventually([&] { return !devices.ButtonDown(0, 3); }));
    devices.Close();
    EXPECT_EQ(devices.Count(), 0);
    close(pipeEnds[1]);
}
