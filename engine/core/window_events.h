#pragma once
// The game window's events, polled by the engine: a close request asks the application to
// terminate, as a stop signal does (platform/stop_signals.h); every event also goes to the
// input layer's handler when one is set.
#include "platform/graphics/window.h"

#include <functional>

void ProcessWindowEvents();
// One polled event: a close asks the application to terminate, then the handler gets it.
void HandleWindowEvent(const TWindowEvent& event);
bool AppTerminateRequested();
// Asks the main loop to end as if the window had been closed (tests, signals).
void RequestAppTerminate(bool requested);
void SetWindowEventHandler(std::function<void(const TWindowEvent&)> handler);
