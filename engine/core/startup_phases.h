#pragma once
// Start-up told in phases, so a slow start shows where its time went: each phase's beginning
// is logged with the time since the program's clock started ("Start-up phase 'graphics' at
// 812 ms."). Start-up ends once, when a client is in its first game or a server hosts; later
// calls log nothing, so map changes and later hosting stay quiet.
#include <cstdint>
#include <string>

void BeginStartupPhase(const std::string& phase);
// Logs the end ("Start-up finished: in game at 4210 ms.") and silences later phases.
void FinishStartup(const std::string& reached);
bool StartupFinished();
// Start-up begins again (tests).
void ResetStartupPhases();

// The line BeginStartupPhase logs, for readers of the log.
std::string StartupPhaseLine(const std::string& phase, int64_t ms);
