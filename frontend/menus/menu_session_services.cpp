/*
 * Holds the one session table, created with empty entries on first use.
 */
#include "frontend/menus/menu_session_services.h"

TMenuSessionServices& MenuSessionServices()
{
    static TMenuSessionServices services;
    return services;
}
