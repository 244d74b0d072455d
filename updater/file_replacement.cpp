#include "updater/file_replacement.h"

#include "platform/clock.h"
#include "updater/updater_actions.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int RETRY_PAUSE_MS = 10;

// A write that moves no byte (a full disk, a size limit) ends the loop as a failure.
bool WriteInPieces(int fd, const uint8_t* bytes, std::size_t size)
{
    std::size_t written = 0;
    while (written < size) {
        const std::size_t piece = std::min(UPDATE_WRITE_PIECE, size - written);
        const ssize_t moved = write(fd, bytes + written, piece);
        if (moved < 0 && errno == EINTR) continue;
        if (moved <= 0) return false;
        written += static_cast<std::size_t>(moved);
    }
    return true;
}

// Writes the part file from scratch; a stale one (or a link of that name) is removed first,
// and the new one is created exclusively, so the write cannot follow a link elsewhere.
bool WritePartFile(const std::string& part, const uint8_t* bytes, std::size_t size, mode_t mode)
{
    unlink(part.c_str());
    const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = WriteInPieces(fd, bytes, size) && fchmod(fd, mode) == 0;
    const bool closed = close(fd) == 0;
    return written && closed;
}

// Repeats attempt until it succeeds or the wait for things in the way is over.
template <class Attempt>
bool RetryWhileInTheWay(int64_t start, Attempt attempt)
{
    for (;;) {
        if (attempt()) return true;
        if (MilliSecs() - start >= UPDATE_REMOVE_WAIT_MS) return false;
        UpdaterActions().Wait(RETRY_PAUSE_MS);
    }
}

}  // namespace

void ReplaceWithFile(const std::string& name, const uint8_t* bytes, std::size_t size)
{
    const std::string part = name + ".update-part";
    struct stat old = {};
    const bool replacesFile = lstat(name.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = replacesFile ? (old.st_mode & 0777) : 0644;
    if (!WritePartFile(part, bytes, size, mode)) {
        unlink(part.c_str());
        throw TUpdateFailure("Failed to access file: " + name + ".");
    }

    const int64_t start = MilliSecs();
    const bool replaced = RetryWhileInTheWay(start, [&] {
        std::error_code ignored;
        // A folder in the way goes with its contents; links inside it are removed, not followed.
        if (fs::is_directory(fs::symlink_status(name, ignored))) fs::remove_all(name, ignored);
        return std::rename(part.c_str(), name.c_str()) == 0;
    });
    if (!replaced) {
        unlink(part.c_str());
        throw TUpdateFailure("Failed to delete file: " + name);
    }
}
