#pragma once
// The byte layout of a pak archive's header and entry table (all integers little-endian,
// texts one byte per character):
//   "PAK", Encrypted (1 byte), Compressed (1 byte), entry count (int32),
//   Author, Description, PakVersion, DownloadLocation (each a uint16 length, then the bytes),
//   per entry: path length (int32), path, offset into the data area (int32), stored size (int32),
//   then the data area: every entry's stored bytes in table order.
#include <cstdint>
#include <string>
#include <vector>

class TStream;

struct TPakTableEntry {
    std::string URL;
    int32_t Offset = 0;
    int32_t Size = 0;
};

struct TPakArchiveHeader {
    int Encrypted = 0;
    int Compressed = 0;
    std::string Author;
    std::string Description;
    std::string PakVersion;
    std::string DownloadLocation;
    std::vector<TPakTableEntry> Entries;
    int64_t DataStart = 0;  // stream position of the data area
    int64_t DataSize = 0;   // bytes of the data area up to the end of the stream
};

enum class TPakReadResult { Ok, NotPak, Corrupt };

// Reads a header and entry table from the stream's position. Every length, count, offset
// and size is checked against the bytes really there before anything is allocated; a
// corrupt archive gives Corrupt with a reason in problem, and header is then incomplete.
TPakReadResult ReadPakArchiveHeader(TStream& stream, TPakArchiveHeader& header, std::string& problem);

// Writes the header and table as laid out above (texts given as UTF-8, stored narrowed).
// Returns false with a reason in problem when a text or path does not fit its length field.
bool WritePakArchiveHeader(TStream& stream, const TPakArchiveHeader& header, std::string& problem);
