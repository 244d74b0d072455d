/*
 * Gives out directory listings as int handles, kept in a map that lives for the whole program.
 * Opening reads the names at once, so later changes in the folder do not show; each further call
 * moves that listing's own cursor, and closing drops its entry.
 */
#include "script/natives/native_directory_listings.h"

#include "platform/filesystem.h"

#include <map>
#include <vector>

namespace {

struct TDirectoryListing {
    std::vector<std::string> Names;
    size_t Next = 0;
};

std::map<int32_t, TDirectoryListing>& OpenListings()
{
    static std::map<int32_t, TDirectoryListing> listings;
    return listings;
}

int32_t lastHandle = 0;

}  // namespace

int32_t OpenDirectoryListing(const std::string& folder)
{
    // 0 can stand for failure because handles start at 1.
    if (FileType(folder) != FILETYPE_DIR) return 0;
    TDirectoryListing listing;
    listing.Names = {".", ".."};
    for (auto& name : ReadDir(folder)) listing.Names.push_back(name);
    // Handles are not reused soon, so a stale handle rarely names a newer listing.
    lastHandle = lastHandle == INT32_MAX ? 1 : lastHandle + 1;
    OpenListings()[lastHandle] = std::move(listing);
    return lastHandle;
}

std::string NextDirectoryEntry(int32_t handle)
{
    auto found = OpenListings().find(handle);
    if (found == OpenListings().end()) return "";
    TDirectoryListing& listing = found->second;
    // For a folder holding only a.txt the calls give ".", "..", "a.txt" and then ""; Next stops at
    // 3, so further calls keep giving "".
    return listing.Next < listing.Names.size() ? listing.Names[listing.Next++] : "";
}

void CloseDirectoryListing(int32_t handle) { OpenListings().erase(handle); }
