#pragma once
// Puts one unpacked file in place. Its bytes go to a temporary file beside the target first,
// which is then renamed over whatever is there, so a failed write never leaves the old file
// gone and the new one cut short.
#include <cstddef>
#include <cstdint>
#include <string>

// Bytes handed to the file system per write.
inline constexpr std::size_t UPDATE_WRITE_PIECE = 5120;
// Longest time given to a file or folder in the way to go.
inline constexpr int UPDATE_REMOVE_WAIT_MS = 10000;

// Writes the bytes as the file name (relative to the current folder), replacing a file or a
// folder with everything inside. A file it replaces keeps its permission bits. Throws
// TUpdateFailure with "Failed to access file: " + name + "." when the bytes cannot be written,
// or "Failed to delete file: " + name when what is in the way cannot be replaced.
void ReplaceWithFile(const std::string& name, const uint8_t* bytes, std::size_t size);
