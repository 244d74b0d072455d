#pragma once
// Program-wide flags fixed at start from the marker files in "cfg\".

// 1 when "cfg\developer.cfg" exists: loose disk files win over archive entries and
// scripts always compile from source.
extern int DeveloperMode;
// 1 when "cfg\standalone.cfg" exists: the update check is on.
extern int StandaloneBuild;
// The file type of "cfg\crash.dat" at start (0 absent, 1 file, 2 folder): a previous run
// that did not end normally leaves it behind.
extern int CrashMarkerFound;
