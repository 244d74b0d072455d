// Folder-level operations of pak archives: listing a folder across the disk and every
// archive, adding a folder tree, removing the entries of one folder.
#include "engine/pak_file.h"

#include "platform/filesystem.h"
#include "platform/text.h"

#include <algorithm>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A path made only of separators becomes empty.
std::string StripTrailingSeparators(std::string path)
{
    while (!path.empty() && IsSeparator(path.back())) path.pop_back();
    return path;
}

// Lowercased, "\" separators, up to the last separator with trailing separators stripped.
std::string FolderPart(const std::string& path)
{
    // "Maps/Sub/a.dat" gives "maps\sub". A path without a separator gives "", which is thus the
    // folder of top-level entries.
    const std::string normal = ReplaceAll(ToLower(path), "/", "\\");
    const auto last = normal.rfind('\\');
    return last == std::string::npos ? "" : StripTrailingSeparators(normal.substr(0, last));
}

std::string FileNamePart(const std::string& path)
{
    // Accepts both separators because loaded entries keep their path as the archive stored it.
    const auto last = path.find_last_of("\\/");
    return ToLower(last == std::string::npos ? path : path.substr(last + 1));
}

void AppendUnique(std::vector<std::string>& names, std::string name)
{
    // Compares exactly, so callers pass lowercased names. The first occurrence keeps its place in
    // the list.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}

}  // namespace

bool LeftOutOfArchives(const std::string& name)
{
    // Only the extension counts, in any letter case: "town.BAK" is left out.
    const std::string extension = ToLower(ExtractExt(name));
    return extension == "bak" || extension == "tmp" || extension == "part";
}

std::vector<std::string> TPakFile::GetFiles(const std::string& folder)
{
    const bool isPakPath = StartsWithIgnoreCase(folder, "pak::");
    const std::string path = isPakPath ? folder.substr(5) : folder;

    std::vector<std::string> names;
    // A "pak::" folder stands for the archives; its disk fallback stays in the program's folder.
    if (!isPakPath || IsConfinedPath(path))
        for (const auto& name : ReadDir(path)) AppendUnique(names, ToLower(name));

    // Brought to the form FolderPart returns, so "Maps/" and "maps" both match. An entry
    // "maps\sub\a.dat" has the folder "maps\sub" and is not listed for "maps".
    const std::string wanted = StripTrailingSeparators(ReplaceAll(ToLower(path), "/", "\\"));
    for (const auto& pak : PakFileList().ToVector())
        for (const auto& chunk : pak->_fileList)
            if (FolderPart(chunk->URL) == wanted) AppendUnique(names, FileNamePart(chunk->URL));
    return names;
}

void TPakFile::AddDirectory(const std::string& folder)
{
    // Gives exactly one separator whether or not the caller, or the recursion below, passed one.
    // Files are added without data, so their bytes are not read here.
    const std::string base = StripTrailingSeparators(folder) + "/";
    for (const auto& name : ReadDir(base)) {
        // Tested before the type, so a folder named "old.tmp" is skipped with everything in it.
        if (LeftOutOfArchives(name)) continue;
        const int type = FileType(base + name);
        if (type == FILETYPE_FILE)
            AddFile(base + name);
        else if (type == FILETYPE_DIR && name != ".svn")
            AddDirectory(base + name + "/");
    }
}

void TPakFile::RemoveDirectory(const std::string& folder)
{
    // The trailing separator matters: "maps/old/" means the folder "maps\old", but "maps/old"
    // means "maps".
    const std::string wanted = FolderPart(FixURL(folder));
    std::vector<std::string> removedKeys;
    std::erase_if(_fileList, [&](const auto& chunk) {
        if (FolderPart(FixURL(chunk->URL)) != wanted) return false;
        // Noted now because the chunk, and with it its URL, may be gone once erase_if is done.
        removedKeys.push_back(FixURL(chunk->URL));
        return true;
    });
    for (const auto& key : removedKeys) _chunkMap.erase(key);
}
