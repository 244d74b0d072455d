/*
 * Wraps entity updates and draws in a steady clock and adds the elapsed milliseconds to one shared
 * row per class. BeginEntityFrameTimes empties the rows, after which the timed calls create them
 * again on demand. When measuring is off the wrappers just forward the call.
 */
#include "world/entity_frame_time.h"

#include "engine/console/console_switches.h"
#include "platform/reflection.h"
#include "world/entity.h"

#include <algorithm>
#include <chrono>

std::vector<std::shared_ptr<TEntityFrameTime>> EntityFrameTimeList;

namespace {
bool Measuring() { return EntityFrameTimingEnabled == 1 && SysStatGraphs == 1; }

double HighResolutionMillisecs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Finds the row by comparing type pointers, or appends a new one. The reference survives growth of
// the list, because the vector holds pointers to rows, but not a clearing of it.
TEntityFrameTime& RowOf(const TEntity& entity)
{
    const TTypeId* type = TypeIdOf(entity);
    auto found = std::find_if(EntityFrameTimeList.begin(), EntityFrameTimeList.end(),
                              [&](const auto& row) { return row->EntityType == type; });
    if (found != EntityFrameTimeList.end()) return **found;
    auto row = std::make_shared<TEntityFrameTime>();
    row->EntityType = type;
    EntityFrameTimeList.push_back(row);
    return *row;
}
}  // namespace

void BeginEntityFrameTimes()
{
    if (EntityFrameTimingEnabled == 1) EntityFrameTimeList.clear();
}

void TimedEntityUpdate(TEntity& entity)
{
    if (!Measuring()) {
        entity.Update();
        return;
    }
    double start = HighResolutionMillisecs();
    entity.Update();
    // The subtraction is done in double because a float cannot hold a large clock value finely:
    // near 100,000,000 ms its steps are 8 ms wide.
    float elapsed = static_cast<float>(HighResolutionMillisecs() - start);
    // Looked up after the update, so the search is not timed and a row reference is not held
    // across the entity's code.
    TEntityFrameTime& row = RowOf(entity);
    row.UpdateTime += elapsed;
    ++row.UpdateInstances;
}

void TimedEntityRender(TEntity& entity, bool normalMap)
{
    if (!Measuring()) {
        normalMap ? entity.RenderNormalMap() : entity.Render();
        return;
    }
    double start = HighResolutionMillisecs();
    normalMap ? entity.RenderNormalMap() : entity.Render();
    float elapsed = static_cast<float>(HighResolutionMillisecs() - start);
    TEntityFrameTime& row = RowOf(entity);
    row.RenderTime += elapsed;
    // Both kinds of draw share this count, so an entity drawn once each way adds 2.
    ++row.RenderInstances;
}
