#pragma once
// Every blocking wait of the network layer (connecting, the join reply, hole punches, STUN,
// master-server replies, UPnP discovery, IRC login, HTTP) runs here on the main thread: each
// step services every ENet socket and the window's events, then sleeps 1 ms. So a host never
// leaves its peers unanswered while it waits, and the window stays alive. No session packet
// is dispatched meanwhile; what arrives waits for the session's own update.
#include <functional>

enum class TWaitResult { Done, TimedOut, Cancelled };

// Steps until done() holds (checked first, so a finished wait costs no step) or timeoutMs
// have passed. With escapeCancels, Escape or a request to end the program ends the wait.
TWaitResult WaitWithPumping(const std::function<bool()>& done, int timeoutMs, bool escapeCancels = false);

// True when the last wait that allowed it was given up (Escape, or the program ending).
bool LastWaitCancelled();

// What each step services: every ENet socket (and the ping checks), the window's events.
void PumpSocketsAndWindow();
