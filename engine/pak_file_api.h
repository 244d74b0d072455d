#pragma once
// Global operations on pak archives, thin wrappers over TPakFile for callers that work with
// plain functions (scripts, tools). Each returns what the operation it calls returns.
#include "engine/pak_file.h"

#include <memory>
#include <string>

std::shared_ptr<TPakFile> CreatePakFile();
// The archive stays in PakFileList and is returned even when loading failed.
std::shared_ptr<TPakFile> LoadPakFile(const std::string& url, const std::string& key, int isMod);
int SavePakFile(TPakFile& pak, const std::string& url, int compressed, int encrypted, const std::string& key);
void ClearPakFile(TPakFile& pak);
void DisposePakFile(TPakFile& pak);
int PakFileContainsFile(const TPakFile& pak, const std::string& path);
void AddFileToPakFile(TPakFile& pak, const std::string& path);
void RemoveFileFromPakFile(TPakFile& pak, const std::string& path);
void AddDirToPakFile(TPakFile& pak, const std::string& folder);
void RemoveDirFromPakFile(TPakFile& pak, const std::string& folder);
int PakFileFileCount(const TPakFile& pak);
std::shared_ptr<TBank> PakFileGetFileBank(TPakFile& pak, const std::string& path);

// 1 when path names a disk file or an entry of any archive (active or not), else 0. "\" and
// "/" count alike and "pak::" is removed; a "pak::" path looks on disk only inside the
// program's folder.
int FileExists(const std::string& path);
