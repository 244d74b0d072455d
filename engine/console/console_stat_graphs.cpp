/*
 * Draws graphs of frame times, latency, traffic, memory and entity costs, and adds a sample to
 * them on each call. Six system graphs are stacked down the right side and take one number each.
 * Two entity graphs on the left keep one series per entity type and show the first four after
 * sorting. A graph is rendered before its new value is added, so a sample appears on the next
 * call.
 */
#include "engine/console/console_stat_graphs.h"

#include "engine/console/console.h"
#include "engine/console/console_services.h"
#include "engine/console/console_statistics.h"
#include "engine/console/console_switches.h"
#include "engine/console/debug_graph.h"
#include "engine/console/heap_memory.h"
#include "engine/graphics/graphics_setup.h"

#include <algorithm>
#include <functional>

Ref<TDebugGraph> TConsole::_updateTimeGraph = std::make_shared<TDebugGraph>();
Ref<TDebugGraph> TConsole::_renderTimeGraph = std::make_shared<TDebugGraph>();
Ref<TDebugGraph> TConsole::_latencyGraph = std::make_shared<TDebugGraph>();
Ref<TDebugGraph> TConsole::_bytesGraph = std::make_shared<TDebugGraph>();
Ref<TDebugGraph> TConsole::_packetsGraph = std::make_shared<TDebugGraph>();
Ref<TDebugGraph> TConsole::_memoryGraph = std::make_shared<TDebugGraph>();
Ref<TDebugGraph> TConsole::_entityUpdateGraph = std::make_shared<TDebugGraph>();
Ref<TDebugGraph> TConsole::_entityRenderGraph = std::make_shared<TDebugGraph>();
std::vector<Ref<TDataSeries>> TConsole::_entityUpdateSeries;
std::vector<Ref<TDataSeries>> TConsole::_entityRenderSeries;
// Counter totals as of the last time the graphs were drawn. They start at 0, so the first sample
// is the whole total so far.
int64_t TConsole::_lastBytes = 0;
int64_t TConsole::_lastPacketsSent = 0;
int64_t TConsole::_lastPacketsRecieved = 0;

namespace {

constexpr int ENTITY_POINTS = 60;
constexpr std::size_t ENTITY_SERIES_SHOWN = 4;
constexpr float MICROSECONDS_PER_MILLISECOND = 1000;

// Answers 1 when a belongs after b, otherwise 0 or -1. Series without a point this frame go last
// and the rest run from the largest latest value down: 3 against 5 gives 1, 5 against 3 gives 0.
int CompareLatest(const Ref<TDataSeries>& a, const Ref<TDataSeries>& b)
{
    if (!a->PointAddedThisFrame) return 1;
    if (!b->PointAddedThisFrame) return -1;
    const float latestA = a->Points.empty() ? 0 : a->Points.back()->Value;
    const float latestB = b->Points.empty() ? 0 : b->Points.back()->Value;
    return latestA < latestB ? 1 : 0;
}

void RenderSystemGraph(TDebugGraph& graph, float x, float y, float w, float h, const char* title, float value)
{
    graph.Render(x, y, w, h);
    graph.Title = title;
    graph.AddDataPoint(value, -1);
}

// Finds or creates the series for each timing row's entity type, appends the time, sorts, and
// passes the leading series to the graph. The series list lasts between calls while the graph's
// own list is rebuilt, so a type that drops out of view keeps its points and can return.
void RenderEntityGraph(TDebugGraph& graph, std::vector<Ref<TDataSeries>>& seriesList, float x, float y, float w,
                       float h, const char* title, float (*timeOf)(const TEntityFrameTimeRow&),
                       int (*compare)(const Ref<TDataSeries>&, const Ref<TDataSeries>&))
{
    graph.Render(x, y, w, h);
    graph.Title = title;
    EntityFrameTimingEnabled = 1;
    // The marks must be cleared before the rows are read, because the sort uses them to put types
    // without a new point last.
    for (const auto& series : seriesList) series->PointAddedThisFrame = 0;
    for (const auto& row : ConsoleStatistics().EntityFrameTimes()) {
        auto found = std::find_if(seriesList.begin(), seriesList.end(), [&](const Ref<TDataSeries>& series) {
            // The cast gives null for a series whose metadata is missing or of another type, and
            // such a series is never matched.
            auto meta = std::dynamic_pointer_cast<TEntityFrameTimeRow>(series->MetaData);
            return meta && meta->EntityType == row->EntityType;
        });
        Ref<TDataSeries> series;
        if (found == seriesList.end()) {
            series = std::make_shared<TDataSeries>();
            series->Name = row->EntityType;
            // This first row stays attached to identify the entity type; plotted values come from
            // the current row.
            series->MetaData = row;
            seriesList.push_back(series);
        } else {
            series = *found;
        }
        series->MaxDataPoints = ENTITY_POINTS;
        // A time of 0.25 ms is plotted as 250.
        series->Append(timeOf(*row) * MICROSECONDS_PER_MILLISECOND);
    }
    // The comparison answers 1 for "a goes after b"; two series without a point both answer
    // 1, so "a before b" also needs a not to go after b, which keeps the order strict.
    std::stable_sort(seriesList.begin(), seriesList.end(), [compare](const Ref<TDataSeries>& a, const Ref<TDataSeries>& b) {
        // With a at 5 and b at 3, compare(b, a) is 1 and compare(a, b) is 0, so a goes first.
        // Equal values answer 0 both ways and keep their earlier order.
        return compare(b, a) == 1 && compare(a, b) != 1;
    });
    graph._series.clear();
    for (std::size_t index = 0; index < seriesList.size() && index < ENTITY_SERIES_SHOWN; ++index) {
        // The colour follows the rank, not the entity type, so a series changes colour when it
        // moves up or down.
        seriesList[index]->SetColour(TDataSeries::SeriesColours[graph._series.size() % TDataSeries::SeriesColours.size()]);
        graph._series.push_back(seriesList[index]);
    }
}

}  // namespace

// Both sort functions can share one comparison, since each is used on a list that already holds
// its own kind of time.
int TConsole::EntityFrameTimeSortUpdate(const Ref<TDataSeries>& a, const Ref<TDataSeries>& b)
{
    return CompareLatest(a, b);
}

int TConsole::EntityFrameTimeSortRender(const Ref<TDataSeries>& a, const Ref<TDataSeries>& b)
{
    return CompareLatest(a, b);
}

void RenderStatGraphs()
{
    TConsoleStatistics& stats = ConsoleStatistics();
    const TEngineFrameStats frame = ConsoleEngine().FrameStats();
    const float w = static_cast<float>(GraphicsWidth()) * 0.25f;
    const float h = static_cast<float>(GraphicsHeight()) * 0.08f;
    // Leaves a margin of 10 on the right: a width of 1000 gives w 250 and x 740.
    const float x = static_cast<float>(GraphicsWidth()) - w - 10;
    float y = 20;
    // Returns the current row and moves on by one graph height plus 20, so with h at 50 the rows
    // start at 20, 90 and 160.
    auto next = [&] {
        const float current = y;
        y += h + 20;
        return current;
    };

    RenderSystemGraph(*TConsole::_updateTimeGraph, x, next(), w, h, "Update Time (ms)", frame.UpdateTime);
    RenderSystemGraph(*TConsole::_renderTimeGraph, x, next(), w, h, "Render Time (ms)", frame.RenderTime);
    RenderSystemGraph(*TConsole::_latencyGraph, x, next(), w, h, "Latency (ms)", stats.Ping());

    const int64_t bytes = stats.ReceivedBytes() + stats.SentBytes();
    RenderSystemGraph(*TConsole::_bytesGraph, x, next(), w, h, "Bytes Per Frame",
                      static_cast<float>(bytes - TConsole::_lastBytes));
    // Stored after the difference has been taken; stored earlier, the graph would show 0.
    TConsole::_lastBytes = bytes;

    const int64_t sent = stats.PacketsSent();
    const int64_t received = stats.PacketsReceived();
    // Sent and received packets are added into one value, so the curve shows the traffic of both
    // directions together.
    RenderSystemGraph(*TConsole::_packetsGraph, x, next(), w, h, "Packets Per Frame",
                      static_cast<float>((sent - TConsole::_lastPacketsSent) + (received - TConsole::_lastPacketsRecieved)));
    TConsole::_lastPacketsSent = sent;
    TConsole::_lastPacketsRecieved = received;

    RenderSystemGraph(*TConsole::_memoryGraph, x, next(), w, h, "Memory Alloc (kb)",
                      static_cast<float>(AllocatedHeapBytes() / 1024));

    const float entityWidth = w * 2.8f;
    const float entityHeight = h * 1.75f;
    RenderEntityGraph(*TConsole::_entityUpdateGraph, TConsole::_entityUpdateSeries, 10, 20, entityWidth, entityHeight,
                      "Entity Update Times (us)", [](const TEntityFrameTimeRow& row) { return row.UpdateTime; },
                      TConsole::EntityFrameTimeSortUpdate);
    // Placed one graph height plus 20 below the update graph, with a series list of its own so
    // that render and update times do not mix.
    RenderEntityGraph(*TConsole::_entityRenderGraph, TConsole::_entityRenderSeries, 10, 20 + entityHeight + 20,
                      entityWidth, entityHeight, "Entity Render Times (us)",
                      [](const TEntityFrameTimeRow& row) { return row.RenderTime; }, TConsole::EntityFrameTimeSortRender);
}
