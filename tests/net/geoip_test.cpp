// Country lookups over fixtures from the game's own tree writer and over Debian's file.
#include "engine/log_capture.h"
#include "engine/pak_file.h"
#include "engine/pak_stream_factory.h"
#include "net/game_info.h"
#include "net/geoip.h"
#include "platform/filesystem.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Loads one country database at a time into TGeoIP's static state and checks the code, name,
// index, flag and address a lookup gives back. The base fixture reduces a lookup to its code and
// closes the database after each test, so that no test answers from the tables of the one before.
// The derived fixture repeats the lookups on the system's own database, and also checks which
// database is chosen at start-up and how server list lines get their country.
const std::string FIXTURES = std::string(DROVASK_TEST_DATA_DIR) + "/geoip/";

class CountryLookup : public testing::Test {
protected:
    void TearDown() override { TGeoIP::CloseDatabase(); }
    std::string Code(const std::string& address)
    {
        auto result = TGeoIP::LookupIP(address);
        return result ? result->CountryShort : "null";
    }
};

TEST_F(CountryLookup, FixturesOfEveryShape)
{
    struct GeoFixtureCase {
        const char* file;
        int32_t edition, recordLength;
        // Answers for 203.0.113.7, 198.51.100.1, 192.0.2.200, 10.1.2.3, 8.8.8.8.
        std::vector<std::string> codes;
    };
    // Files with a missing or misplaced marker fall back to edition 1 with 3-byte records and
    // still answer. Edition 2 loads, but each lookup gives null. The last two files also load, and
    // their lookups end in a result without a country instead of a failure.
    const GeoFixtureCase cases[] = {
        {"country3.dat", 1, 3, {"NL", "JP", "BR", "", ""}},
        {"org4.dat", 5, 4, {"NL", "JP", "BR", "", ""}},
        {"no_marker.dat", 1, 3, {"NL", "JP", "BR", "", ""}},
        {"edition106.dat", 1, 3, {"NL", "JP", "BR", "", ""}},
        {"marker_too_far.dat", 1, 3, {"NL", "JP", "BR", "", ""}},
        {"marker_at_limit.dat", 2, 3, {"null", "null", "null", "null", "null"}},
        {"city.dat", 2, 3, {"null", "null", "null", "null", "null"}},
        {"past_tables.dat", 1, 3, {"", "", "", "", ""}},
        {"truncated.dat", 1, 3, {"", "", "", "", ""}},
    };
    const char* addresses[] = {"203.0.113.7", "198.51.100.1", "192.0.2.200", "10.1.2.3", "8.8.8.8"};
    // Each load replaces the one before with no close in between, so edition and record length
    // must be set afresh: org4.dat leaves 5 and 4, and no_marker.dat must bring back 1 and 3.
    for (const auto& c : cases) {
        ASSERT_EQ(TGeoIP::LoadDatabase(FIXTURES + c.file), 1) << c.file;
        EXPECT_EQ(TGeoIP::DatabaseType, c.edition) << c.file;
        EXPECT_EQ(TGeoIP::RecordLength, c.recordLength) << c.file;
        for (std::size_t i = 0; i < c.codes.size(); ++i) EXPECT_EQ(Code(addresses[i]), c.codes[i]) << c.file << " " << addresses[i];
    }
}

TEST_F(CountryLookup, ResultCarriesNameIndexAndAddress)
{
    ASSERT_EQ(TGeoIP::LoadDatabase(FIXTURES + "country3.dat"), 1);
    EXPECT_EQ(TGeoIP::DatabaseSegments, TGeoIP::COUNTRY_BEGIN);
    auto dutch = TGeoIP::LookupIP("203.0.113.7");
    ASSERT_TRUE(dutch);
    EXPECT_EQ(dutch->IP, "203.0.113.7");
    EXPECT_EQ(dutch->Country, "Netherlands");
    EXPECT_EQ(std::string(TGeoIP::CountryCodes[dutch->CountryIndex]), "NL");
    // An address without a country still gives a result object, with an empty IP and index 0,
    // which is the "--" entry of the tables.
    auto reserved = TGeoIP::LookupIP("10.1.2.3");
    ASSERT_TRUE(reserved);
    EXPECT_EQ(reserved->IP, "") << "a reserved range answers no country";
    EXPECT_EQ(reserved->CountryIndex, 0);
    // The result is dereferenced unchecked: text that is not four dotted numbers must also give an
    // object, not null.
    for (const char* notDotted : {"localhost", "203.0.113", "203.0.113.7.1", "::1", ""})
        EXPECT_EQ(TGeoIP::LookupIP(notDotted)->IP, "") << notDotted << ": no name is looked up";
}

TEST_F(CountryLookup, TablesAndHelpers)
{
    EXPECT_EQ(std::string(TGeoIP::CountryCodes[0]) + "/" + TGeoIP::CountryNames[0], "--/N/A");
    EXPECT_EQ(std::string(TGeoIP::CountryCodes[3]) + "/" + TGeoIP::CountryNames[3], "AD/Andorra");
    EXPECT_EQ(std::string(TGeoIP::CountryCodes[251]) + "/" + TGeoIP::CountryNames[251], "BL/Saint Barthelemy");
    EXPECT_EQ(std::string(TGeoIP::CountryCodes[252]) + "/" + TGeoIP::CountryNames[252], "MF/Saint Martin");
    // Only the low 32 bits count: 0x55667788 reversed is 0x88776655, and the upper half is
    // dropped.
    EXPECT_EQ(TGeoIP::SwapBytes(0x1122334455667788LL), 0x88776655);
    EXPECT_EQ(TGeoIP::BytesToLong({0xC0, 0xA8, 0x01, 0x02, 0x99}), 0xC0A80102);
    EXPECT_EQ(TGeoIP::UnsignedByteToInt(0xFF), 255);
}

TEST_F(CountryLookup, MissingFileAnswersNoCountry)
{
    TTempDir temp;
    TLogCapture log("geoip.log");
    // A failed load returns 0, yet the lookup after it gives an object with an empty IP, so
    // callers need no special case for a missing database.
    EXPECT_EQ(TGeoIP::LoadDatabase("missing.dat"), 0);
    EXPECT_EQ(TGeoIP::LookupIP("8.8.8.8")->IP, "");
    EXPECT_TRUE(log.Contains("[ERROR]Unable to load GeoIP database 'missing.dat'."));
}

TEST_F(CountryLookup, FlagsComeFromTheArchiveWhereTheyExist)
{
    InstallPakStreamFactory();
    std::vector<uint8_t> png;
    ASSERT_TRUE(LoadBytes(std::string(DROVASK_TEST_DATA_DIR) + "/../../../content/Bin/Graphics/GeoIP/Flags/NL.png", png));
    auto pak = TPakFile::Create();
    // Only NL.png goes into the archive, so the Japanese address below finds its country but no
    // flag.
    pak->AddFile("Bin\\Graphics\\GeoIP\\Flags\\NL.png", std::make_shared<TBank>(png));
    ASSERT_EQ(TGeoIP::LoadDatabase(FIXTURES + "country3.dat"), 1);
    auto dutch = TGeoIP::LookupIP("203.0.113.7");
    ASSERT_TRUE(dutch && dutch->CountryFlag);
    EXPECT_EQ(dutch->CountryFlag->Width, 16);
    EXPECT_EQ(dutch->CountryFlag->Height, 11);
    EXPECT_FALSE(TGeoIP::LookupIP("198.51.100.1")->CountryFlag) << "a code without an image has no flag";
    // TearDown closes only the database, so the test disposes of its archive itself.
    pak->Dispose();
}

class DebianCountryFile : public CountryLookup {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so a machine without the package
        // reports a skip and not a failure.
        if (FileType(SYSTEM_COUNTRY_DATABASE) != FILETYPE_FILE) GTEST_SKIP() << "geoip-database is not installed";
    }
};

TEST_F(DebianCountryFile, KnownAddressesAndPrivateRanges)
{
    ASSERT_EQ(TGeoIP::LoadDatabase(SYSTEM_COUNTRY_DATABASE), 1);
    EXPECT_EQ(TGeoIP::DatabaseType, TGeoIP::COUNTRY_EDITION);
    EXPECT_TRUE(TGeoIP::HoldsCountries());
    EXPECT_EQ(Code("8.8.8.8"), "US");
    EXPECT_EQ(Code("193.0.6.139"), "NL");
    EXPECT_EQ(Code("133.11.0.1"), "JP");
    EXPECT_EQ(Code("200.160.2.3"), "BR");
    for (const char* privateAddress : {"10.1.2.3", "192.168.1.1", "172.16.5.4", "127.0.0.1"})
        EXPECT_EQ(TGeoIP::LookupIP(privateAddress)->IP, "") << privateAddress;
}

TEST_F(DebianCountryFile, StartUpPrefersTheSystemFileOverAnEmptyOne)
{
    TTempDir temp;
    std::filesystem::copy_file(std::string(DROVASK_TEST_DATA_DIR) + "/../../../content/Bin/Config/GeoIP/GeoIP.dat",
                               "placeholder.dat");
    ASSERT_EQ(TGeoIP::LoadDatabase("placeholder.dat"), 1);
    // The load returned 1 although the file names no country, so success alone cannot tell whether
    // a database is of use.
    EXPECT_FALSE(TGeoIP::HoldsCountries()) << "the shipped file answers no country";
    LoadCountryDatabase("placeholder.dat");
    EXPECT_EQ(Code("8.8.8.8"), "US");
    LoadCountryDatabase(FIXTURES + "country3.dat");
    EXPECT_EQ(Code("203.0.113.7"), "NL") << "a database with countries in the game's archive is used";
}

TEST_F(DebianCountryFile, ServerListLinesGetTheirCountry)
{
    ASSERT_EQ(TGeoIP::LoadDatabase(SYSTEM_COUNTRY_DATABASE), 1);
    const auto games = ParseServerList("8.8.8.8|Far|8|1|M|27015|0\n10.0.0.5|Near|8|1|M|27015|0\n", {}, "8.8.8.8");
    ASSERT_EQ(games.size(), 2u);
    ASSERT_TRUE(games[0]->IPLookupResult);
    EXPECT_EQ(games[0]->IPLookupResult->CountryShort, "US") << "the public address is looked up before it is shown as local";
    EXPECT_EQ(games[0]->IP, "127.0.0.1");
    ASSERT_TRUE(games[1]->IPLookupResult);
    EXPECT_EQ(games[1]->IPLookupResult->IP, "");
}

}  // namespace
