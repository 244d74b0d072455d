/*
 * Packs the entries of _fileList into memory, builds a header that records where each one lies,
 * and writes header and data to url. The header needs every packed size, so packing comes first,
 * then the header, then the data in the order of its entries. Each failure found here is logged
 * and gives 0; success gives 1.
 */
#include "engine/log.h"
#include "engine/pak_archive_format.h"
#include "engine/pak_file.h"
#include "platform/stream.h"

#include <exception>
#include <limits>

int TPakFile::Save(const std::string& url)
{
    auto fail = [&](const std::string& reason) {
        Log("Unable to save pak file '" + url + "': " + reason + ".", 1);
        return 0;
    };
    if (Encrypted && EncryptionKey.empty()) return fail("it is to be scrambled but no key was given");

    TPakArchiveHeader header;
    header.Encrypted = Encrypted;
    header.Compressed = Compressed;
    header.Author = Author;
    header.Description = Description;
    header.PakVersion = PakVersion;
    header.DownloadLocation = DownloadLocation;

    // Every entry is packed before the output is opened, so a failure leaves an existing
    // file untouched.
    std::vector<std::shared_ptr<TBank>> stored;
    // Offsets count from the first entry's data and leave out the header's size: packed sizes 100
    // and 50 give offsets 0 and 100.
    int64_t offset = 0;
    for (const auto& chunk : _fileList) {
        std::shared_ptr<TBank> bank;
        try {
            bank = chunk->CompileDataBank(Encrypted, Compressed, CompressionLevel, EncryptionKey);
        } catch (const std::exception& error) {
            return fail("entry '" + chunk->URL + "' could not be packed (" + error.what() + ")");
        }
        if (!bank) return fail("the data of entry '" + chunk->URL + "' could not be read");
        // Subtracting from the limit keeps the test itself from overflowing, and a bank that
        // passes makes both casts to 32 bits below lossless.
        if (static_cast<int64_t>(bank->Size()) > std::numeric_limits<int32_t>::max() - offset)
            return fail("its data would not fit in 2 GB");
        header.Entries.push_back({chunk->URL, static_cast<int32_t>(offset), static_cast<int32_t>(bank->Size())});
        offset += static_cast<int64_t>(bank->Size());
        stored.push_back(std::move(bank));
    }

    auto headerBank = std::make_shared<TBank>();
    TBankStream headerStream(headerBank);
    std::string problem;
    if (!WritePakArchiveHeader(headerStream, header, problem)) return fail(problem);

    auto out = WriteStream(url);
    if (!out) return fail("it could not be opened for writing");
    try {
        out->WriteBytes(headerBank->Buf(), static_cast<int64_t>(headerBank->Size()));
        for (const auto& bank : stored) out->WriteBytes(bank->Buf(), static_cast<int64_t>(bank->Size()));
        out->Flush();
        out->Close();
    } catch (const TStreamWriteException&) {
        return fail("writing it failed");
    }
    return 1;
}
