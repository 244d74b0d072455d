/*
 * Holds the single shared set of projectile hooks, created on first use.
 */
#include "world/weapons/projectile_services.h"

TProjectileServices& ProjectileServices()
{
    static TProjectileServices services;
    return services;
}
