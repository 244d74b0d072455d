/*
 * Defines the overlay's switches; tables and graphs start off, entity timing on.
 */
#include "engine/console/console_switches.h"

int SysStats = 0;
int SysStatGraphs = 0;
int EntityFrameTimingEnabled = 1;
