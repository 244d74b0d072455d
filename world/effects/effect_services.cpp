/*
 * Hands out one shared services object, built on the first call.
 */
#include "world/effects/effect_services.h"

TEffectServices& EffectServices()
{
    static TEffectServices services;
    return services;
}
