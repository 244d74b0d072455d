#include "updater/update_entry_names.h"

#include "platform/filesystem.h"
#include "platform/text.h"

#include <string_view>

namespace fs = std::filesystem;

std::string UpdateEntryTarget(const std::string& storedPath)
{
    std::string name = ReplaceAll(storedPath, "\\", "/");
    if (StartsWith(name, "./")) name.erase(0, 2);
    return name;
}

std::string UnsafeEntryReason(const std::string& target, const fs::path& gameFolder)
{
    // (Without a "/", rfind gives npos and the file name starts at 0.)
    const std::string_view fileName = std::string_view(target).substr(target.rfind('/') + 1);
    if (fileName.empty() || fileName == ".") return "it names no file";
    if (target.front() == '/') return "it is an absolute path";
    if (target.find('\0') != std::string::npos) return "it holds a zero character";
    std::size_t begin = 0;
    while (begin <= target.size()) {
        std::size_t end = target.find('/', begin);
        if (end == std::string::npos) end = target.size();
        if (target.compare(begin, end - begin, "..") == 0) return "it climbs out of its folder";
        begin = end + 1;
    }
    // What exists of the path is resolved with its links: a linked folder or file that leads
    // elsewhere would carry the write out of the game folder.
    std::error_code error;
    const fs::path folder = fs::canonical(gameFolder, error);
    if (error) return "the game folder cannot be resolved";
    fs::path walked = folder;
    for (const fs::path& part : fs::path(target)) {
        walked /= part;
        // A broken link cannot be resolved now, but could lead anywhere once its target exists.
        if (fs::is_symlink(fs::symlink_status(walked, error)) && !fs::exists(walked, error))
            return "it passes through a broken link";
    }
    const fs::path resolved = fs::weakly_canonical(folder / target, error);
    if (error) return "its path cannot be resolved";
    if (resolved == folder) return "it names the game folder itself";
    if (!IsStrictlyInside(resolved.string(), folder.string())) return "it leads outside the game folder";
    return "";
}
