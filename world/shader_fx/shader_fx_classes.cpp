/*
 * Describes the effect classes to the reflection registry, each with its base class and the fields
 * that can be reached by name, then hands the engine a function that makes the smoothing filter.
 * That hook lets the engine create the filter without knowing its class.
 */
#include "world/shader_fx/shader_fx_classes.h"

#include "platform/reflection.h"
#include "world/shader_fx/low_health_shader.h"
#include "world/shader_fx/normal_map_particles.h"
#include "world/shader_fx/post_process_effects.h"
#include "world/shader_fx/reflection_zone.h"

void RegisterShaderEffectClasses()
{
    // Shader and PostProcess are inherited, so their member pointers belong to a base class and
    // the field type is spelled out; Duration and StartTime are the class's own and have it
    // deduced.
    RegisterType<TShaderEntity, TEntity>("TShaderEntity")
        .Field<Ref<TShader>>("Shader", &TShaderEntity::Shader)
        .Field<int32_t>("PostProcess", &TShaderEntity::PostProcess)
        .Field("Duration", &TShaderEntity::Duration)
        .Field("StartTime", &TShaderEntity::StartTime);
    RegisterType<TRippleShaderEntity, TShaderEntity>("TRippleShaderEntity")
        .Field("Intensity", &TRippleShaderEntity::Intensity);
    RegisterType<TLowHealthShaderEntity, TShaderEntity>("TLowHealthShaderEntity")
        .Field("_intensity", &TLowHealthShaderEntity::_intensity)
        .Field("_targetIntensity", &TLowHealthShaderEntity::_targetIntensity)
        .Field("_redIntensity", &TLowHealthShaderEntity::_redIntensity)
        .Field("_heartbeatTimer", &TLowHealthShaderEntity::_heartbeatTimer);
    // These passes add no fields of their own, and are registered for their names and base class.
    RegisterType<TReflectionShaderEntity, TShaderEntity>("TReflectionShaderEntity");
    RegisterType<TNormalMapShaderEntity, TShaderEntity>("TNormalMapShaderEntity");
    RegisterType<TBloomShaderEntity, TShaderEntity>("TBloomShaderEntity");
    RegisterType<THL2XShaderEntity, TShaderEntity>("THL2XShaderEntity");
    RegisterType<THeatHazeShaderEntity, TEntity>("THeatHazeShaderEntity").Field("Range", &THeatHazeShaderEntity::Range);
    RegisterType<TReflectionZone, TEntity>("TReflectionZone")
        .Field("EditorEnabled", &TReflectionZone::EditorEnabled)
        .Field("EditorName", &TReflectionZone::EditorName)
        .Field("_reflectionEntity", &TReflectionZone::_reflectionEntity);

    // The returned reference can be dropped because EntityList and ShaderEntityList keep the new
    // filter alive.
    CreateSmoothingFilter = [] { NewShaderEntity<THL2XShaderEntity>(); };
}
