// Country lookups per second over Debian's legacy country file: a fixed spread of addresses
// looked up in rounds, the best round printed. Last line: "country lookups per second: X".
#include "net/geoip.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : SYSTEM_COUNTRY_DATABASE;
    if (TGeoIP::LoadDatabase(path) != 1) {
        std::printf("no country database at %s (package geoip-database)\n", path.c_str());
        return 1;
    }
    // Addresses spread over the whole space by a fixed generator, as dotted text.
    std::vector<std::string> addresses;
    uint32_t state = 12345;
    for (int i = 0; i < 100000; ++i) {
        state = state * 1664525u + 1013904223u;
        addresses.push_back(std::to_string(state >> 24) + "." + std::to_string((state >> 16) & 255) + "." +
                            std::to_string((state >> 8) & 255) + "." + std::to_string(state & 255));
    }
    double best = 0;
    std::size_t found = 0;
    for (int round = 0; round < 5; ++round) {
        found = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const auto& address : addresses) found += TGeoIP::LookupIP(address)->IP.empty() ? 0 : 1;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::max(best, static_cast<double>(addresses.size()) / seconds);
    }
    std::printf("addresses with a country: %zu of %zu\n", found, addresses.size());
    std::printf("country lookups per second: %.0f\n", best);
    return 0;
}
