/*
 * Passes window events to one optional handler and keeps the flag that, together with the stop
 * signal, tells the main loop to end.
 */
#include "engine/core/window_events.h"

#include "platform/graphics/gl_graphics.h"
#include "platform/stop_signals.h"

#include <vector>

namespace {

bool terminateRequested = false;

std::function<void(const TWindowEvent&)>& Handler()
{
    static std::function<void(const TWindowEvent&)> handler;
    return handler;
}

}  // namespace

void ProcessWindowEvents()
{
    // The cast gives null for a device of another kind or none at all, and then nothing is polled.
    auto gl = std::dynamic_pointer_cast<TGLGraphics>(CurrentGraphicsDevice());
    if (!gl || !gl->Window()) return;
    std::vector<TWindowEvent> events;
    gl->Window()->PollEvents(events);
    for (const auto& event : events) HandleWindowEvent(event);
}

void HandleWindowEvent(const TWindowEvent& event)
{
    // Set before the handler runs, so the handler already sees the request and can withdraw it
    // with RequestAppTerminate(false).
    if (event.Kind == TWindowEvent::Close) terminateRequested = true;
    if (Handler()) Handler()(event);
}

// Withdrawing the request does not clear a stop signal that has arrived.
bool AppTerminateRequested() { return terminateRequested || StopSignalReceived(); }

void RequestAppTerminate(bool requested) { terminateRequested = requested; }

void SetWindowEventHandler(std::function<void(const TWindowEvent&)> handler) { Handler() = std::move(handler); }
