/*
 * Advances the map by one step and draws it. Update runs the entities, the tileset animations and
 * the fade of the light level. Render first rebuilds RenderEntityList from what the camera can
 * see, sorted by depth, and then lets each layer pick its own entities out of that one list.
 */
#include "engine/geometry.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "world/camera.h"
#include "world/entity_moves.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/path_statistics.h"
#include "world/world_services.h"

#include <algorithm>
#include <cmath>

void TMap::Update()
{
    // A pass of the world update is the frame the search counters describe.
    ClearFramePathStatistics();
    NoteUntoldEntityMoves();
    auto& followNetwork = WorldServices().UpdateNetworkState;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        // An entity with a living parent or a disabled one gets no Update from here; it is handed
        // to the network hook when one is set.
        if (entity->Parent.expired() && entity->Enabled == 1)
            entity->Update();
        else if (followNetwork)
            followNetwork(*entity);
    });
    if (Tileset)
        for (const auto& animation : Tileset->_animationList)
            if (animation) animation->Update();
    if (LightPercentage != TargetLightPercentage) {
        // The last step may be up to 1.5 increments long, so the level lands on the target instead
        // of swinging around it. From 0 to 1 with an increment of 0.25 it goes 0.25, 0.5, 0.75 and
        // then 1.
        if (std::fabs(TargetLightPercentage - LightPercentage) > 1.5f * LightPercentageIncrement)
            LightPercentage += LightPercentage < TargetLightPercentage ? LightPercentageIncrement
                                                                       : -LightPercentageIncrement;
        else
            LightPercentage = TargetLightPercentage;
    }
}

void TMap::CalculateRenderEntities()
{
    RenderEntityList.Clear();
    std::vector<std::shared_ptr<TEntity>> chosen;
    if (WorldServices().EditorRenderAll) {
        chosen = EntityList.ToVector();
    } else {
        const int viewX = static_cast<int>(CameraX), viewY = static_cast<int>(CameraY);
        const int viewWidth = GraphicsWidth(), viewHeight = GraphicsHeight();
        EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
            if (!entity->Parent.expired() || entity->Visible != 1) return;
            // Without an image there is no size to test against the view, so the entity is kept.
            if (!entity->Image || entity->ForceRender == 1) {
                chosen.push_back(entity);
                return;
            }
            // Enlarged by the entity's own size, so a sprite drawn beyond its frame stays in.
            const float m = static_cast<float>(std::max(entity->Image->Width, entity->Image->Height));
            // A 32 x 48 image at (100, 100) has m = 48, so the tested rectangle starts at (52, 52)
            // and measures 128 x 144.
            if (RectsOverlap(static_cast<int>(entity->X - m), static_cast<int>(entity->Y - m),
                             static_cast<int>(entity->Image->Width + 2 * m),
                             static_cast<int>(entity->Image->Height + 2 * m), viewX, viewY, viewWidth, viewHeight))
                chosen.push_back(entity);
        });
    }
    // The stable sort keeps entities of equal depth in list order, so they don't swap places
    // between frames. The comparison must stay false for equals, as the sort requires.
    std::stable_sort(chosen.begin(), chosen.end(), [](const auto& a, const auto& b) {
        return TEntity::DepthSortCompare(*b, *a) == 1;
    });
    for (auto& entity : chosen) RenderEntityList.AddLast(std::move(entity));
}

void TMap::Render()
{
    CalculateRenderEntities();
    for (const auto& layer : Layers)
        if (layer) layer->Render(*this, 0);
}
