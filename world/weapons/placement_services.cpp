/*
 * Holds the program's single set of placement hooks, built empty on first call.
 */
#include "world/weapons/placement_services.h"

TPlacementServices& PlacementServices()
{
    static TPlacementServices services;
    return services;
}
