#pragma once
// The built-in console commands. Each handler takes the words after the command word and
// reports through the program log.
#include <string>
#include <vector>

using TConsoleArguments = std::vector<std::string>;

// Registers the built-in commands in their fixed order; a second call adds nothing.
void RegisterConsoleCommands();

int cc_flag(const TConsoleArguments& arguments);
int cc_clear(const TConsoleArguments& arguments);
int cc_exit(const TConsoleArguments& arguments);
int cc_error(const TConsoleArguments& arguments);
int cc_restart(const TConsoleArguments& arguments);
int cc_exec(const TConsoleArguments& arguments);
int cc_sys_fps(const TConsoleArguments& arguments);
int cc_sys_ups(const TConsoleArguments& arguments);
int cc_gc_collect(const TConsoleArguments& arguments);
int cc_gc_memory(const TConsoleArguments& arguments);
int cc_gc_suspend(const TConsoleArguments& arguments);
int cc_gc_resume(const TConsoleArguments& arguments);
int cc_status(const TConsoleArguments& arguments);
int cc_objects(const TConsoleArguments& arguments);
int cc_weaponslot(const TConsoleArguments& arguments);
int cc_cycleweaponforward(const TConsoleArguments& arguments);
int cc_cycleweaponbackward(const TConsoleArguments& arguments);
int cc_fireweaponslot(const TConsoleArguments& arguments);
int cc_mth_seed(const TConsoleArguments& arguments);
int cc_bind(const TConsoleArguments& arguments);
int cc_unbind(const TConsoleArguments& arguments);
int cc_unbindall(const TConsoleArguments& arguments);
int cc_screenshot(const TConsoleArguments& arguments);
int cc_sys_stats(const TConsoleArguments& arguments);
int cc_sys_stat_graphs(const TConsoleArguments& arguments);
int cc_sys_vsync(const TConsoleArguments& arguments);
