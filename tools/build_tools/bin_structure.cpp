#include "tools/build_tools/bin_structure.h"

#include "engine/app_args.h"
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "platform/text.h"

namespace {

void ValidatePath(const std::string& path, const std::string& kind)
{
    const std::string full = CurrentDir() + "/" + ReplaceAll(path, "\\", "/");
    if (FileType(path) == FILETYPE_NONE)
        Notify("Directory structure is corrupt, missing an expected " + kind + ":\n\n" + full);
}

}  // namespace

void ValidateFolder(const std::string& path) { ValidatePath(path, "folder"); }

void ValidateFile(const std::string& path) { ValidatePath(path, "file"); }

void ValidateBinStructure()
{
    if (FileType("Bin") == FILETYPE_DIR) {
        for (const char* folder :
             {"Bin", "Bin\\Audio", "Bin\\Config", "Bin\\Config\\Achievements", "Bin\\Config\\Items",
              "Bin\\Config\\Localization", "Bin\\Config\\Pickups", "Bin\\Config\\Scripts", "Bin\\Config\\Tilesets",
              "Bin\\Config\\Weapon Modifiers", "Bin\\Config\\Weapons", "Bin\\Fonts", "Bin\\Maps", "Bin\\Scripts",
              "Bin\\Graphics"})
            ValidateFolder(folder);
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
