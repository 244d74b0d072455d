/*
 * Keeps a reflection pass in step with a zone placed on the map. Load hides the zone for play, the
 * first Update makes the pass, later ones copy the zone's position and bounding box to it, and
 * Dispose ends both together.
 */
#include "world/shader_fx/reflection_zone.h"

#include "engine/graphics/image.h"
#include "engine/maths.h"
#include "world/shader_fx/post_process_effects.h"
#include "world/world_services.h"

std::shared_ptr<TReflectionShaderEntity> CreateReflectionEffect(int x, int y, int)
{
    auto effect = NewShaderEntity<TReflectionShaderEntity>();
    effect->X = static_cast<float>(x);
    effect->Y = static_cast<float>(y);
    return effect;
}

TReflectionZone::TReflectionZone()
{
    // Static, so the zones share one image and it is loaded once.
    static const auto image = LoadINIImage("pak::Bin\\Graphics\\Objects\\Reflection Zone\\Default.ini");
    Image = image;
    if (image) {
        CollisionBoxWidth = BoundingBoxWidth = image->Width;
        CollisionBoxHeight = BoundingBoxHeight = image->Height;
    }
    Collision = 0;
    IsSolid = 0;
}

void TReflectionZone::Load(TStream& stream)
{
    // The base load comes first, so that the values set below win over those in the record.
    TEntity::Load(stream);
    if (WorldServices().MapEditorRunning == 1) return;
    Visible = 0;
    // The constructor's 0 is the mode that stops projectiles and gibs; -1 keeps the zone out of
    // that test.
    Collision = -1;
    IsSolid = 0;
    // A record saved as solid would still block paths through the base load's marking.
    PathBlocker = 0;
}

void TReflectionZone::Render()
{
    if (WorldServices().MapEditorRunning == 1) TEntity::Render();
}

void TReflectionZone::Update()
{
    if (WorldServices().ServerFlag == 1) return;
    if (!_reflectionEntity) {
        // A map may place the zone anywhere: far-off positions saturate.
        _reflectionEntity = CreateReflectionEffect(TruncateToInt(X), TruncateToInt(Y), 0);
        // The new pass has only its position so far; the zone's box reaches it on the next update.
        return;
    }
    _reflectionEntity->X = X;
    _reflectionEntity->Y = Y;
    _reflectionEntity->BoundingBoxX = BoundingBoxX;
    _reflectionEntity->BoundingBoxY = BoundingBoxY;
    _reflectionEntity->BoundingBoxWidth = BoundingBoxWidth;
    _reflectionEntity->BoundingBoxHeight = BoundingBoxHeight;
}

void TReflectionZone::Dispose()
{
    // Dropping the pointer alone would not end the pass, because ShaderEntityList still holds it.
    if (_reflectionEntity) _reflectionEntity->Dispose();
    _reflectionEntity.reset();
    TEntity::Dispose();
}
