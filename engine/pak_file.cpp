/*
 * Keeps an archive's entries twice: _fileList holds them in archive order, and _chunkMap finds
 * them by their FixURL form. Bytes are fetched only when GetFileBank asks a chunk for them. An
 * archive joins the shared PakFileList in Create and leaves it in Dispose.
 */
#include "engine/pak_file.h"

#include "engine/pak_disk.h"
#include "engine/pak_file_enum.h"
#include "engine/program_globals.h"
#include "platform/stream.h"
#include "platform/text.h"


TObjectList<TPakFile>& PakFileList()
{
    static TObjectList<TPakFile> list;
    return list;
}

std::shared_ptr<TPakFile> TPakFile::Create()
{
    auto pak = std::make_shared<TPakFile>(TConstructKey{});
    PakFileList().AddLast(pak);
    return pak;
}

std::string TPakFile::FixURL(const std::string& path)
{
    // Lowercasing comes first so that "PAK::" is removed too: "PAK::Maps/A.dat" becomes
    // "maps\a.dat".
    return ReplaceAll(ReplaceAll(ToLower(path), "/", "\\"), "pak::", "");
}

// A later chunk with the same key replaces the earlier one in the map.
void TPakFile::AddToMap(const std::shared_ptr<TPakFileChunk>& chunk) { _chunkMap[FixURL(chunk->URL)] = chunk; }

std::shared_ptr<TPakFileChunk> TPakFile::GetFromMap(const std::string& path) const
{
    auto it = _chunkMap.find(FixURL(path));
    return it == _chunkMap.end() ? nullptr : it->second;
}

void TPakFile::RemoveFromMap(const std::string& path) { _chunkMap.erase(FixURL(path)); }

std::shared_ptr<TBank> TPakFile::GetFileBank(const std::string& path)
{
    auto chunk = GetFromMap(CheckForOverride(path));
    if (!chunk) return nullptr;
    // While developing, a loose file wins over the packed bytes, but only for a path the archive
    // lists.
    if (DeveloperMode && ConfinedDiskFileExists(chunk->URL)) return ReadDiskBank(chunk->URL);
    return chunk->GetPlainBank();
}

std::shared_ptr<TPakFileEnum> TPakFile::ObjectEnumerator()
{
    // The enumerator shares ownership, so the archive outlives the walk.
    return std::make_shared<TPakFileEnum>(std::static_pointer_cast<TPakFile>(shared_from_this()));
}

void TPakFile::AddFile(const std::string& path, std::shared_ptr<TBank> data)
{
    auto chunk = std::make_shared<TPakFileChunk>();
    // Keeps the letter case: "./Maps/A.dat" is stored as "Maps\A.dat".
    chunk->URL = ReplaceAll(StartsWith(path, "./") ? path.substr(2) : path, "/", "\\");
    chunk->Data = std::move(data);
    AddToMap(chunk);
    _fileList.push_back(chunk);
}

void TPakFile::RemoveFile(const std::string& path)
{
    const std::string key = FixURL(path);
    std::erase_if(_fileList, [&](const auto& chunk) { return FixURL(chunk->URL) == key; });
    RemoveFromMap(path);
}

int TPakFile::ContainsFile(const std::string& path) const { return GetFromMap(CheckForOverride(path)) ? 1 : 0; }

void TPakFile::Dispose()
{
    if (_mainDataStream) _mainDataStream->Close();
    _mainDataStream.reset();
    _fileList.clear();
    _chunkMap.clear();
    // Comes last because the list may hold the final reference to this archive; touch no member
    // after it.
    PakFileList().Remove(this);
}
