#pragma once
// A repeating timer of the GUI's loop: each tick posts EVENT_TIMERTICK with the timer as
// source, unless the last tick still waits in the queue (a busy loop skips ticks rather than
// falling behind).
#include "platform/object.h"

#include <memory>

class TGuiTimer : public TObject {
public:
    static std::shared_ptr<TGuiTimer> Create(double hertz);
    ~TGuiTimer() override;

private:
    explicit TGuiTimer(double interval) : interval_(interval) {}
    static void Tick(void* timer);

    double interval_;
};
