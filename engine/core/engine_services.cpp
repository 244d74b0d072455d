/*
 * Builds the shared service table on first use, with every function empty.
 */
#include "engine/core/engine_services.h"

TEngineServices& EngineServices()
{
    static TEngineServices services;
    return services;
}
