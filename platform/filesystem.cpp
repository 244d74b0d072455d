/*
 * Wraps std::filesystem and POSIX calls so that a failed disk operation comes back as a return
 * value instead of an exception. Calls that reach the disk by a given path go through DiskPath,
 * which normalizes the separators, while the functions that split or compare paths work on the
 * text alone. Creating and deleting folders ends with a fresh look at the disk through FileType.
 */
#include "platform/filesystem.h"

#include "platform/stream.h"
#include "platform/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
fs::path DiskPath(const std::string& path) { return fs::path(NormalizePath(path)); }

// Index of the last separator ("\" or "/"), or npos.
std::size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

// Index of the extension's dot when it lies in the last path part, or npos.
std::size_t ExtensionDot(const std::string& path)
{
    std::size_t dot = path.rfind('.');
    std::size_t separator = LastSeparator(path);
    // In "a.b/c" the dot at 1 lies before the separator at 3, so there is no extension. A leading
    // dot does count: ".profile" has the extension "profile".
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return std::string::npos;
    return dot;
}
}  // namespace

int FileType(const std::string& path)
{
    std::error_code error;
    // Follows links: a link to a folder is a folder, and a dangling link is nothing. Whatever else
    // exists, a device for example, counts as a file.
    auto status = fs::status(DiskPath(path), error);
    if (error) return FILETYPE_NONE;
    if (fs::is_directory(status)) return FILETYPE_DIR;
    if (fs::exists(status)) return FILETYPE_FILE;
    return FILETYPE_NONE;
}

int64_t FileSize(const std::string& path)
{
    struct stat info;
    if (stat(DiskPath(path).c_str(), &info) != 0) return -1;
    return static_cast<int64_t>(info.st_size);
}

int64_t FileTime(const std::string& path)
{
    struct stat info;
    if (stat(DiskPath(path).c_str(), &info) != 0) return 0;
    return static_cast<int64_t>(info.st_mtime);
}

bool DeleteFile(const std::string& path)
{
    // fs::remove would also take an empty folder, so folders are refused first.
    if (FileType(path) != FILETYPE_FILE) return false;
    std::error_code error;
    return fs::remove(DiskPath(path), error);
}

bool RenameFile(const std::string& from, const std::string& to)
{
    std::error_code error;
    // An existing file at the destination is replaced; a move to another file system fails.
    fs::rename(DiskPath(from), DiskPath(to), error);
    return !error;
}

bool CopyFile(const std::string& from, const std::string& to)
{
    std::error_code error;
    fs::copy_file(DiskPath(from), DiskPath(to), fs::copy_options::overwrite_existing, error);
    return !error;
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* failure)
{
    const auto fail = [failure](int error) {
        if (failure) *failure = std::generic_category().message(error);
        return false;
    };
    const fs::path target = DiskPath(path);
    // Ends in ".tmp", so the packers know it for a temporary file if one is ever left behind.
    std::string temporary = target.string() + ".XXXXXX.tmp";
    // The 4 is the length of ".tmp", which mkstemps keeps while it fills in the six X's in place.
    // The file lies beside the target because rename cannot cross file systems.
    const int fd = mkstemps(temporary.data(), 4);
    if (fd < 0) return fail(errno);
    // The first step that failed says why.
    int error = 0;
    const auto* bytes = static_cast<const char*>(data);
    for (std::size_t done = 0; error == 0 && done < size;) {
        // write may take fewer bytes than offered: if 6 of 10 go out, the next round offers 4 from
        // offset 6. An interrupted call changes neither done nor error, so it is tried again.
        const ssize_t put = write(fd, bytes + done, size - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
        } else if (put == 0) {
            // Without an error here, a write that makes no progress would loop forever.
            error = EIO;
        } else if (errno != EINTR) {
            error = errno;
        }
    }
    // The file keeps the permissions a plain new file would get, not mkstemp's owner-only ones.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives the
    // file 0666 & ~022 = 0644.
    umask(mask);
    if (error == 0 && fchmod(fd, 0666 & ~mask) != 0) error = errno;
    // The bytes must be on the disk before the rename, or a system crash could leave the final
    // name on an incomplete file.
    if (error == 0 && fsync(fd) != 0) error = errno;
    // Closes after a failure too, but keeps the earlier error.
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temporary.c_str(), target.c_str()) == 0) return true;
    // With no error so far, it was rename that failed; errno is taken before unlink can change it.
    if (error == 0) error = errno;
    unlink(temporary.c_str());
    return fail(error);
}

bool CreateDir(const std::string& path, bool recurse)
{
    std::error_code error;
    if (recurse) {
        fs::create_directories(DiskPath(path), error);
    } else {
        fs::create_directory(DiskPath(path), error);
    }
    // Asking the disk makes a folder that was already there a success.
    return FileType(path) == FILETYPE_DIR;
}

bool DeleteDir(const std::string& path, bool recurse)
{
    if (FileType(path) != FILETYPE_DIR) return false;
    std::error_code error;
    if (recurse) {
        fs::remove_all(DiskPath(path), error);
    } else {
        // Takes only an empty folder; one with entries sets the error.
        fs::remove(DiskPath(path), error);
    }
    return !error && FileType(path) == FILETYPE_NONE;
}

std::vector<std::string> ReadDir(const std::string& path)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(DiskPath(path), error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    // The system lists entries in no fixed order. The sort compares bytes, so "Z" comes before
    // "a".
    std::sort(names.begin(), names.end());
    return names;
}

std::string CurrentDir()
{
    std::error_code error;
    return fs::current_path(error).string();
}

bool ChangeDir(const std::string& path) { return chdir(DiskPath(path).c_str()) == 0; }

bool RestrictToOwner(const std::string& path) { return chmod(DiskPath(path).c_str(), S_IRUSR | S_IWUSR) == 0; }

std::string StripDir(const std::string& path)
{
    std::size_t separator = LastSeparator(path);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string StripExt(const std::string& path)
{
    std::size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string StripAll(const std::string& path) { return StripExt(StripDir(path)); }

std::string ExtractDir(const std::string& path)
{
    std::size_t separator = LastSeparator(path);
    if (separator == std::string::npos) return std::string();
    // The root keeps its separator: "/a" gives "/", not an empty string.
    return path.substr(0, separator == 0 ? 1 : separator);
}

std::string ExtractExt(const std::string& path)
{
    std::size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

bool IsStrictlyInside(const std::string& path, const std::string& folder)
{
    const fs::path inner(path), outer(folder);
    auto part = inner.begin();
    // Whole parts are compared, so "/a/bc" is not inside "/a/b", as a test of the leading text
    // would claim.
    for (auto folderPart = outer.begin(); folderPart != outer.end(); ++folderPart, ++part)
        if (part == inner.end() || *part != *folderPart) return false;
    // Equal paths have no part left, and a folder is not inside itself.
    return part != inner.end();
}

bool IsConfinedPath(const std::string& path)
{
    std::string rest = NormalizePath(path);
    // One prefix is taken off: "pak::pak::x" still holds a ":" and is refused below.
    if (StartsWithIgnoreCase(rest, "pak::")) rest.erase(0, 5);
    // Any ":" left is another scheme or a drive letter.
    if (rest.empty() || rest.front() == '/' || rest.front() == '~' || rest.find(':') != std::string::npos)
        return false;
    std::size_t begin = 0;
    while (begin <= rest.size()) {
        std::size_t end = rest.find('/', begin);
        if (end == std::string::npos) end = rest.size();
        // Refuses a part that is exactly "..": "a/../b" fails at its second part, "a/..b" passes.
        if (rest.compare(begin, end - begin, "..") == 0) return false;
        begin = end + 1;
    }
    // C calls end a path at its first NUL, so they would open a shorter path than the one checked.
    return rest.find('\0') == std::string::npos;
}

std::string ExecutablePath()
{
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).string();
}

std::string AppDataDir()
{
    // The XDG rules ignore a relative data home.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') return dataHome;
    const char* home = std::getenv("HOME");
    std::string homeDir = (home && home[0]) ? home : "";
    // Without HOME, the user database supplies the home folder.
    if (homeDir.empty()) {
        if (const passwd* entry = getpwuid(getuid())) homeDir = entry->pw_dir;
    }
    return homeDir + "/.local/share";
}
