/*
 * Turns a table of names, argument counts, descriptions and handlers into console commands, with
 * one TConsoleFunction::Create call per row. Rows are registered from top to bottom, and
 * ConsoleCompletions offers its matches in that order, so moving a row changes what the user sees
 * first.
 */
#include "engine/console/console_commands.h"
#include "engine/console/console_function.h"

void RegisterConsoleCommands()
{
    static bool registered = false;
    if (registered) return;
    // Set before the loop, so that even a call arriving during registration returns without adding
    // a row twice.
    registered = true;

    struct TBuiltIn {
        const char* Name;
        // The bind row holds -1 and cc_bind checks the number of words itself, because its
        // "console" form takes three or more while the plain form takes two. Rows such as exec and
        // unbind state a fixed count.
        int32_t Count;
        const char* Description;
        int (*Handler)(const TConsoleArguments&);
    };
    // Each row is filled by position, so its values must follow the field order above. Every
    // description begins with the command's own name, so a renamed command needs both strings
    // changed.
    static const TBuiltIn builtIns[] = {
        {"flag", -1, "flag - Gets or sets the value of a flag.", cc_flag},
        {"clear", 0, "clear - Clears the console window.", cc_clear},
        {"exit", 0, "exit - Exits the game.", cc_exit},
        {"error", 1, "error message - Causes a runtime error to occur.", cc_error},
        {"restart", 0, "restart - Close the game and restarts it.", cc_restart},
        {"exec", 1, "exec file - Executes a console script file.", cc_exec},
        {"sys_fps", -1, "sys_fps value - Sets or gets the target fps rate.", cc_sys_fps},
        {"sys_ups", -1, "sys_ups value - Sets or gets the target ups rate.", cc_sys_ups},
        {"gc_collect", 0, "gc_collect - Forces a garbage collection cycle.", cc_gc_collect},
        {"gc_memory", 0, "gc_memory - Gets the currently allocated GC memory.", cc_gc_memory},
        {"gc_suspend", 0, "gc_suspend - Suspends operation of the garbage collector.", cc_gc_suspend},
        {"gc_resume", 0, "gc_resume - Resumes operation of the garbage collector.", cc_gc_resume},
        {"status", 0, "status - Statistics of players on the server.", cc_status},
        {"objects", 0, "objects - Shows information on all networked objects.", cc_objects},
        {"weaponslot", -1, "weaponslot value - Changes the weapon to the one in the given slot.", cc_weaponslot},
        {"cycleweaponforward", -1, "cycleweaponforward - Cycles the weapon forward.", cc_cycleweaponforward},
        {"cycleweaponbackward", -1, "cycleweaponbackward - Cycles the weapon backward.", cc_cycleweaponbackward},
        {"fireweaponslot", -1, "fireweaponslot value - Fires whatever weapon is in the given slot.", cc_fireweaponslot},
        {"mth_seed", -1, "mth_seed value - Sets or gets the random number generators seed.", cc_mth_seed},
        {"bind", -1, "bind key action - Binds the given key to the given action.", cc_bind},
        {"unbind", 1, "unbind key - Unbinds any actions from the given key.", cc_unbind},
        {"unbindall", 0, "unbindall - Unbinds all actions from all keys.", cc_unbindall},
        {"screenshot", 1, "screenshot file - Saves a screenshot to the given file.", cc_screenshot},
        {"sys_stats", -1, "sys_stats - Shows debug statistics.", cc_sys_stats},
        {"sys_stat_graphs", -1, "sys_stat_graphs - Shows debug statistic graphs.", cc_sys_stat_graphs},
        {"sys_vsync", -1, "sys_vsync value - Sets or gets if the fps should be capped at the vsync speed..",
         cc_sys_vsync},
    };
    // Create takes the description and handler before the count, unlike the columns of the table.
    for (const auto& builtIn : builtIns)
        TConsoleFunction::Create(builtIn.Name, builtIn.Description, builtIn.Handler, builtIn.Count);
}
