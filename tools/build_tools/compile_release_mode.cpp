// "-compile": the standalone and store release folders of the current version, built from
// fresh executables, and the update file packed from the standalone folder and signed.
#include "engine/app_args.h"
#include "engine/pak_file.h"
#include "platform/filesystem.h"
#include "tools/build_tools/build_modes.h"
#include "tools/build_tools/build_output.h"
#include "tools/build_tools/checked_files.h"
#include "tools/build_tools/executable_build.h"
#include "tools/build_tools/file_copies.h"
#include "tools/build_tools/release_folders.h"
#include "tools/build_tools/update_signing.h"
#include "tools/build_tools/version_file.h"

namespace {

// For the name "game" and a platform text of "p" this gives "game.p.ini". The copy in a release
// drops the platform part and is called "game.ini".
std::string EditionConfig(const std::string& name) { return name + "." + RELEASE_CONFIG_PLATFORM + ".ini"; }
std::string EditionEditorConfig(const std::string& name)
{
    return name + "." + RELEASE_CONFIG_PLATFORM + ".editor.ini";
}

// Leftovers of an earlier build are deleted first, so they can't end up in this release.
// DeleteBuildFolder accepts only paths inside "Builds/" of the current folder, so this must run
// before the working folder changes.
void MakeEmptyReleaseFolders(const TReleaseFolders& folders)
{
    for (const std::string& folder : {folders.Standalone, folders.Store, folders.StandaloneStub, folders.StoreStub}) {
        if (FileType(folder) != FILETYPE_NONE) DeleteBuildFolder(folder);
        CreateFolder(folder, true);
    }
    PrintLine("CREATED:" + folders.Standalone);
}

// Fills the stub from the build folder base. The stub must already exist, because its subfolders
// are created without parents; for the same reason "/data" comes before "/data/Mod" in the list.
// With noData the configuration files and the data archive are left out, while the executable,
// readme files, scripts and libraries are still copied.
void FillStandaloneStub(const std::string& base, const std::string& stub, bool noData)
{
    const std::string name = ExecutableName();
    PrintLine("");
    PrintLine("---- Compiling Build Folder ----");
    // "data/Mod" as the game spells it where it looks for mods: on this system letter case counts.
    for (const char* folder : {"/cfg", "/data", "/data/Mod", "/logs"}) CreateFolder(stub + folder, false);

    if (!noData) {
        PrintLine("Copying config files...");
        CopyFileEx(base + "/cfg/Release/Standalone/" + EditionConfig(name), stub + "/cfg/" + name + ".ini");
        CopyFileEx(base + "/cfg/Release/Standalone/" + EditionEditorConfig(name), stub + "/cfg/" + name + ".editor.ini");
        CopyFileEx(base + "/cfg/console.cfg", stub + "/cfg/console.cfg");
        CopyFileEx(base + "/cfg/standalone.cfg", stub + "/cfg/standalone.cfg");
        // The console's start script, so a release's start finds it as the build's does.
        CopyFileEx(base + "/config.cfg", stub + "/config.cfg");
        // This mode doesn't pack the archive itself. It must already be at BUILT_DATA_ARCHIVE, or
        // CopyFileEx stops the mode.
        CopyFileEx(base + "/" + BUILT_DATA_ARCHIVE, stub + "/data/game.dat");
    }

    PrintLine("Copying executable...");
    // "DrovaskRelease" is the output name RunCompileRelease gives to CompileExecutable, so the
    // game has to be built before this step.
    CopyFileEx(base + "/DrovaskRelease", stub + "/Drovask");

    PrintLine("Copying readme files...");
    for (const char* file : {"/license.txt", "/data/Mod/readme.txt", "/logs/readme.txt"})
        CopyFileEx(base + file, stub + file);

    PrintLine("Copying scripts...");
    CopyFileEx(base + "/DrovaskSDK.linux.sh", stub + "/DrovaskSDK.sh");
    // Creates "/libs" itself, which is why that folder isn't in the list above.
    CopyFilesInDir(base + "/libs/" + RELEASE_PLATFORM, stub + "/libs");
}

// The archive carries its release number in its header, inside the signed bytes.
void PackUpdateFile(const TReleaseFolders& folders, const std::string& version)
{
    PrintLine("");
    PrintLine("---- Compressing Update File ----");
    // Makes "." below mean the stub, so AddDirectory starts from the release's own root. The
    // update file is saved while this scope is active, so its path must not be relative to the
    // build folder.
    TWorkingFolderScope inStub(folders.StandaloneStub);
    PrintLine("Paking everything into update file...");
    auto pak = TPakFile::Create();
    pak->Compressed = 0;
    pak->PakVersion = version;
    pak->AddDirectory(".");
    // The result is kept so that the pak is disposed before a failed save throws.
    const int saved = pak->Save(folders.UpdateFile);
    pak->Dispose();
    if (!saved) throw TBuildFailure("Unable to write the update file \"" + folders.UpdateFile + "\".");
}

// The store edition differs only in its configuration and never looks for updates.
void MakeStoreStub(const std::string& base, const TReleaseFolders& folders)
{
    const std::string name = ExecutableName();
    const std::string config = folders.StoreStub + "/cfg/" + name + ".ini";
    const std::string editorConfig = folders.StoreStub + "/cfg/" + name + ".editor.ini";
    PrintLine("");
    PrintLine("---- Making Store Folder ----");
    // Copies the finished standalone stub, so FillStandaloneStub must have run, and the store stub
    // must exist already.
    CopyFolderTree(folders.StandaloneStub, folders.StoreStub);
    // After a "nodata" build there are no standalone settings to remove; RemoveFile accepts that,
    // and the store settings are copied all the same.
    RemoveFile(config);
    RemoveFile(editorConfig);
    CopyFileEx(base + "/cfg/Release/Store/" + EditionConfig(name), config);
    CopyFileEx(base + "/cfg/Release/Store/" + EditionEditorConfig(name), editorConfig);
    RemoveFile(folders.StoreStub + "/cfg/standalone.cfg");
}

}  // namespace

// Order matters here: folders are emptied, executables built, the stub filled, the update file
// packed from it and then signed. The store folder is copied from the same stub. A TBuildFailure
// in any step skips the rest and gives status 1.
int RunCompileRelease(bool noData)
{
    return RunBuildMode([&] {
        // Taken once at the start, so the copy steps work with full paths from this folder.
        const std::string base = CurrentDir();
        PrintLine("Compiling from:" + base);
        PrintLine("Updating version info");
        // Only reads the number; counting it up belongs to "-updateversion".
        const std::string version = std::to_string(ReadVersionNumber(VERSION_SOURCE_FILE));
        ApplicationTitle() = "Drovask Build Compiler";
        // Loaded before any folder is emptied or program built, so a failure here leaves the
        // earlier release folders in place.
        const std::string signingKey = LoadUpdateSigningKey();

        const TReleaseFolders folders = ReleaseFoldersFor(base, version);
        MakeEmptyReleaseFolders(folders);
        CompileExecutable(UPDATER_TARGET, "Updater/Updater", 0);
        CompileExecutable(GAME_TARGET, "DrovaskRelease", 1);
        FillStandaloneStub(base, folders.StandaloneStub, noData);
        PackUpdateFile(folders, version);
        // Signing follows packing because it works on the written file.
        SignUpdateFile(folders.UpdateFile, signingKey);
        MakeStoreStub(base, folders);

        PrintLine("---- FINISHED ----");
        PrintLine("Update file located at: " + folders.UpdateFile);
    });
}
