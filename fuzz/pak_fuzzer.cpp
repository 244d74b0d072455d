// Pak archives as the engine mounts a mod: loaded with no key, then every entry read back
// the two ways the game reads them (by the archive, and through a "pak::" path).
#include "engine/pak_file.h"
#include "engine/pak_file_api.h"
#include "engine/pak_file_enum.h"
#include "fuzz_support.h"
#include "platform/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    RegisterGameClassesForFuzzing();
    EnterScratchFolder();
    const std::string url = ServeBytes("fuzz.dvmod", data, size);

    auto pak = LoadPakFile(url, "", 1);
    std::vector<std::string> paths;
    for (auto entries = pak->ObjectEnumerator(); entries->HasNext();) paths.push_back(entries->NextObject());
    FUZZ_CHECK(static_cast<int>(paths.size()) == pak->FileCount());
    for (const std::string& path : paths) {
        pak->GetFileBank(path);
        if (auto stream = OpenStream("pak::" + path, true, false)) stream->ReadAll();
    }
    if (!paths.empty()) TPakFile::GetFiles("pak::" + paths.front());
    DisposePakFile(*pak);
    return 0;
}
