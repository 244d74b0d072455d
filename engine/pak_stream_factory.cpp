#include "engine/pak_stream_factory.h"

#include "engine/pak_disk.h"
#include "engine/pak_file.h"
#include "engine/program_globals.h"
#include "platform/text.h"

std::shared_ptr<TStream> TPAKStreamFactory::CreateStream(const std::string& url, const std::string& scheme,
                                                         const std::string& path, bool readable, bool writeable)
{
    if (ToLower(scheme) != "pak") return nullptr;
    std::string resource = TPakFile::CheckForOverride(path);
    if (DeveloperMode && ConfinedDiskFileExists(resource)) return OpenDiskFile(resource, readable, writeable);

    resource = ReplaceAll(resource, "/", "\\");
    std::shared_ptr<TPakFile> holder;
    PakFileList().ForEach([&](const std::shared_ptr<TPakFile>& pak) {
        if (pak->IsActive && pak->ContainsFile(resource)) holder = pak;
        return !holder;
    });
    // The first archive that holds the path answers, even when its entry is unreadable: a
    // later archive or a loose file never stands in for a broken entry of an earlier one.
    if (holder) {
        auto bank = holder->GetFileBank(resource);
        return bank ? TBankStream::Create(bank) : nullptr;
    }
    if (ConfinedDiskFileExists(resource)) return OpenDiskFile(resource, readable, writeable);
    return nullptr;
}

void InstallPakStreamFactory()
{
    static std::shared_ptr<TPAKStreamFactory> factory;
    if (factory) return;
    factory = std::make_shared<TPAKStreamFactory>();
    RegisterStreamFactory(factory);
}
