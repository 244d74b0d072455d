/*
 * Turns the paths scripts give into absolute disk paths below the working or profile folder, or
 * raises a script error. The path is normalised, its base folder chosen, the remainder checked and
 * only then joined to the base. Stream urls and resource paths that begin with or may carry
 * "pak::" go through the shared resource path rule instead.
 */
#include "script/natives/native_script_paths.h"

#include "engine/app_args.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "script/script_thread.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view PROFILE_MARKER = "%PROFILE_DIR_PATH%";

// base/rest in its plain form, without a trailing slash.
std::string Join(const std::string& base, const std::string& rest)
{
    fs::path joined(base);
    // Appending an empty path would only add a trailing separator.
    if (!rest.empty()) joined /= rest;
    // lexically_normal works on the text alone, so the path need not exist on disk.
    std::string text = joined.lexically_normal().string();
    // The size test keeps a lone "/" from becoming empty.
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

std::string AbsoluteFolder(const std::string& folder) { return Join(fs::absolute(NormalizePath(folder)).string(), ""); }

std::string GameFolder()
{
    // The configured folder wins, then the program folder; the process's current directory is the
    // last resort.
    const std::string& configured = ScriptFileFolders().GameFolder;
    if (!configured.empty()) return AbsoluteFolder(configured);
    if (!ProgramFolder().empty()) return AbsoluteFolder(ProgramFolder());
    return fs::current_path().string();
}

std::string ProfileFolder()
{
    const std::string& configured = ScriptFileFolders().ProfileFolder;
    return AbsoluteFolder(configured.empty() ? AppDataDir() + "/Drovask" : configured);
}

// A relative path of plain parts: no root, no home, no drive or scheme, no "..".
bool StaysBelow(const std::string& path)
{
    if (!path.empty() && (path.front() == '/' || path.front() == '~')) return false;
    // A colon covers both drive letters and schemes; a null character would end the path early in
    // calls that take C strings.
    if (path.find(':') != std::string::npos || path.find('\0') != std::string::npos) return false;
    // Whole parts are compared, so "a..b" passes while "maps/../x" is refused, although it would
    // normalise to "x".
    for (const auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

[[noreturn]] void Refuse(const TScriptThread& thread, const std::string& path)
{
    thread.Error("Access to the path '" + path +
                 "' is not allowed: scripts may only use relative paths inside the game or profile folder.");
}


}  // namespace

TScriptFileFolders& ScriptFileFolders()
{
    static TScriptFileFolders folders;
    return folders;
}

std::string ScriptWorkingFolder()
{
    const std::string& working = ScriptFileFolders().WorkingFolder;
    return working.empty() ? GameFolder() : working;
}

std::string ResolveScriptPath(const TScriptThread& thread, const std::string& path)
{
    std::string rest = NormalizePath(path);
    std::string base = ScriptWorkingFolder();
    if (StartsWithIgnoreCase(rest, PROFILE_MARKER)) {
        rest.erase(0, PROFILE_MARKER.size());
        while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
        base = ProfileFolder();
    }
    // The check must come before Join, because appending an absolute path with /= discards the
    // base. It sees the path without its marker: "%PROFILE_DIR_PATH%/saves/a.txt" is tested as
    // "saves/a.txt". Refuse gets the original path, so the message shows what the script wrote.
    if (!StaysBelow(rest)) Refuse(thread, path);
    return Join(base, rest);
}

std::string ResolveScriptStreamUrl(const TScriptThread& thread, const std::string& url)
{
    if (StartsWithIgnoreCase(url, "pak::")) return CheckScriptResourcePath(thread, url);
    return ResolveScriptPath(thread, url);
}

std::string CheckScriptResourcePath(const TScriptThread& thread, const std::string& path)
{
    if (!IsConfinedPath(path)) Refuse(thread, path);
    return path;
}
