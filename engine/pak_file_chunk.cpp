#include "engine/pak_file_chunk.h"

#include "engine/bank_codec.h"
#include "engine/log.h"
#include "engine/pak_disk.h"
#include "engine/program_globals.h"
#include "platform/stream.h"

#include <cstdint>

namespace {

// Keeps one entry from claiming the machine's memory (the inflater refuses sizes its data
// cannot reach on its own).
constexpr std::size_t kMaxEntryBytes = std::size_t{1} << 30;

std::shared_ptr<TBank> CopyBank(const TBank& bank) { return std::make_shared<TBank>(bank.Bytes); }

}  // namespace

std::shared_ptr<TBank> TPakFileChunk::CompileDataBank(int encrypted, int compressed, int level, const std::string& key) const
{
    // A loaded entry already packed the same way keeps its stored bytes as they are, so a
    // re-saved archive comes out byte for byte the same.
    if (!Data && _area && _area->Encrypted == encrypted && _area->Compressed == compressed &&
        (!encrypted || _area->EncryptionKey == key))
        return ReadStoredBank();

    auto bank = GetPlainBank();
    if (!bank) return nullptr;
    if (compressed) bank = CompressBank(*bank, level);
    if (encrypted) bank = EncryptBank(*bank, key);
    return bank;
}

std::shared_ptr<TBank> TPakFileChunk::GetDataBank(TStream& stream, int encrypted, int compressed, const std::string& key) const
{
    // An empty entry may stand for a loose file of the same path while developing.
    if (DataSize == 0 && DeveloperMode && ConfinedDiskFileExists(URL)) return ReadDiskBank(URL);
    if (DataSize < 0) return nullptr;

    auto bank = TBank::Create(static_cast<std::size_t>(DataSize));
    if (stream.Read(bank->Buf(), DataSize) != DataSize) {
        Log("Unable to read pak entry '" + URL + "': its data runs past the end of the archive.", 1);
        return nullptr;
    }
    if (encrypted) {
        if (key.empty() && DataSize > 0) {
            Log("Unable to read pak entry '" + URL + "': the archive is scrambled but no key was given.", 1);
            return nullptr;
        }
        bank = DecryptBank(*bank, key);
    }
    if (compressed) {
        bank = DecompressBank(*bank, kMaxEntryBytes);
        if (!bank) Log("Unable to read pak entry '" + URL + "': its compressed data is corrupt.", 1);
    }
    return bank;
}

std::shared_ptr<TBank> TPakFileChunk::GetPlainBank() const
{
    if (Data) return CopyBank(*Data);
    if (_area) return ReadFromArea();
    return ReadDiskBank(URL);
}

bool TPakFileChunk::SeekToStoredBytes() const
{
    if (DataOffset < 0 || DataSize < 0 || int64_t{DataOffset} + DataSize > _area->Size) {
        Log("Unable to read pak entry '" + URL + "': its data lies outside the archive.", 1);
        return false;
    }
    if (_area->Stream->Seek(_area->Start + DataOffset) < 0) {
        Log("Unable to read pak entry '" + URL + "': cannot seek in the archive.", 1);
        return false;
    }
    return true;
}

std::shared_ptr<TBank> TPakFileChunk::ReadStoredBank() const
{
    if (!SeekToStoredBytes()) return nullptr;
    auto bank = TBank::Create(static_cast<std::size_t>(DataSize));
    if (_area->Stream->Read(bank->Buf(), DataSize) != DataSize) return nullptr;
    return bank;
}

std::shared_ptr<TBank> TPakFileChunk::ReadFromArea() const
{
    if (!SeekToStoredBytes()) return nullptr;
    return GetDataBank(*_area->Stream, _area->Encrypted, _area->Compressed, _area->EncryptionKey);
}
