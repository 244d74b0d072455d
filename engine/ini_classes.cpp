/*
 * Registers the INI classes, taking an already registered TINIFile as the sign that nothing is
 * left to do.
 */
#include "engine/ini_classes.h"

#include "engine/game_ini_file.h"
#include "engine/ini_file.h"
#include "platform/reflection.h"

void RegisterIniClasses()
{
    if (TypeIdOf<TINIFile>()) return;
    RegisterType<TINIFile>("TINIFile");
    RegisterGameINIFileClass();
}
