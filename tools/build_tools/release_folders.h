#pragma once
// Where a release of one version is assembled: a standalone edition, whose stub folder is
// also packed into the update file, and a store edition.
#include <string>

inline constexpr const char* RELEASE_PLATFORM = "linux";
// The per-edition configuration files are name + "." + this + ".ini" (and ".editor.ini").
inline constexpr const char* RELEASE_CONFIG_PLATFORM = "LINUX";

struct TReleaseFolders {
    std::string Standalone;
    std::string Store;
    std::string StandaloneStub;
    std::string StoreStub;
    std::string UpdateFile;
};

// The folders under base + "/Builds/Build " + version + "/" + the platform.
TReleaseFolders ReleaseFoldersFor(const std::string& base, const std::string& version);
