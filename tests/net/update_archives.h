#pragma once
// Update archives as "-compile" makes them, for the self-update tests: a pak archive with
// the release number in its header, and its signature.
#include "engine/pak_file.h"
#include "net/updater_signature.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

using TUpdateEntries = std::vector<std::pair<std::string, std::string>>;

inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

inline void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes)
{
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The archive's bytes, made through a scratch file in the temporary folder.
inline std::string UpdateArchiveBytes(const TUpdateEntries& entries, int version)
{
    const auto scratch = std::filesystem::temp_directory_path() / ("drovask-update-" + std::to_string(getpid()) + ".pak");
    auto pak = TPakFile::Create();
    pak->PakVersion = std::to_string(version);
    for (const auto& [path, bytes] : entries)
        pak->AddFile(path, std::make_shared<TBank>(std::vector<uint8_t>(bytes.begin(), bytes.end())));
    pak->Save(scratch.string());
    pak->Dispose();
    std::string bytes = ReadWholeFile(scratch);
    std::filesystem::remove(scratch);
    return bytes;
}

inline std::string SignedBy(const std::string& bytes, const std::string& privateKey)
{
    return SignUpdate(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), privateKey);
}
