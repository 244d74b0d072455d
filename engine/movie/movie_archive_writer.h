#pragma once
// Builds a movie's pak archive while it is being recorded: every entry is packed as it
// comes and parked in a scratch file, so a long recording does not pile up in memory.
// Finish writes the header with the entry table and then copies the parked bytes behind it.
#include "engine/pak_archive_format.h"
#include "platform/bank.h"

#include <cstdio>
#include <memory>
#include <string>

class TMovieArchiveWriter {
public:
    TMovieArchiveWriter();
    ~TMovieArchiveWriter();
    TMovieArchiveWriter(const TMovieArchiveWriter&) = delete;
    TMovieArchiveWriter& operator=(const TMovieArchiveWriter&) = delete;

    // Packs the plain bytes (compressed, as the archive says) and parks them. False (with a
    // log line) when they cannot be parked; the entry is then left out.
    bool Add(const std::string& path, const TBank& plain);
    int EntryCount() const { return static_cast<int>(header_.Entries.size()); }
    // Writes the archive to url; false (with a log line) when it cannot be written.
    bool Finish(const std::string& url);

    static constexpr int COMPRESSION_LEVEL = 9;

private:
    TPakArchiveHeader header_;
    std::FILE* scratch_ = nullptr;
    int64_t parked_ = 0;
};
