#pragma once
// A start map given as a file on disk: "-map" (Game:StartMap) may name a map file anywhere,
// not only a map of the game's data, so a map author can play the map being edited wherever
// it is saved. The session calls such a map by the file's name without folder and extension,
// which is what players see and what a joining client looks for; the folder never leaves the
// machine.
#include <string>

// Game:StartMap when it names a file on disk (not a "pak::" path, not a map name); else "".
std::string StartMapFile();
// The name the session uses for a start map: a disk file's name without folder and
// extension; any other value as it is.
std::string SessionMapName(const std::string& startMap);
// The start map's file when the session's map name is its name; else "".
std::string StartMapFileNamed(const std::string& sessionName);
// Why the start map would not load, as a line for the player or the admin that names the
// map, its file and what is wrong ("Unable to load map 'x' (pak::Bin\Maps\x.map): the game
// has no map of that name."); "" when it would load. A host asks before it hosts anything.
std::string StartMapProblem(const std::string& startMap);
