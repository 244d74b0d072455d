#pragma once
// Switches of the statistics overlay, set by console commands.

// 1 shows the statistics tables.
extern int SysStats;
// 1 shows the statistics graphs and turns on per-class entity timing.
extern int SysStatGraphs;
// Whether the map's update and render gather per-class frame times (only while SysStatGraphs
// is 1 too); the overlay switches it off at the start of every render and on for its graphs.
extern int EntityFrameTimingEnabled;
