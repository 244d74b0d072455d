#pragma once
// The polled input the engine reads: per key code (keyboard and mouse, 0-229) whether it is
// down and how many times it was hit since last asked, the queue of typed characters, and
// the joysticks. The window's event loop feeds the keyboard side; the joysticks are read on
// their own threads (joystick_devices.h). A process without a window keeps the empty state.
#include "platform/input/joystick_source.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

// Keyboard and mouse codes of the polled tables.
constexpr int POLLED_KEY_COUNT = 230;

class TInputDevice {
public:
    TInputDevice();

    bool KeyDown(int code) const;
    // Hits since this code was last asked; asking resets the count.
    int KeyHits(int code);
    // Forgets every held key, every pending hit and every typed character.
    void FlushKeys();
    // Lets the window process its pending events (no-op without one).
    void PollSystem();
    // The next typed character, 0 when none waits.
    int GetChar();

    // Fed by the window's event loop. Codes outside the polled tables are ignored.
    void KeyEvent(int code, bool down);
    void CharEvent(int character);
    void SetSystemPoller(std::function<void()> poller) { poller_ = std::move(poller); }

    TJoystickSource& Joysticks() { return *joysticks_; }
    void SetJoysticks(std::shared_ptr<TJoystickSource> joysticks);

private:
    bool down_[POLLED_KEY_COUNT] = {};
    int hits_[POLLED_KEY_COUNT] = {};
    std::deque<int> chars_;
    std::function<void()> poller_;
    std::shared_ptr<TJoystickSource> joysticks_;
};

// The device the engine reads; an empty one until the program sets its own.
TInputDevice& CurrentInput();
void SetCurrentInput(std::shared_ptr<TInputDevice> device);
