/*
 * Moves an archive's header and entry table between a stream and TPakArchiveHeader. Reading goes
 * through small helpers that compare the bytes left with what they are about to take; the first
 * failure ends the chain with a reason in problem. Entry offsets count from the end of the table,
 * so they can be checked only once the whole table has been read. Writing repeats the same field
 * order, so a change to one side needs the same change in the other.
 */
#include "engine/pak_archive_format.h"

#include "platform/stream.h"
#include "platform/text.h"

#include <limits>

namespace {

constexpr int64_t kTableRecordMinBytes = 12;  // path length, offset and size
// Paths beyond the longest a file system takes are hostile, not long.
constexpr int32_t kMaxPathBytes = 4096;
// The largest length that the uint16 in front of a header text can hold.
constexpr std::size_t kMaxHeaderTextBytes = 65535;

struct THeaderReader {
    TStream& Stream;
    // An absolute stream position like Pos(), not a length counted from the start of the header.
    int64_t End;

    int64_t Remaining() const { return End - Stream.Pos(); }
};

// Returns false in every case, so a caller can record the reason and leave in one statement.
bool Fail(std::string& problem, std::string reason)
{
    problem = std::move(reason);
    return false;
}

bool ReadText(THeaderReader& in, std::string& out, std::string& problem, const std::string& what)
{
    if (in.Remaining() < 2) return Fail(problem, "it ends inside its " + what);
    const uint16_t length = in.Stream.ReadShort();
    // A stored length of 10 with 9 bytes left fails here, before the string is read. Length 0
    // passes and gives an empty text.
    if (in.Remaining() < length) return Fail(problem, "it ends inside its " + what);
    out = BytesToText(in.Stream.ReadString(length));
    return true;
}

bool ReadFlag(THeaderReader& in, int& flag, std::string& problem, const std::string& what)
{
    if (in.Remaining() < 1) return Fail(problem, "it ends inside its header");
    const uint8_t value = in.Stream.ReadByte();
    if (value > 1) return Fail(problem, "its " + what + " is " + std::to_string(value) + " instead of 0 or 1");
    flag = value;
    return true;
}

// Checks only that four bytes are there. ReadTable judges the value, negative ones included, once
// the texts between count and table have been read.
bool ReadCount(THeaderReader& in, int32_t& count, std::string& problem)
{
    if (in.Remaining() < 4) return Fail(problem, "it ends inside its header");
    count = in.Stream.ReadInt();
    return true;
}

bool ReadTable(THeaderReader& in, int32_t count, std::vector<TPakTableEntry>& entries, std::string& problem)
{
    // Bounds the resize below by what the file could hold: with 120 bytes left a count of 10
    // passes and 11 is refused.
    if (count < 0 || count > in.Remaining() / kTableRecordMinBytes)
        return Fail(problem, "its entry count " + std::to_string(count) + " does not fit the file");
    entries.resize(static_cast<std::size_t>(count));
    for (auto& entry : entries) {
        // The count check assumed empty paths. Real paths use up the bytes faster, so each record
        // is checked again.
        if (in.Remaining() < kTableRecordMinBytes) return Fail(problem, "it ends inside its entry table");
        const int32_t length = in.Stream.ReadInt();
        // The 8 covers the offset and size behind the path: a 20-byte path needs 28 bytes left.
        if (length < 0 || length > kMaxPathBytes || in.Remaining() < int64_t{length} + 8)
            return Fail(problem, "an entry path length of " + std::to_string(length) + " does not fit the file");
        entry.URL = BytesToText(in.Stream.ReadString(length));
        entry.Offset = in.Stream.ReadInt();
        entry.Size = in.Stream.ReadInt();
    }
    return true;
}

bool CheckDataArea(const TPakArchiveHeader& header, std::string& problem)
{
    for (const auto& entry : header.Entries) {
        // The sum is made in 64 bits because two large int32 values would overflow. An entry may
        // end exactly at the end: offset 90 with size 10 fits a data area of 100.
        if (entry.Offset < 0 || entry.Size < 0 || int64_t{entry.Offset} + entry.Size > header.DataSize) {
            return Fail(problem, "the data of entry '" + entry.URL + "' lies outside the file");
        }
    }
    return true;
}

bool WriteText(TStream& stream, const std::string& text, std::string& problem, const std::string& what)
{
    const std::string bytes = NarrowToBytes(text);
    // Measured after narrowing, since those are the bytes stored. Without this check the cast
    // below would write a length of 65536 as 0.
    if (bytes.size() > kMaxHeaderTextBytes) return Fail(problem, "its " + what + " is longer than 65535 characters");
    stream.WriteShort(static_cast<uint16_t>(bytes.size()));
    stream.WriteString(bytes);
    return true;
}

}  // namespace

TPakReadResult ReadPakArchiveHeader(TStream& stream, TPakArchiveHeader& header, std::string& problem)
{
    THeaderReader in{stream, stream.Size()};
    // Too short a stream counts as NotPak, not Corrupt, and problem stays unset.
    if (in.Remaining() < 3 || stream.ReadString(3) != "PAK") return TPakReadResult::NotPak;

    int32_t count = 0;
    // The && chain runs left to right and stops at the first failure, so the order of these calls
    // is the file layout.
    const bool tableRead = ReadFlag(in, header.Encrypted, problem, "scrambled flag") &&
                           ReadFlag(in, header.Compressed, problem, "compressed flag") && ReadCount(in, count, problem) &&
                           ReadText(in, header.Author, problem, "author") &&
                           ReadText(in, header.Description, problem, "description") &&
                           ReadText(in, header.PakVersion, problem, "version") &&
                           ReadText(in, header.DownloadLocation, problem, "download location") &&
                           ReadTable(in, count, header.Entries, problem);
    if (!tableRead) return TPakReadResult::Corrupt;

    // Valid only here, with the stream just behind the last table record.
    header.DataStart = stream.Pos();
    header.DataSize = in.Remaining();
    return CheckDataArea(header, problem) ? TPakReadResult::Ok : TPakReadResult::Corrupt;
}

bool WritePakArchiveHeader(TStream& stream, const TPakArchiveHeader& header, std::string& problem)
{
    // Checks happen while writing, so after a false return the stream may already hold part of a
    // header.
    stream.WriteString("PAK");
    stream.WriteByte(static_cast<uint8_t>(header.Encrypted));
    stream.WriteByte(static_cast<uint8_t>(header.Compressed));
    if (header.Entries.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return Fail(problem, "it has too many entries");
    stream.WriteInt(static_cast<int32_t>(header.Entries.size()));
    if (!WriteText(stream, header.Author, problem, "author") || !WriteText(stream, header.Description, problem, "description") ||
        !WriteText(stream, header.PakVersion, problem, "version") ||
        !WriteText(stream, header.DownloadLocation, problem, "download location"))
        return false;
    for (const auto& entry : header.Entries) {
        const std::string path = NarrowToBytes(entry.URL);
        // The same limit as in ReadTable, so a path accepted here is not refused for its length on
        // loading.
        if (path.size() > static_cast<std::size_t>(kMaxPathBytes))
            return Fail(problem, "the path of entry '" + entry.URL + "' is too long");
        stream.WriteInt(static_cast<int32_t>(path.size()));
        stream.WriteString(path);
        // Written as given: the caller must have worked out offsets and stored sizes beforehand.
        stream.WriteInt(entry.Offset);
        stream.WriteInt(entry.Size);
    }
    return true;
}
