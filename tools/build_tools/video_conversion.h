#pragma once
// Converting the game's videos: compressed Flash files are uncompressed, and every Flash
// file is handed to the outside video encoder (TBuildCommands::VideoEncoder).
#include <string>

// Writes the uncompressed form of a "CWS" Flash file ("FWS", the version byte, the new
// total length and the inflated body). Anything else is reported as an invalid header and
// leaves target empty. Returns false, after printing why, when nothing valid was written.
bool UncompressSWF(const std::string& source, const std::string& target);
// Converts every ".swf" file under folder (which ends with a separator), folders included,
// except the ".uncompressed.swf" files an earlier run wrote.
// Returns how many videos failed; each failure is printed where it happened.
int CompileVideos(const std::string& folder);
