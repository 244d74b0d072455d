/*
 * Maps IPv4 addresses to countries using a database file kept whole in memory. LoadDatabase resets
 * all state, reads the file, takes edition and record layout from its tail and loads the flags.
 * LookupIP then parses an address, lets SeekCountry walk the binary tree bit by bit, and turns the
 * leaf into an index into the country tables. The static members describe the one loaded database,
 * so loading another replaces it for every later lookup.
 */
#include "net/geoip.h"

#include "engine/log.h"
#include "engine/pak_file_api.h"
#include "platform/filesystem.h"
#include "platform/stream.h"

#include <arpa/inet.h>

std::array<std::shared_ptr<TImage>, TGeoIP::COUNTRY_COUNT> TGeoIP::CountryFlags;
std::shared_ptr<TBank> TGeoIP::DatabaseStream;
int32_t TGeoIP::DatabaseType = TGeoIP::COUNTRY_EDITION;
int32_t TGeoIP::RecordLength = TGeoIP::STANDARD_RECORD_LENGTH;
// Tree values below this are node numbers; values from here on are leaves.
int32_t TGeoIP::DatabaseSegments = TGeoIP::COUNTRY_BEGIN;

namespace {

constexpr int MARKER_SEARCHES = 20;

// An unsigned little-endian number of count bytes at offset, or -1 past the end.
int64_t ReadLittleEndian(const TBank& bank, int64_t offset, int count)
{
    if (offset < 0 || offset + count > static_cast<int64_t>(bank.Size())) return -1;
    int64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bank.Bytes[static_cast<std::size_t>(offset + i)];
    return value;
}

// The structure information: three 0xFF bytes, the edition, and for some editions the
// first leaf value; searched backwards from the end.
void ReadStructureInfo(const TBank& bank)
{
    // Tries up to 20 positions, from size - 3 back to size - 22. If no marker turns up, the
    // defaults set by CloseDatabase stand and the file is read as a country edition.
    int64_t pos = static_cast<int64_t>(bank.Size()) - 3;
    for (int i = 0; i < MARKER_SEARCHES && pos >= 0; ++i, --pos) {
        if (ReadLittleEndian(bank, pos, 3) != 0xFFFFFF) continue;
        const int64_t edition = ReadLittleEndian(bank, pos + 3, 1);
        if (edition < 0) break;
        // Some files store the edition with 105 added, so 106 becomes 1, COUNTRY_EDITION.
        TGeoIP::DatabaseType = static_cast<int32_t>(edition > 105 ? edition - 105 : edition);
        switch (TGeoIP::DatabaseType) {
        case TGeoIP::REGION_EDITION_REV0:
            TGeoIP::DatabaseSegments = TGeoIP::STATE_BEGIN_REV0;
            break;
        case TGeoIP::REGION_EDITION_REV1:
            TGeoIP::DatabaseSegments = TGeoIP::STATE_BEGIN_REV1;
            break;
        case TGeoIP::CITY_EDITION_REV0:
        case TGeoIP::CITY_EDITION_REV1:
        case TGeoIP::ORG_EDITION:
        case TGeoIP::ISP_EDITION:
        case TGeoIP::ASNUM_EDITION: {
            const int64_t segments = ReadLittleEndian(bank, pos + 4, TGeoIP::SEGMENT_RECORD_LENGTH);
            TGeoIP::DatabaseSegments = segments < 0 ? TGeoIP::COUNTRY_BEGIN : static_cast<int32_t>(segments);
            const bool city = TGeoIP::DatabaseType == TGeoIP::CITY_EDITION_REV0 ||
                              TGeoIP::DatabaseType == TGeoIP::CITY_EDITION_REV1;
            // The record length sets the node size: two 3-byte records make 6 bytes, two 4-byte
            // records make 8.
            TGeoIP::RecordLength = city ? TGeoIP::STANDARD_RECORD_LENGTH : TGeoIP::ORG_RECORD_LENGTH;
            break;
        }
        default: break;
        }
        return;
    }
}

}  // namespace

int TGeoIP::LoadDatabase(const std::string& path)
{
    // Closing first means a failed load leaves no database at all, and ReadStructureInfo starts
    // from the defaults it relies on.
    CloseDatabase();
    std::vector<uint8_t> bytes;
    if (!LoadBytes(path, bytes)) {
        Log("Unable to load GeoIP database '" + path + "'.", 1);
        return 0;
    }
    DatabaseStream = std::make_shared<TBank>(std::move(bytes));
    ReadStructureInfo(*DatabaseStream);
    LoadFlags();
    return 1;
}

void TGeoIP::LoadFlags()
{
    for (std::size_t i = 0; i < COUNTRY_COUNT; ++i) {
        const std::string path = std::string("pak::Bin\\Graphics\\GeoIP\\Flags\\") + CountryCodes[i] + ".png";
        // A code without an image file keeps a null flag.
        if (!CountryFlags[i] && FileExists(path)) CountryFlags[i] = LoadImage(path, -1);
    }
}

void TGeoIP::CloseDatabase()
{
    DatabaseStream.reset();
    CountryFlags = {};
    DatabaseType = COUNTRY_EDITION;
    RecordLength = STANDARD_RECORD_LENGTH;
    DatabaseSegments = COUNTRY_BEGIN;
}

// Walks from the highest address bit down; each node holds two records, the first for bit 0 and
// the second for bit 1. With 3-byte records node 5 starts at byte 30, so a 1 bit reads byte 33.
// The 32 rounds also bound the walk when damaged pointers form a loop.
int64_t TGeoIP::SeekCountry(int64_t ip)
{
    if (!DatabaseStream) return 0;
    const TBank& bank = *DatabaseStream;
    int64_t offset = 0;
    for (int depth = 31; depth >= 0; --depth) {
        const int64_t node = offset * 2 * RecordLength;
        const bool one = ((ip >> depth) & 1) != 0;
        const int64_t pointer = ReadLittleEndian(bank, node + (one ? RecordLength : 0), RecordLength);
        if (pointer < 0) return 0;  // the tree points past the file
        if (pointer >= DatabaseSegments) return pointer;
        offset = pointer;
    }
    return 0;
}

std::shared_ptr<TGeoIPResult> TGeoIP::LookupIP(const std::string& address)
{
    // City leaves do not index the country tables, so there is no country answer; callers must
    // expect null.
    if (DatabaseType == CITY_EDITION_REV1 || DatabaseType == CITY_EDITION_REV0) return nullptr;
    auto result = std::make_shared<TGeoIPResult>();
    in_addr parsed{};
    // Dotted addresses only: a host name would mean a look-up on the network.
    if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) return result;
    // inet_pton stores network byte order, while SeekCountry needs the first octet in the top
    // bits.
    const int64_t value = SeekCountry(static_cast<int64_t>(ntohl(parsed.s_addr)));
    const int64_t index = value - COUNTRY_BEGIN;
    // Leaf 16776961 gives index 1. COUNTRY_BEGIN itself, index 0, means no country, and the 0 that
    // SeekCountry returns on failure makes the index negative.
    if (value == COUNTRY_BEGIN || index < 0 || index >= static_cast<int64_t>(COUNTRY_COUNT)) return result;
    result->IP = address;
    result->Country = CountryNames[static_cast<std::size_t>(index)];
    result->CountryShort = CountryCodes[static_cast<std::size_t>(index)];
    result->CountryIndex = static_cast<int32_t>(index);
    result->CountryFlag = CountryFlags[static_cast<std::size_t>(index)];
    return result;
}

// Looks at the root node alone: when both halves of the address space lead straight to the "no
// country" leaf, no address can have one.
bool TGeoIP::HoldsCountries()
{
    if (!DatabaseStream) return false;
    const int64_t zero = ReadLittleEndian(*DatabaseStream, 0, RecordLength);
    const int64_t one = ReadLittleEndian(*DatabaseStream, RecordLength, RecordLength);
    return zero >= 0 && one >= 0 && !(zero == COUNTRY_BEGIN && one == COUNTRY_BEGIN);
}

// Works on the low 32 bits only: 0x01020304 becomes 0x04030201.
int64_t TGeoIP::SwapBytes(int64_t value)
{
    const auto low = static_cast<uint32_t>(value);
    return static_cast<int64_t>(((low & 0xFF) << 24) | ((low & 0xFF00) << 8) | ((low >> 8) & 0xFF00) | (low >> 24));
}

// First byte most significant. Missing bytes count as zero and those after the fourth are ignored:
// {1, 2} gives 0x01020000.
int64_t TGeoIP::BytesToLong(const std::vector<uint8_t>& bytes)
{
    int64_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | (i < bytes.size() ? bytes[i] : 0);
    return value;
}

void LoadCountryDatabase(const std::string& gamePath, const std::string& systemPath)
{
    const bool gameLoaded = FileExists(gamePath) && TGeoIP::LoadDatabase(gamePath) == 1;
    if (gameLoaded && TGeoIP::HoldsCountries()) return;
    // Tested before loading, because LoadDatabase closes the game's database first; without a
    // system file the game's own stays loaded, even if it holds no countries.
    if (FileType(systemPath) != FILETYPE_FILE) return;
    if (TGeoIP::LoadDatabase(systemPath) == 1) Log("Country lookups use '" + systemPath + "'.");
}
