/*
 * Holds the single services instance, built on first use and shared by reference.
 */
#include "script/natives/native_game_services.h"

TNativeGameServices& NativeGameServices()
{
    static TNativeGameServices services;
    return services;
}
