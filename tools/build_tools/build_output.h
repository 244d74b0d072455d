#pragma once
// What the developer build modes report: progress lines on standard output, and the one
// failure that stops a mode, so that a broken build never ends as if it had succeeded.
#include <functional>
#include <stdexcept>
#include <string>

void PrintLine(const std::string& text);

// Thrown by a build step that could not do its work; the text says what failed.
class TBuildFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs a mode's body: 0 when it finished, else 1 after printing what failed.
int RunBuildMode(const std::function<void()>& body);
