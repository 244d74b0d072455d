/*
 * Builds one shared services object on first use and returns it.
 */
#include "world/world_services.h"

TWorldServices& WorldServices()
{
    static TWorldServices services;
    return services;
}
