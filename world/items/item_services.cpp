/*
 * Keeps one shared instance, built on the first call and returned by reference.
 */
#include "world/items/item_services.h"

TItemServices& ItemServices()
{
    static TItemServices services;
    return services;
}
