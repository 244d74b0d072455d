#pragma once
// IPv4 address to country, from a database in the legacy binary country format held whole
// in memory: a binary tree over the address bits whose leaves index the country tables.
// Every read is bounded by the file, so a damaged or hostile file gives empty answers.
#include "engine/graphics/image.h"
#include "platform/bank.h"
#include "platform/object.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TGeoIPResult : public TObject {
public:
    std::string IP;  // "" when the address has no country
    std::string Country;
    std::string CountryShort;
    int32_t CountryIndex = 0;
    std::shared_ptr<TImage> CountryFlag;  // null when the code has no flag image
};

class TGeoIP {
public:
    static constexpr int32_t COUNTRY_EDITION = 1;
    static constexpr int32_t REGION_EDITION_REV0 = 7;
    static constexpr int32_t REGION_EDITION_REV1 = 3;
    static constexpr int32_t CITY_EDITION_REV0 = 6;
    static constexpr int32_t CITY_EDITION_REV1 = 2;
    static constexpr int32_t ORG_EDITION = 5;
    static constexpr int32_t ISP_EDITION = 4;
    static constexpr int32_t PROXY_EDITION = 8;
    static constexpr int32_t ASNUM_EDITION = 9;
    static constexpr int32_t NETSPEED_EDITION = 10;
    static constexpr int32_t US_OFFSET = 1;
    static constexpr int32_t CANADA_OFFSET = 677;
    static constexpr int32_t WORLD_OFFSET = 1353;
    static constexpr int32_t COUNTRY_BEGIN = 16776960;
    static constexpr int32_t STATE_BEGIN = 16700000;
    static constexpr int32_t STATE_BEGIN_REV0 = 16700000;
    static constexpr int32_t STATE_BEGIN_REV1 = 16000000;
    static constexpr int32_t STRUCTURE_INFO_MAX_SIZE = 20;
    static constexpr int32_t DATABASE_INFO_MAX_SIZE = 100;
    static constexpr int32_t FULL_RECORD_LENGTH = 100;
    static constexpr int32_t SEGMENT_RECORD_LENGTH = 3;
    static constexpr int32_t STANDARD_RECORD_LENGTH = 3;
    static constexpr int32_t ORG_RECORD_LENGTH = 4;
    static constexpr int32_t MAX_RECORD_LENGTH = 4;
    static constexpr int32_t MAX_ORG_RECORD_LENGTH = 1000;
    static constexpr int32_t FIPS_RANGE = 360;
    static constexpr std::size_t COUNTRY_COUNT = 253;

    static const std::array<const char*, COUNTRY_COUNT> CountryCodes;
    static const std::array<const char*, COUNTRY_COUNT> CountryNames;
    static std::array<std::shared_ptr<TImage>, COUNTRY_COUNT> CountryFlags;

    // The whole file in memory; null until loaded.
    static std::shared_ptr<TBank> DatabaseStream;
    static int32_t DatabaseType;
    static int32_t RecordLength;
    static int32_t DatabaseSegments;

    // Reads the file and its structure information, then the flag images. 0 when the file
    // cannot be read (every lookup then answers no country).
    static int LoadDatabase(const std::string& path);
    // A new result (empty for no country, an address that is not dotted IPv4, or no
    // database), or null for the city editions.
    static std::shared_ptr<TGeoIPResult> LookupIP(const std::string& address);
    // The leaf for the address, or 0 when 32 levels (or the file) end without one.
    static int64_t SeekCountry(int64_t ip);
    static void CloseDatabase();
    // True when the loaded tree gives some address a country (a placeholder gives none).
    static bool HoldsCountries();

    static int32_t UnsignedByteToInt(uint8_t value) { return value; }
    static int64_t SwapBytes(int64_t value);
    static int64_t BytesToLong(const std::vector<uint8_t>& bytes);

private:
    static void LoadFlags();
};

// Debian's legacy country file (package geoip-database).
constexpr const char* SYSTEM_COUNTRY_DATABASE = "/usr/share/GeoIP/GeoIP.dat";

// The start-up load: the game's own file, or the system's country file when the game's is
// missing or holds no countries and the system has one.
void LoadCountryDatabase(const std::string& gamePath, const std::string& systemPath = SYSTEM_COUNTRY_DATABASE);
