#pragma once
// Joystick state as the engine reads it: axes from -1.0 to 1.0, the hat as a fraction of a
// turn clockwise from up (0 up, 0.25 right, 0.5 down, 0.75 left, -1 centred), buttons 0-31.

enum class TJoyAxis { X, Y, Z, R, U, V };

class TJoystickSource {
public:
    virtual ~TJoystickSource() = default;
    // Counts the joysticks again; reading is cheap, the engine calls it now and then.
    virtual int Count() = 0;
    virtual float Axis(int port, TJoyAxis axis) = 0;
    virtual float Hat(int port) = 0;
    virtual bool ButtonDown(int port, int button) = 0;
};

// No joystick at all.
class TNoJoysticks : public TJoystickSource {
public:
    int Count() override { return 0; }
    float Axis(int, TJoyAxis) override { return 0; }
    float Hat(int) override { return -1; }
    bool ButtonDown(int, int) override { return false; }
};
