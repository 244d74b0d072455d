/*
 * Keeps one count per name in a process-wide list that is searched from the front on each call.
 * TrackNew adds entries and TrackDelete only lowers them, so a name whose objects are all gone
 * stays listed with 0.
 */
#include "engine/track_mem.h"

#include "platform/text.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

std::vector<std::shared_ptr<TTrackMem>>& Counters()
{
    static std::vector<std::shared_ptr<TTrackMem>> counters;
    return counters;
}

TTrackMem* FindCounter(const std::string& name)
{
    for (const auto& counter : Counters())
        if (EqualsIgnoreCase(counter->Name, name)) return counter.get();
    return nullptr;
}

}  // namespace

void TrackNew(const std::string& name)
{
    if (TTrackMem* counter = FindCounter(name)) {
        ++counter->Count;
        return;
    }
    auto counter = std::make_shared<TTrackMem>();
    // The first spelling is the one printed: "TFoo" and then "tfoo" end up as "TFoo - 2".
    counter->Name = name;
    counter->Count = 1;
    Counters().push_back(std::move(counter));
}

void TrackDelete(const std::string& name)
{
    if (TTrackMem* counter = FindCounter(name)) --counter->Count;
}

void TrackMemList()
{
    for (const auto& counter : Counters()) {
        std::string line = counter->Name + " - " + std::to_string(counter->Count) + "\n";
        std::fputs(line.c_str(), stdout);
    }
}
