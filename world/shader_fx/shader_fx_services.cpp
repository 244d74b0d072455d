/*
 * Holds the one shared services object, made on first use.
 */
#include "world/shader_fx/shader_fx_services.h"

TShaderEffectServices& ShaderEffectServices()
{
    static TShaderEffectServices services;
    return services;
}
