#pragma once
// Per-class cost of entity updates and draws, for the console's statistics graphs.
// Measured only while EntityFrameTimingEnabled and SysStatGraphs are both 1.
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <vector>

class TEntity;
class TTypeId;

class TEntityFrameTime : public TObject {
public:
    const TTypeId* EntityType = nullptr;
    // Milliseconds: draws since the list was emptied, updates of the last map update.
    float RenderTime = 0;
    float UpdateTime = 0;
    int32_t RenderInstances = 0;
    int32_t UpdateInstances = 0;
};

// At most one row per class, in order of first appearance.
extern std::vector<std::shared_ptr<TEntityFrameTime>> EntityFrameTimeList;

// Called at the start of every map update: empties the list while timing is enabled.
void BeginEntityFrameTimes();
// The entity's Update, measured into its class's row when measuring is on.
void TimedEntityUpdate(TEntity& entity);
// The entity's Render, or RenderNormalMap when normalMap is true, measured likewise.
void TimedEntityRender(TEntity& entity, bool normalMap);
