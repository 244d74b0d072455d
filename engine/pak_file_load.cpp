/*
 * Opens an archive file, has its header and table checked, and turns each table entry into a
 * chunk. No entry bytes are read here; the chunks share one data area and read from its stream on
 * demand. Archive fields and entries change only after all checks pass, but Hash and SourceURL are
 * set before them.
 */
#include "engine/digest.h"
#include "engine/log.h"
#include "engine/pak_archive_format.h"
#include "engine/pak_file.h"
#include "platform/stream.h"

namespace {

constexpr int kHashBlockSize = 4194304;

}  // namespace

int TPakFile::Load(const std::string& url)
{
    Hash = FileMD5(url, kHashBlockSize);
    SourceURL = url;
    auto stream = ReadStream(url);
    if (!stream) return 0;

    TPakArchiveHeader header;
    std::string problem;
    TPakReadResult result;
    try {
        result = ReadPakArchiveHeader(*stream, header, problem);
    } catch (const TStreamReadException&) {
        // Treated as corrupt so that the failure reaches the shared log line below.
        result = TPakReadResult::Corrupt;
        problem = "it could not be read";
    }
    // Catches a missing key only; a wrong one is not noticed here.
    if (result == TPakReadResult::Ok && header.Encrypted && EncryptionKey.empty()) {
        result = TPakReadResult::Corrupt;
        problem = "it is scrambled but no key was given";
    }
    if (result == TPakReadResult::NotPak) {
        Log("Unable to load pak file '" + url + "': it is not a pak archive.", 1);
        return 0;
    }
    if (result == TPakReadResult::Corrupt) {
        Log("Unable to load pak file '" + url + "': " + problem + ".", 1);
        return 0;
    }

    Encrypted = header.Encrypted;
    Compressed = header.Compressed;
    Author = header.Author;
    Description = header.Description;
    PakVersion = header.PakVersion;
    DownloadLocation = header.DownloadLocation;

    auto area = std::make_shared<TPakDataArea>();
    area->Stream = stream;
    area->Start = header.DataStart;
    area->Size = header.DataSize;
    // Copies, so changing the archive's flags or key later does not alter how these entries are
    // unpacked.
    area->Encrypted = Encrypted;
    area->Compressed = Compressed;
    area->EncryptionKey = EncryptionKey;
    for (const auto& entry : header.Entries) {
        auto chunk = std::make_shared<TPakFileChunk>();
        chunk->URL = entry.URL;
        chunk->DataOffset = entry.Offset;
        chunk->DataSize = entry.Size;
        chunk->SetDataArea(area);
        AddToMap(chunk);
        _fileList.push_back(chunk);
    }
    // An earlier stream lives on while chunks loaded from it hold their data area.
    _mainDataStream = stream;
    _mainDataOffset = header.DataStart;
    return 1;
}
