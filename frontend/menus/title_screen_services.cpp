/*
 * Holds the single set of title screen hooks, made on first use.
 */
#include "frontend/menus/title_screen_services.h"

TTitleScreenServices& TitleScreenServices()
{
    static TTitleScreenServices services;
    return services;
}
