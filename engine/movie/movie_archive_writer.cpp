/*
 * Compresses entries into a temporary file as they arrive and puts the entry table in front of
 * them at the end, when all sizes are known. parked_ ties the two halves together: it is the
 * offset of the next entry in Add and the number of bytes to copy in Finish.
 */
#include "engine/movie/movie_archive_writer.h"

#include "engine/bank_codec.h"
#include "engine/log.h"
#include "platform/stream.h"

#include <limits>
#include <vector>

TMovieArchiveWriter::TMovieArchiveWriter()
{
    header_.Compressed = 1;
    // The C library removes this file when it is closed. If it could not be made, Add and Finish
    // both return false.
    scratch_ = std::tmpfile();
    if (!scratch_) Log("Unable to record a movie: no scratch file could be made.", 1);
}

TMovieArchiveWriter::~TMovieArchiveWriter()
{
    if (scratch_) std::fclose(scratch_);
}

bool TMovieArchiveWriter::Add(const std::string& path, const TBank& plain)
{
    if (!scratch_) return false;
    const auto packed = CompressBank(plain, COMPRESSION_LEVEL);
    // Offsets are stored as 32-bit integers. With 2147483000 bytes parked, an entry of 647 bytes
    // still fits and one of 648 is refused.
    if (static_cast<int64_t>(packed->Size()) > std::numeric_limits<int32_t>::max() - parked_) {
        Log("Unable to add movie entry '" + path + "': the movie would not fit in 2 GB.", 1);
        return false;
    }
    if (std::fwrite(packed->Buf(), 1, packed->Size(), scratch_) != packed->Size()) {
        Log("Unable to add movie entry '" + path + "': the scratch file could not be written.", 1);
        return false;
    }
    // Offsets count from the first parked byte: entries of 100 and 50 bytes start at 0 and 100.
    header_.Entries.push_back({path, static_cast<int32_t>(parked_), static_cast<int32_t>(packed->Size())});
    parked_ += static_cast<int64_t>(packed->Size());
    return true;
}

bool TMovieArchiveWriter::Finish(const std::string& url)
{
    auto fail = [&](const std::string& reason) {
        Log("Unable to save movie '" + url + "': " + reason + ".", 1);
        return false;
    };
    if (!scratch_) return fail("nothing could be recorded");
    // The header is built in memory first, so a header that cannot be written fails before the
    // target file is opened.
    auto headerBank = std::make_shared<TBank>();
    TBankStream headerStream(headerBank);
    std::string problem;
    if (!WritePakArchiveHeader(headerStream, header_, problem)) return fail(problem);

    auto out = WriteStream(url);
    if (!out) return fail("it could not be opened for writing");
    try {
        out->WriteBytes(headerBank->Buf(), static_cast<int64_t>(headerBank->Size()));
        std::fflush(scratch_);
        // C requires a flush or a reposition between writing and reading the same file.
        std::rewind(scratch_);
        std::vector<uint8_t> block(1 << 16);
        int64_t left = parked_;
        // Copies in blocks of 64 KB: 150000 bytes go as 65536, 65536 and 18928.
        while (left > 0) {
            const auto wanted = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(block.size())));
            if (std::fread(block.data(), 1, wanted, scratch_) != wanted) return fail("the scratch file could not be read");
            out->WriteBytes(block.data(), static_cast<int64_t>(wanted));
            left -= static_cast<int64_t>(wanted);
        }
        std::fseek(scratch_, 0, SEEK_END);
        out->Flush();
        out->Close();
    } catch (const TStreamWriteException&) {
        return fail("writing it failed");
    }
    return true;
}
