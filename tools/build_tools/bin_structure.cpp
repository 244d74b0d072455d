/*
 * Looks for the expected folders and files relative to the current folder and reports gaps through
 * Notify without stopping, so one run can give several notices. ExpectedBinFolders serves both the
 * check and CreateExpectedBinFolders, so an entry added there is created as well as looked for.
 */
#include "tools/build_tools/bin_structure.h"

#include "engine/app_args.h"
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "platform/text.h"

namespace {

void ValidatePath(const std::string& path, const std::string& kind)
{
    // The slashes are changed only for the text of the notice; FileType gets the path as it was
    // passed.
    const std::string full = CurrentDir() + "/" + ReplaceAll(path, "\\", "/");
    if (FileType(path) == FILETYPE_NONE)
        Notify("Directory structure is corrupt, missing an expected " + kind + ":\n\n" + full);
}

}  // namespace

const std::vector<std::string>& ExpectedBinFolders()
{
    static const std::vector<std::string> folders = {
        "Bin", "Bin\\Audio", "Bin\\Config", "Bin\\Config\\Achievements", "Bin\\Config\\Items",
        "Bin\\Config\\Localization", "Bin\\Config\\Pickups", "Bin\\Config\\Scripts", "Bin\\Config\\Tilesets",
        "Bin\\Config\\Weapon Modifiers", "Bin\\Config\\Weapons", "Bin\\Fonts", "Bin\\Maps", "Bin\\Scripts",
        "Bin\\Graphics"};
    return folders;
}

void CreateExpectedBinFolders()
{
    for (const std::string& folder : ExpectedBinFolders()) CreateDir(folder, true);
}

void ValidateFolder(const std::string& path) { ValidatePath(path, "folder"); }

void ValidateFile(const std::string& path) { ValidatePath(path, "file"); }

void ValidateBinStructure()
{
    // Without a "Bin" folder this whole block is skipped and gives no notices; the checks after it
    // run either way.
    if (FileType("Bin") == FILETYPE_DIR) {
        for (const std::string& folder : ExpectedBinFolders()) ValidateFolder(folder);
        ValidateFile("Bin\\Config\\Ranks.ini");
        ValidateFile("Bin\\Config\\Credits.txt");
    }
    ValidateFolder("cfg");
    ValidateFile("cfg\\console.cfg");
    ValidateFolder("data");
    ValidateFile("data\\game.dat");
    // The updater shares the game's settings.
    ValidateFile("cfg\\" + ReplaceAll(ExecutableName(), ".updater", "") + ".ini");
}
