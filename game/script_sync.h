#pragma once
// The global variables of a game-mode or map script that are marked "sync": the host writes
// their values, the clients read them into the same script, symbol by symbol in the script's
// own order. Each is a type byte (0 float, 1 integer, 7 text, anything else: no value) and the
// value (float32, int32, or a uint8-length text). Nothing is written or read without a script.
class TScriptProcess;
class TStream;

void SaveSyncVariables(const TScriptProcess* process, TStream& stream);
// A type other than 0, 1 or 7 leaves the variable null.
void LoadSyncVariables(TScriptProcess* process, TStream& stream);
