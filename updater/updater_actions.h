#pragma once
// What the updater does that takes time or reaches outside its folder: its waits and the
// start of the game. Tests replace them, so no test sleeps through the updater's pauses.
#include <functional>
#include <stdexcept>
#include <string>

// A failure that ends the update with its message.
class TUpdateFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TUpdaterActions {
    // Sleeps for the given milliseconds.
    std::function<void(int)> Wait;
    // Starts the executable at the path, with no arguments and in a session of its own, so
    // the updater's end does not end it; false when it could not be started.
    std::function<bool(const std::string&)> StartDetached;
};

// The actions in use; the real ones until a test replaces them.
TUpdaterActions& UpdaterActions();
TUpdaterActions DefaultUpdaterActions();
