#pragma once
// Per-class live-object counters, a debugging aid: classes count their constructions and
// destructions by name, and TrackMemList prints what is alive.
#include "platform/object.h"

#include <cstdint>
#include <string>

class TTrackMem : public TObject {
public:
    int32_t Count = 0;
    std::string Name;
};

// Adds one to the counter of this class name (matched without regard to case), creating it.
void TrackNew(const std::string& name);
// Takes one from the counter of this class name, when there is one.
void TrackDelete(const std::string& name);
// Prints "Name - Count" for every counter, in the order they were created, to standard output.
void TrackMemList();
