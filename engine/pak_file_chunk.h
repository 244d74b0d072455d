#pragma once
// One entry of a pak archive: its stored path and where its stored bytes lie, or the plain
// bytes it was added with.
#include "platform/bank.h"
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <string>

class TStream;

// The data area of one loaded archive file and how its entries were packed. Every entry
// read from that file shares it, so entries keep reading their own file (with its own flags)
// when the archive later loads another one.
struct TPakDataArea {
    std::shared_ptr<TStream> Stream;
    int64_t Start = 0;  // stream position where the data area begins
    int64_t Size = 0;   // bytes from Start to the end of the file
    int Encrypted = 0;
    int Compressed = 0;
    std::string EncryptionKey;
};

class TPakFileChunk : public TObject {
public:
    std::shared_ptr<TBank> Data;  // plain bytes when added from memory, else null
    std::string URL;
    int32_t DataOffset = 0;
    int32_t DataSize = 0;

    // The bytes to store: the plain bytes, compressed and then scrambled as the flags say.
    // Null when the plain bytes cannot be obtained.
    std::shared_ptr<TBank> CompileDataBank(int encrypted, int compressed, int level, const std::string& key) const;
    // DataSize stored bytes read from stream at its position, descrambled and then
    // decompressed as the flags say. Null (with a log line) when they cannot be read or decoded.
    std::shared_ptr<TBank> GetDataBank(TStream& stream, int encrypted, int compressed, const std::string& key) const;

    // The entry's plain bytes: Data, the unpacked bytes of a loaded entry, else the disk
    // file at URL. Null when none of them can be read.
    std::shared_ptr<TBank> GetPlainBank() const;

    void SetDataArea(std::shared_ptr<const TPakDataArea> area) { _area = std::move(area); }
    const std::shared_ptr<const TPakDataArea>& DataArea() const { return _area; }

private:
    // Both need a loaded entry (one with a data area).
    bool SeekToStoredBytes() const;
    std::shared_ptr<TBank> ReadStoredBank() const;
    std::shared_ptr<TBank> ReadFromArea() const;

    std::shared_ptr<const TPakDataArea> _area;
};
