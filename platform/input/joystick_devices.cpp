/*
 * Turns raw joystick events into the state the engine asks for. Opening a device adds a port and
 * starts a reader, which polls the device and pushes its events onto one shared queue. Count,
 * Axis, Hat and ButtonDown first drain that queue, so an answer includes the input queued up to
 * then.
 */
#include "platform/input/joystick_devices.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/joystick.h>
#include <poll.h>
#include <unistd.h>

namespace {

// How often a reader looks at the stop flag while its device is quiet.
constexpr int STOP_CHECK_MS = 100;

// The Linux driver's axis order: X, Y, Z, R(x), U(y), V(z), then the hat's two axes.
constexpr int HAT_AXIS_X = 6;
constexpr int HAT_AXIS_Y = 7;

}  // namespace

TJoystickDevices::~TJoystickDevices()
{
    Close();
}

void TJoystickDevices::OpenAll()
{
    // From here on Count rescans too, and opened_ keeps a device from being opened twice. Ports
    // follow the order of opening, not the device number: if only js2 opens, it is port 0.
    scanning_ = true;
    for (int index = 0; index < MAX_JOYSTICKS; ++index) {
        if (opened_[index]) continue;
        const std::string path = "/dev/js" + std::to_string(index);
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        opened_[index] = true;
        AddDevice(fd);
    }
}

void TJoystickDevices::AddDevice(int fd)
{
    const int port = static_cast<int>(ports_.size());
    ports_.emplace_back();
    auto reader = std::make_unique<TReader>();
    reader->Fd = fd;
    // The port exists before its reader starts, and the thread gets port and fd by value, so
    // growth of either vector doesn't disturb it.
    reader->Thread = std::thread(&TJoystickDevices::ReadLoop, this, port, fd);
    readers_.push_back(std::move(reader));
}

void TJoystickDevices::Close()
{
    stopping_ = true;
    for (auto& reader : readers_) {
        if (reader->Thread.joinable()) reader->Thread.join();
        // Closed only after the join, so the reader can't poll a descriptor number that has passed
        // to another file.
        close(reader->Fd);
    }
    readers_.clear();
    ports_.clear();
    scanning_ = false;
    for (bool& opened : opened_) opened = false;
    stopping_ = false;
}

void TJoystickDevices::ReadLoop(int port, int fd)
{
    while (!stopping_) {
        pollfd waiting{fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, STOP_CHECK_MS);
        if (ready < 0) return;
        if (ready == 0) continue;
        js_event raw{};
        const ssize_t got = read(fd, &raw, sizeof raw);
        if (got == 0) return;  // device gone
        if (got != static_cast<ssize_t>(sizeof raw)) {
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            return;
        }
        // The driver reports a device's initial state as events with this flag; without it they
        // pass as ordinary changes.
        const int type = raw.type & ~JS_EVENT_INIT;
        if (type != JS_EVENT_BUTTON && type != JS_EVENT_AXIS) continue;
        std::lock_guard<std::mutex> hold(queueLock_);
        queue_.push_back({port, type == JS_EVENT_BUTTON, raw.number, raw.value});
    }
}

void TJoystickDevices::ApplyQueued()
{
    std::vector<TJoystickEvent> events;
    {
        std::lock_guard<std::mutex> hold(queueLock_);
        // The swap keeps the lock short: readers can queue again while these events are applied.
        events.swap(queue_);
    }
    for (const auto& event : events) {
        if (event.Port < 0 || event.Port >= static_cast<int>(ports_.size())) continue;
        TPortState& state = ports_[event.Port];
        if (event.IsButton) {
            if (event.Number >= 0 && event.Number < 32) state.Buttons[event.Number] = event.Value != 0;
        } else if (event.Number >= 0 && event.Number < 8) {
            state.Axes[event.Number] = static_cast<float>(event.Value) / 32767.0f;
        }
    }
}

int TJoystickDevices::Count()
{
    if (scanning_) OpenAll();
    ApplyQueued();
    return static_cast<int>(ports_.size());
}

float TJoystickDevices::Axis(int port, TJoyAxis axis)
{
    ApplyQueued();
    if (port < 0 || port >= static_cast<int>(ports_.size())) return 0;
    float value = ports_[port].Axes[static_cast<int>(axis)];
    // A raw -32768 divides to slightly below -1.
    return value < -1 ? -1 : value;
}

float TJoystickDevices::Hat(int port)
{
    ApplyQueued();
    if (port < 0 || port >= static_cast<int>(ports_.size())) return -1;
    const float x = ports_[port].Axes[HAT_AXIS_X];
    const float y = ports_[port].Axes[HAT_AXIS_Y];
    // Up is negative y. The order of the tests settles diagonals: up-right gives 0, down-right
    // 0.25, down-left 0.5.
    if (y < -0.5f) return 0;
    if (x > 0.5f) return 0.25f;
    if (y > 0.5f) return 0.5f;
    if (x < -0.5f) return 0.75f;
    return -1;
}

bool TJoystickDevices::ButtonDown(int port, int button)
{
    ApplyQueued();
    if (port < 0 || port >= static_cast<int>(ports_.size()) || button < 0 || button >= 32) return false;
    return ports_[port].Buttons[button];
}
