#pragma once
// A nested section timer for profiling work on the program's clock (MilliSecs).
#include <string>

// MilliSecs as a float.
float HPMillisecs();

// Opens a section; sections nest like a stack.
void BeginTiming(const std::string& name);
// Closes the innermost section and returns its duration in milliseconds. A named section
// that took any time prints "name: <duration>ms" to standard output. With no open section
// it returns 0.
float FinishTiming();
