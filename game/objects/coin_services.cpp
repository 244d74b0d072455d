/*
 * Hands every caller the same table, built on first call.
 */
#include "game/objects/coin_services.h"

TCoinServices& CoinServices()
{
    static TCoinServices services;
    return services;
}
