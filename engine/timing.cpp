/*
 * Measures nested stretches of work with one stack of start times for the whole program. Each
 * BeginTiming needs its own FinishTiming, because a section left open is the one the next
 * FinishTiming closes.
 */
#include "engine/timing.h"

#include "platform/clock.h"
#include "platform/text.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct TimingSection {
    int64_t start;  // 64-bit, so durations stay exact however long the program runs
    std::string name;
};

std::vector<TimingSection>& OpenSections()
{
    static std::vector<TimingSection> sections;
    return sections;
}

}  // namespace

float HPMillisecs() { return static_cast<float>(MilliSecs()); }

void BeginTiming(const std::string& name) { OpenSections().push_back({MilliSecs(), name}); }

float FinishTiming()
{
    auto& sections = OpenSections();
    if (sections.empty()) return 0.0f;
    TimingSection section = std::move(sections.back());
    sections.pop_back();
    // Sections opened at 100 and 130 and closed at 150 and 160 give 20 for the inner and 60 for
    // the outer, which includes the inner.
    auto duration = static_cast<float>(MilliSecs() - section.start);
    if (!section.name.empty() && duration > 0) {
        std::string line = section.name + ": " + FloatToText(duration) + "ms\n";
        std::fputs(line.c_str(), stdout);
    }
    return duration;
}
