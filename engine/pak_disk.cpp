/*
 * Checks, reads and opens loose disk files, reporting failure as false or null.
 */
#include "engine/pak_disk.h"

#include "platform/filesystem.h"
#include "platform/stream.h"

bool DiskFileExists(const std::string& path) { return FileType(path) == FILETYPE_FILE; }

bool ConfinedDiskFileExists(const std::string& path) { return IsConfinedPath(path) && DiskFileExists(path); }

std::shared_ptr<TBank> ReadDiskBank(const std::string& path)
{
    auto stream = TFileStream::Open(NormalizePath(path), "rb");
    if (!stream) return nullptr;
    // A file can open and still fail while being read; callers get null for both.
    try {
        return std::make_shared<TBank>(stream->ReadAll());
    } catch (const TStreamReadException&) {
        return nullptr;
    }
}

std::shared_ptr<TStream> OpenDiskFile(const std::string& path, bool readable, bool writeable)
{
    // "r+b" needs an existing file and keeps its contents, while "wb" creates the file or empties
    // it.
    const char* mode = writeable ? (readable ? "r+b" : "wb") : "rb";
    return TFileStream::Open(NormalizePath(path), mode);
}
