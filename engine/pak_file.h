#pragma once
// Pak archives: a header, a table of entry paths with offsets and sizes, then the stored
// bytes of every entry (optionally compressed, then scrambled). Every archive joins
// PakFileList when created, which "pak::" paths are resolved against (pak_stream_factory.h).
#include "engine/pak_file_chunk.h"
#include "platform/object.h"
#include "platform/object_list.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TPakFileEnum;
class TStream;

// Whether a file or folder of this name stays out of every archive made from a folder (the data packer,
// the mod builder): the editor's numbered map backups ("*.bak") and the temporary files that
// saves and downloads write beside their targets ("*.tmp", "*.part").
bool LeftOutOfArchives(const std::string& name);

class TPakFile : public TObject {
    struct TConstructKey {
        explicit TConstructKey() = default;
    };

public:
    explicit TPakFile(TConstructKey) {}
    // A new empty archive, already appended to PakFileList.
    static std::shared_ptr<TPakFile> Create();

    // The lookup form of a path: lowercased, "/" turned into "\", every "pak::" removed.
    static std::string FixURL(const std::string& path);
    static std::string CheckForOverride(const std::string& path) { return path; }
    // Lowercased names directly inside folder, from the disk and then from every archive of
    // PakFileList (active or not), without duplicates. A leading "pak::" is ignored.
    static std::vector<std::string> GetFiles(const std::string& folder);

    virtual void AddToMap(const std::shared_ptr<TPakFileChunk>& chunk);
    virtual std::shared_ptr<TPakFileChunk> GetFromMap(const std::string& path) const;
    virtual void RemoveFromMap(const std::string& path);

    // The plain bytes of one entry as a new bank; null when the archive does not hold path
    // or the entry cannot be read.
    virtual std::shared_ptr<TBank> GetFileBank(const std::string& path);
    virtual int FileCount() const { return static_cast<int>(_fileList.size()); }
    // Empties the entry list only: lookups still find the old entries, Save writes none.
    virtual void Clear() { _fileList.clear(); }
    virtual std::shared_ptr<TPakFileEnum> ObjectEnumerator();
    // Adds an entry; null data means the file at path is read when saving.
    virtual void AddFile(const std::string& path, std::shared_ptr<TBank> data = nullptr);
    virtual void RemoveFile(const std::string& path);
    virtual void AddDirectory(const std::string& folder);
    // Removes the entries directly inside the folder part of folder (up to its last separator).
    virtual void RemoveDirectory(const std::string& folder);
    virtual int ContainsFile(const std::string& path) const;
    // Writes the archive; 0 (with a log line) when the output cannot be written or an
    // entry's bytes cannot be obtained, in which case nothing is written.
    virtual int Save(const std::string& url);
    // Reads a header and entry table, adding the entries; 0 when url cannot be opened, is no
    // pak archive, or is rejected as corrupt (with a log line; then no entry is added).
    virtual int Load(const std::string& url);
    void Dispose() override;

    std::string Hash;
    std::string SourceURL;
    int IsMod = 0;
    int IsActive = 1;
    int Encrypted = 0;
    std::string EncryptionKey;
    int Compressed = 0;
    int CompressionLevel = 5;
    std::string Author = "Velquen";
    std::string Description = "Drovask Base Files";
    std::string PakVersion = "323";
    std::string DownloadLocation;

private:
    friend class TPakFileEnum;
    friend void RegisterPakClasses();

    std::map<std::string, std::shared_ptr<TPakFileChunk>> _chunkMap;
    std::vector<std::shared_ptr<TPakFileChunk>> _fileList;
    std::shared_ptr<TStream> _mainDataStream;
    int64_t _mainDataOffset = 0;
};

// Every TPakFile in creation order: the game data archive first, then the mods.
TObjectList<TPakFile>& PakFileList();
