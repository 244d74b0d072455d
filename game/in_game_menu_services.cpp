/*
 * Holds the one shared table of menu callbacks, built on first use.
 */
#include "game/in_game_menu_services.h"

TInGameMenuServices& InGameMenuServices()
{
    static TInGameMenuServices services;
    return services;
}
