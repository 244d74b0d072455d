// Reading every entry of a 200 MB archive of compressible files through TPakFile, against
// plain zlib uncompress of the same stored entries in memory. Last line: "pak/zlib ratio: X"
// (target: at most 1.15).
#include "engine/pak_archive_format.h"
#include "engine/pak_file.h"
#include "engine/pak_file_enum.h"
#include "platform/filesystem.h"
#include "platform/stream.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Generates the files in a fresh temporary folder, packs them into one archive, then times two
// ways of unpacking every entry: through a loaded TPakFile, and by calling zlib on the archive's
// bytes. Both timings go through BestOf and leave a byte total behind. The folder is removed
// before those totals are checked, and the ratio is printed only when both equal the generated
// size.
constexpr int kFileCount = 200;
constexpr std::size_t kFileBytes = 1024 * 1024;
constexpr int kRounds = 3;

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Text-like bytes: words from a small vocabulary picked by a fixed generator, so the files
// compress about as well as scripts and INI files do.
std::string CompressibleText(uint32_t seed)
{
    static const char* const words[] = {"zombie", "weapon", "damage", "player", "health", "ammo",   "reload", "spawn",
                                        "map",    "layer",  "tile",   "entity", "script", "sound",  "image",  "frame",
                                        "=",      "[",      "]",      "\r\n",   "0",      "1",      "25",     "100",
                                        "Name",   "Speed",  "Range",  "Delay",  "true",   "false",  "Bin",    "Config"};
    std::string text;
    // The last pass starts below kFileBytes and adds at most a six-letter word and a space, so 16
    // spare bytes rule out a reallocation; the resize below cuts the excess.
    text.reserve(kFileBytes + 16);
    uint32_t state = seed * 2654435761u + 1;
    while (text.size() < kFileBytes) {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a few steps (the lowest five after 32),
        // which would make the text one short loop, so the word is picked from bit 16 upwards.
        text += words[(state >> 16) % (sizeof words / sizeof *words)];
        text += ' ';
    }
    text.resize(kFileBytes);
    return text;
}

// Keeps the fastest round, since other load on the machine can only add time. With no rounds it
// returns the 1e300 start value.
double BestOf(int rounds, const auto& body)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        body();
        best = std::min(best, MillisecondsSince(start));
    }
    return best;
}

}  // namespace

int main()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "drovask-pak-bench-XXXXXX").string();
    // mkdtemp overwrites the six X in place, so it needs the string's own writable buffer, and
    // pattern then holds the real folder name.
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path folder = pattern;
    std::filesystem::current_path(folder);

    auto start = std::chrono::steady_clock::now();
    CreateDir("Bin/Bench", true);
    for (int i = 0; i < kFileCount; ++i) {
        const std::string text = CompressibleText(static_cast<uint32_t>(i));
        SaveBytes("Bin/Bench/file" + std::to_string(i) + ".txt", text.data(), text.size());
    }
    std::printf("generated %d files of %zu bytes in %.0f ms\n", kFileCount, kFileBytes, MillisecondsSince(start));

    start = std::chrono::steady_clock::now();
    auto writer = TPakFile::Create();
    writer->Compressed = 1;
    writer->AddDirectory("Bin\\");
    if (!writer->Save("bench.pak")) {
        std::fprintf(stderr, "could not write the archive\n");
        return 1;
    }
    writer->Dispose();
    std::printf("packed into %lld bytes in %.0f ms\n", static_cast<long long>(FileSize("bench.pak")), MillisecondsSince(start));

    start = std::chrono::steady_clock::now();
    auto pak = TPakFile::Create();
    pak->Load("bench.pak");
    std::printf("loaded %d entries (with the MD5 of the file) in %.0f ms\n", pak->FileCount(), MillisecondsSince(start));

    // The names are gathered before the clock starts, so the timed rounds hold only the reads.
    std::vector<std::string> urls;
    for (auto it = pak->ObjectEnumerator(); it->HasNext();) urls.push_back(it->NextObject());

    std::size_t pakBytes = 0;
    const double pakMs = BestOf(kRounds, [&] {
        // Reset each round, so the total checked at the end is that of one round and not of three.
        pakBytes = 0;
        for (const auto& url : urls) pakBytes += pak->GetFileBank(url)->Size();
    });

    // The same stored entries, already in memory, through zlib alone.
    std::vector<uint8_t> archive;
    LoadBytes("bench.pak", archive);
    TBankStream headerStream(std::make_shared<TBank>(archive));
    TPakArchiveHeader header;
    std::string problem;
    ReadPakArchiveHeader(headerStream, header, problem);
    std::size_t zlibBytes = 0;
    const double zlibMs = BestOf(kRounds, [&] {
        zlibBytes = 0;
        for (const auto& entry : header.Entries) {
            const uint8_t* stored = archive.data() + header.DataStart + entry.Offset;
            // An entry starts with its unpacked length, low byte first: 00 00 10 00 gives 1048576.
            // The top byte is widened to unsigned before the shift, as 24 places could overflow an
            // int.
            const uint32_t size = stored[0] | stored[1] << 8 | stored[2] << 16 | uint32_t{stored[3]} << 24;
            // Plain new leaves the bytes unset; make_unique would zero them first and add that
            // time to zlib's side.
            std::unique_ptr<uint8_t[]> plain(new uint8_t[size]);
            uLongf length = size;
            // The compressed data follows the four length bytes. An entry that fails adds nothing,
            // so the totals below no longer match.
            if (uncompress(plain.get(), &length, stored + 4, static_cast<uLong>(entry.Size - 4)) == Z_OK) zlibBytes += length;
        }
    });

    pak->Dispose();
    std::filesystem::current_path(folder.parent_path());
    std::filesystem::remove_all(folder);

    // Both sides must have unpacked 200 * 1048576 = 209715200 bytes, otherwise the times do not
    // compare the same work.
    if (pakBytes != zlibBytes || pakBytes != kFileBytes * kFileCount) {
        std::fprintf(stderr, "read %zu bytes through the archive and %zu through zlib\n", pakBytes, zlibBytes);
        return 1;
    }
    std::printf("pak: every entry read in %.1f ms (best of %d)\n", pakMs, kRounds);
    std::printf("zlib uncompress: every entry in %.1f ms (best of %d)\n", zlibMs, kRounds);
    std::printf("pak/zlib ratio: %.3f\n", pakMs / zlibMs);
    return 0;
}
