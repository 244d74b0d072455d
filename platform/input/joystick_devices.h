#pragma once
// The Linux joystick devices "/dev/js0" to "/dev/js7". Each open device is read on its own
// thread; the threads only queue the events they read, under a lock, and the main thread
// applies the queue to the state it reads, so the state itself needs no lock.
#include "platform/input/joystick_source.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One raw event of a device: a button (0-31) or an axis with its value (-32767 to 32767).
struct TJoystickEvent {
    int Port = 0;
    bool IsButton = false;
    int Number = 0;
    int Value = 0;
};

class TJoystickDevices : public TJoystickSource {
public:
    static constexpr int MAX_JOYSTICKS = 8;

    TJoystickDevices() = default;
    ~TJoystickDevices() override;
    TJoystickDevices(const TJoystickDevices&) = delete;
    TJoystickDevices& operator=(const TJoystickDevices&) = delete;

    // Opens every one of "/dev/js0" to "/dev/js7" that can be read; from then on each count
    // also opens the ones plugged in since.
    void OpenAll();
    // Reads an already open descriptor as the next port (the object closes it).
    void AddDevice(int fd);
    // Stops the reader threads and closes the devices.
    void Close();

    int Count() override;
    float Axis(int port, TJoyAxis axis) override;
    float Hat(int port) override;
    bool ButtonDown(int port, int button) override;

private:
    struct TPortState {
        float Axes[8] = {};
        bool Buttons[32] = {};
    };
    struct TReader {
        int Fd = -1;
        std::thread Thread;
    };

    void ReadLoop(int port, int fd);
    // Applies the queued events; main thread only.
    void ApplyQueued();

    std::vector<std::unique_ptr<TReader>> readers_;
    bool scanning_ = false;
    bool opened_[MAX_JOYSTICKS] = {};
    std::vector<TPortState> ports_;
    std::mutex queueLock_;
    std::vector<TJoystickEvent> queue_;
    std::atomic<bool> stopping_{false};
};
