#pragma once
// Update archives as "-compile" makes them, for the self-update tests: a pak archive with
// the release number in its header, and its signature.
#include "net/updater_signature.h"
#include "support/pak_bytes.h"

#include <string>

inline std::string UpdateArchiveBytes(const TPakEntries& entries, int version)
{
    return PakArchiveBytes(entries, std::to_string(version));
}

inline std::string SignedBy(const std::string& bytes, const std::string& privateKey)
{
    return SignUpdate(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), privateKey);
}
