/*
 * Wraps a stdio file as a stream: Open checks the file and gives the handle to a shared stream,
 * which closes it on Close or destruction. Read and Write share a flag that tells which of them
 * ran last, so a change of direction gets its positioning call. Once closed, the stream reads,
 * writes and measures 0, and Seek answers -1.
 */
#include "platform/stream.h"

#include <cerrno>
#include <sys/stat.h>

std::shared_ptr<TFileStream> TFileStream::Open(const std::string& path, const char* mode)
{
    // Close-on-exec ("e"): a program we start never gets our files.
    std::FILE* file = std::fopen(NormalizePath(path).c_str(), (std::string(mode) + "e").c_str());
    if (!file) return nullptr;
    struct stat info;
    // fopen can open a folder for reading, so folders are turned away here as EISDIR.
    const int error = fstat(fileno(file), &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    if (error != 0) {
        std::fclose(file);
        // fclose may change errno, so the caller's reason is put back after it.
        errno = error;
        return nullptr;
    }
    auto stream = std::make_shared<TFileStream>();
    stream->file_ = file;
    return stream;
}

TFileStream::~TFileStream() { Close(); }

int64_t TFileStream::Read(void* buffer, int64_t count)
{
    if (!file_ || count <= 0) return 0;
    // stdio needs a positioning call between writing and reading on one stream.
    if (lastWrote_) std::fseek(file_, 0, SEEK_CUR);
    lastWrote_ = false;
    return static_cast<int64_t>(std::fread(buffer, 1, static_cast<std::size_t>(count), file_));
}

int64_t TFileStream::Write(const void* buffer, int64_t count)
{
    if (!file_ || count <= 0) return 0;
    if (!lastWrote_) std::fseek(file_, 0, SEEK_CUR);
    lastWrote_ = true;
    return static_cast<int64_t>(std::fwrite(buffer, 1, static_cast<std::size_t>(count), file_));
}

int64_t TFileStream::Pos() { return file_ ? static_cast<int64_t>(ftello(file_)) : 0; }

int64_t TFileStream::Size()
{
    if (!file_) return 0;
    if (lastWrote_) std::fflush(file_);  // buffered bytes count towards the size
    struct stat info;
    return fstat(fileno(file_), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
}

int64_t TFileStream::Seek(int64_t pos)
{
    if (!file_ || pos < 0 || fseeko(file_, static_cast<off_t>(pos), SEEK_SET) != 0) return -1;
    return pos;
}

void TFileStream::Flush()
{
    if (file_) std::fflush(file_);
}

void TFileStream::Close()
{
    if (file_) std::fclose(file_);
    // Makes a second Close, such as the destructor's, do nothing.
    file_ = nullptr;
}
