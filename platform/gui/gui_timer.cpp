/*
 * Runs on a one-shot toolkit timeout that each tick renews after posting its event.
 */
#include "platform/gui/gui_timer.h"

#include "platform/gui/gui_events.h"

#include <FL/Fl.H>

std::shared_ptr<TGuiTimer> TGuiTimer::Create(double hertz)
{
    std::shared_ptr<TGuiTimer> timer(new TGuiTimer(1.0 / hertz));
    Fl::add_timeout(timer->interval_, Tick, timer.get());
    return timer;
}

TGuiTimer::~TGuiTimer()
{
    // The pending timeout and waiting events hold this raw pointer, so both must go.
    Fl::remove_timeout(Tick, this);
    DiscardGuiEvents(this);
}

void TGuiTimer::Tick(void* data)
{
    auto* timer = static_cast<TGuiTimer*>(data);
    PostGuiEventOnce({EVENT_TIMERTICK, timer});
    Fl::repeat_timeout(timer->interval_, Tick, data);
}
