/*
 * Offers archive operations as plain functions that mostly pass their arguments straight to
 * TPakFile. LoadPakFile and SavePakFile first store key and flags in the archive, because Load and
 * Save take only a path. FileExists searches the disk and then all listed archives.
 */
#include "engine/pak_file_api.h"

#include "engine/pak_disk.h"
#include "platform/text.h"

std::shared_ptr<TPakFile> CreatePakFile() { return TPakFile::Create(); }

std::shared_ptr<TPakFile> LoadPakFile(const std::string& url, const std::string& key, int isMod)
{
    auto pak = TPakFile::Create();
    // Must be set before Load, which refuses a scrambled archive when the key is empty and copies
    // the key for its entries.
    pak->EncryptionKey = key;
    pak->IsMod = isMod;
    pak->Load(url);
    return pak;
}

int SavePakFile(TPakFile& pak, const std::string& url, int compressed, int encrypted, const std::string& key)
{
    // These settings stay on the archive after the save.
    pak.Compressed = compressed;
    pak.Encrypted = encrypted;
    pak.EncryptionKey = key;
    return pak.Save(url);
}

void ClearPakFile(TPakFile& pak) { pak.Clear(); }
void DisposePakFile(TPakFile& pak) { pak.Dispose(); }
int PakFileContainsFile(const TPakFile& pak, const std::string& path) { return pak.ContainsFile(path); }
void AddFileToPakFile(TPakFile& pak, const std::string& path) { pak.AddFile(path, nullptr); }
void RemoveFileFromPakFile(TPakFile& pak, const std::string& path) { pak.RemoveFile(path); }
void AddDirToPakFile(TPakFile& pak, const std::string& folder) { pak.AddDirectory(folder); }
void RemoveDirFromPakFile(TPakFile& pak, const std::string& folder) { pak.RemoveDirectory(folder); }
int PakFileFileCount(const TPakFile& pak) { return pak.FileCount(); }
std::shared_ptr<TBank> PakFileGetFileBank(TPakFile& pak, const std::string& path) { return pak.GetFileBank(path); }

int FileExists(const std::string& path)
{
    const std::string slashed = ReplaceAll(path, "\\", "/");
    const bool isPakPath = slashed.find("pak::") != std::string::npos;
    const std::string resource = ReplaceAll(slashed, "pak::", "");
    if (isPakPath ? ConfinedDiskFileExists(resource) : DiskFileExists(resource)) return 1;
    // The "/" form does not hinder this lookup, since GetFromMap applies FixURL: "pak::maps\a.dat"
    // is tried on disk as "maps/a.dat" and here as "maps\a.dat".
    for (const auto& pak : PakFileList().ToVector())
        if (pak->ContainsFile(resource)) return 1;
    return 0;
}
