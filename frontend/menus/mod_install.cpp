/*
 * Turns a download location into a bare mod name, and downloaded bytes into an installed archive.
 * ModInstallPath puts the name into a path unchecked, so a name from a server has to come out of
 * ModNameFromLocation first. InstallModFile then works in stages on a temporary file beside the
 * target: write, test load, back up, release, rename. Each refusal gives its reason in problem.
 */
#include "frontend/menus/mod_install.h"

#include "engine/app_args.h"
#include "engine/log.h"
#include "engine/pak_file.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "platform/text.h"

#include <algorithm>
#include <cctype>

namespace {

bool AllowedNameCharacter(char c)
{
    // The cast matters: isalnum is undefined for a negative char, which is what bytes above 127
    // are where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
}

bool LoadsAsPak(const std::string& path)
{
    auto pak = TPakFile::Create();
    const int loaded = pak->Load(path);
    pak->Dispose();
    return loaded == 1;
}

// The first loaded archive read from a file of this name, compared without case.
Ref<TPakFile> ArchiveOfFile(const std::string& path)
{
    const std::string name = ToLower(StripDir(path));
    for (const auto& pak : PakFileList().ToVector())
        if (ToLower(StripDir(pak->SourceURL)) == name) return pak;
    return nullptr;
}

}  // namespace

std::string ModNameFromLocation(const std::string& location, std::string& problem)
{
    const std::string lower = ToLower(location);
    std::size_t rest = 0;
    if (StartsWith(lower, "http://"))
        rest = 7;
    else if (StartsWith(lower, "https://"))
        rest = 8;
    else {
        problem = "only http and https locations are accepted";
        return "";
    }
    if (location.find_first_of("?#", rest) != std::string::npos) {
        problem = "the location carries a query";
        return "";
    }
    // The search starts after the scheme's own slashes, so a location that is only a host gives an
    // empty last part and is refused, while a last part of arena.dvmod goes on to become arena.
    const std::size_t pathStart = location.find('/', rest);
    const std::string last = pathStart == std::string::npos ? "" : location.substr(location.rfind('/') + 1);
    if (last.empty() || last.find("..") != std::string::npos ||
        !std::all_of(last.begin(), last.end(), AllowedNameCharacter)) {
        problem = "the location names no acceptable file";
        return "";
    }
    const std::string name = StripExt(last);
    if (name.empty()) {
        problem = "the location names no acceptable file";
        return "";
    }
    return name;
}

std::string ModInstallPath(const std::string& name) { return ProgramFolder() + "/data/Mod/" + name + ".dvmod"; }

bool InstallModFile(const TBank& data, const std::string& path, std::string& problem)
{
    CreateDir(ExtractDir(path), true);
    const std::string temporary = path + ".part";
    if (!SaveBytes(temporary, data.Buf(), data.Size())) {
        DeleteFile(temporary);
        problem = "it could not be written";
        return false;
    }
    // Tested under the temporary name, so a bad download is dropped before the installed mod is
    // touched.
    if (!LoadsAsPak(temporary)) {
        DeleteFile(temporary);
        problem = "it is not a mod archive";
        return false;
    }
    // A failed backup is only logged; the installation goes on without it.
    if (FileType(path) == FILETYPE_FILE && !CopyFile(path, path + ".old"))
        Log("Unable to keep a copy of the old mod at " + path + ".old", 2);
    // An archive still open on the old file can block the rename, above all on Windows.
    if (auto loaded = ArchiveOfFile(path)) loaded->Dispose();
    // Renaming replaces the old file in one step, so it is never lost half way.
    if (!RenameFile(temporary, path)) {
        DeleteFile(temporary);
        problem = "it could not be put in place";
        return false;
    }
    return true;
}
