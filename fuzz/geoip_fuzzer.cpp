// The country database as the start-up loads the game's "GeoIP.dat", then the look-ups that
// participants and server records make.
#include "fuzz_support.h"
#include "net/geoip.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    RegisterGameClassesForFuzzing();
    EnterScratchFolder();
    std::ofstream("GeoIP.dat", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // No system file to fall back on: only the game's own is read.
    LoadCountryDatabase("GeoIP.dat", "");
    TGeoIP::HoldsCountries();
    for (const char* address : {"0.0.0.0", "1.2.3.4", "81.2.69.160", "127.0.0.1", "192.168.1.1", "255.255.255.255",
                                "not an address"})
        TGeoIP::LookupIP(address);
    TGeoIP::CloseDatabase();
    return 0;
}
