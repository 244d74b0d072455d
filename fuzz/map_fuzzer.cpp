// Map files as a downloaded map arrives: read whole or refused whole, and a map that was read
// saves and reads back again.
#include "fuzz_session.h"
#include "fuzz_support.h"
#include "platform/stream.h"
#include "world/entity.h"
#include "world/entity_lists.h"
#include "world/map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    MountGameData();
    EnterScratchFolder();
    const std::string url = ServeBytes("fuzz.map", data, size);

    TMap map;
    if (LoadMap(map, url) == 1) {
        auto saved = std::make_shared<TBank>();
        TBankStream out(saved);
        FUZZ_CHECK(map.Save(out) == 1);
        DisposeEveryEntity();
        TMap again;
        TBankStream in(saved);
        FUZZ_CHECK(again.Load(in) == 1);
        again.Dispose();
    }
    DisposeEveryEntity();
    map.Dispose();
    return 0;
}
