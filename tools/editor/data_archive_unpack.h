#pragma once
// Unpacking the game's data archive into a "Bin" folder for the map editor.
#include <string>

// Writes every entry of the archive whose path lies under "Bin\" to that path below the
// working directory, making the folders on the way. Entries elsewhere (an absolute path, a
// ".." part, another top folder) are skipped with a log line, so an archive cannot write
// outside the data folder. The folders the structure check expects are made too, also those
// the archive brings nothing for. False when the archive cannot be read.
bool UnpackDataArchive(const std::string& archive);
