/*
 * Builds the paths of one release as plain strings; nothing is created on disk.
 */
#include "tools/build_tools/release_folders.h"

TReleaseFolders ReleaseFoldersFor(const std::string& base, const std::string& version)
{
    const std::string platform = RELEASE_PLATFORM;
    // For base "/r" and version "12" this is "/r/Builds/Build 12/linux", and each path below
    // starts with it.
    const std::string build = base + "/" + "Builds/Build " + version + "/" + platform;
    TReleaseFolders folders;
    folders.Standalone = build + "/standalone";
    folders.Store = build + "/store";
    folders.StandaloneStub = folders.Standalone + "/drovask_stub_" + platform;
    folders.StoreStub = folders.Store + "/drovask_stub_" + platform;
    folders.UpdateFile = folders.Standalone + "/drovask_v" + version + "_" + platform;
    return folders;
}
