#pragma once
// Directory listings handed to scripts as int handles. Each listing is read whole when it is
// opened, and a handle is looked up before use, so an int the script made up or a listing
// already closed touches nothing.
#include <cstdint>
#include <string>

// A new handle (from 1 up) listing ".", ".." and the folder's names; 0 when the folder
// cannot be read.
int32_t OpenDirectoryListing(const std::string& folder);
// The listing's next name; "" at its end or for a handle that is not open.
std::string NextDirectoryEntry(int32_t handle);
// Nothing for a handle that is not open.
void CloseDirectoryListing(int32_t handle);
