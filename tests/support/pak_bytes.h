#pragma once
// A pak archive's bytes, with the entries stored under exactly the paths given; made
// through a scratch file in the temporary folder.
#include "engine/pak_file.h"
#include "support/file_bytes.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using TPakEntries = std::vector<std::pair<std::string, std::string>>;

inline std::string PakArchiveBytes(const TPakEntries& entries, const std::string& version = "323", int compressed = 0)
{
    const auto scratch = std::filesystem::temp_directory_path() / ("drovask-pak-" + std::to_string(getpid()) + ".pak");
    auto pak = TPakFile::Create();
    pak->PakVersion = version;
    pak->Compressed = compressed;
    for (const auto& [path, bytes] : entries)
        pak->AddFile(path, std::make_shared<TBank>(std::vector<uint8_t>(bytes.begin(), bytes.end())));
    const bool saved = pak->Save(scratch.string()) == 1;
    pak->Dispose();
    std::string bytes = saved ? ReadWholeFile(scratch) : std::string();
    std::filesystem::remove(scratch);
    return bytes;
}
