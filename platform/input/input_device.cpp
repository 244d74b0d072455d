/*
 * Keeps key states, hit counts and typed characters between the events that feed them and the
 * calls that poll them, and holds the process's current device in one replaceable slot.
 */
#include "platform/input/input_device.h"

namespace {

bool IsPolledCode(int code)
{
    return code >= 0 && code < POLLED_KEY_COUNT;
}

std::shared_ptr<TInputDevice>& CurrentInputSlot()
{
    static std::shared_ptr<TInputDevice> device = std::make_shared<TInputDevice>();
    return device;
}

}  // namespace

TInputDevice::TInputDevice() : joysticks_(std::make_shared<TNoJoysticks>()) {}

bool TInputDevice::KeyDown(int code) const
{
    return IsPolledCode(code) && down_[code];
}

int TInputDevice::KeyHits(int code)
{
    if (!IsPolledCode(code)) return 0;
    const int hits = hits_[code];
    hits_[code] = 0;
    return hits;
}

void TInputDevice::FlushKeys()
{
    // A key still held now reads as up, so its next down event counts as a new hit.
    for (int code = 0; code < POLLED_KEY_COUNT; ++code) down_[code] = false, hits_[code] = 0;
    chars_.clear();
}

void TInputDevice::PollSystem()
{
    if (poller_) poller_();
}

int TInputDevice::GetChar()
{
    if (chars_.empty()) return 0;
    const int character = chars_.front();
    chars_.pop_front();
    return character;
}

void TInputDevice::KeyEvent(int code, bool down)
{
    if (!IsPolledCode(code)) return;
    // Only a change from up to down counts: down, down, up, down makes 2 hits, so repeats while
    // held add none.
    if (down && !down_[code]) ++hits_[code];
    down_[code] = down;
}

void TInputDevice::CharEvent(int character)
{
    chars_.push_back(character);
}

void TInputDevice::SetJoysticks(std::shared_ptr<TJoystickSource> joysticks)
{
    // Null is replaced by the empty source, which lets Joysticks() dereference without a check.
    joysticks_ = joysticks ? std::move(joysticks) : std::make_shared<TNoJoysticks>();
}

TInputDevice& CurrentInput()
{
    return *CurrentInputSlot();
}

void SetCurrentInput(std::shared_ptr<TInputDevice> device)
{
    CurrentInputSlot() = device ? std::move(device) : std::make_shared<TInputDevice>();
}
