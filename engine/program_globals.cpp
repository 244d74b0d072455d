/*
 * Defines the start-up flags, all 0 until RunProgram sets them.
 */
#include "engine/program_globals.h"

int DeveloperMode = 0;
int StandaloneBuild = 0;
int CrashMarkerFound = 0;
