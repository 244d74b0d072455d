#pragma once
// The one test of whether this machine hosts the game: the session's own flag, never the
// configuration's.
bool IsHost();
