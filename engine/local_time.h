#pragma once
// The wall-clock date and time as the log and file names show them.
#include <string>

// The local time now, formatted by strftime (e.g. "%d %b %Y", "%H:%M:%S").
std::string FormatLocalTime(const char* format);
