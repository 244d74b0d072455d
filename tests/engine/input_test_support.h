/*
 * Gives a test its own input device and empty bindings for as long as a TFreshInput lives, and a
 * joystick source whose readings are plain fields the test sets.
 */
#pragma once
// A fresh polled-input device and clean key tables for each input test.
#include "engine/input/key_bindings.h"
#include "engine/input/key_input.h"
#include "platform/input/input_device.h"

#include <memory>

class TFakeJoysticks : public TJoystickSource {
public:
    // Records the call, then returns attached, so tests can tell a fresh count from a remembered
    // one.
    int Count() override { return ++counts, attached; }
    float Axis(int port, TJoyAxis axis) override { return port == 0 ? axes[static_cast<int>(axis)] : 0.0f; }
    float Hat(int port) override { return port == 0 ? hat : -1.0f; }
    bool ButtonDown(int port, int button) override { return port == 0 && button >= 0 && button < 32 && buttons[button]; }

    int attached = 1;
    int counts = 0;
    float axes[6] = {};
    float hat = -1;
    bool buttons[32] = {};
};

struct TFreshInput {
    TFreshInput()
    {
        // The member initializer has already made the device when this body runs.
        SetCurrentInput(input);
        InitializeKeyTables();
        for (auto& binding : KeyBindings) binding.clear();
    }
    ~TFreshInput() { SetCurrentInput(nullptr); }
    TFreshInput(const TFreshInput&) = delete;
    TFreshInput& operator=(const TFreshInput&) = delete;

    std::shared_ptr<TInputDevice> input = std::make_shared<TInputDevice>();
};
