// Master-server frames as the master receives them: one peer's connection to a master with
// its settings, an in-memory database and a folder for mod uploads, fed by the fuzzer.
#include "fuzz_support.h"
#include "net/master/master_server.h"
#include "net/tcp_socket.h"

#include <filesystem>

namespace {

constexpr int kMostSteps = 1 << 20;

TMasterServer& Master()
{
    static TMasterServer* master = [] {
        RegisterMasterServerClasses();
        TMasterServerConfig settings;
        settings.Mods_Internal = (std::filesystem::current_path() / "mods").string();
        settings.Mods_External = "http://mods.invalid/files";
        return new TMasterServer(settings, std::make_shared<TMasterDatabase>(":memory:"));
    }();
    return *master;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    RegisterGameClassesForFuzzing();
    EnterScratchFolder();
    TMasterServer& master = Master();
    // Uploads of one input never meet the next one's.
    std::filesystem::remove_all("mods");
    std::filesystem::create_directory("mods");

    TLoopbackLink link = MakeLoopbackLink();
    master.AddConnection(link.Reader);
    FeedThenHangUp(*link.Peer, data, size, [&] { master.Step(0); });
    int steps = 0;
    while (!master.MasterServerConnections.empty()) {
        if (++steps > kMostSteps) FuzzCheckFailed("the master never finished reading the connection");
        master.Step(0);
        DrainPeer(*link.Peer);
    }
    return 0;
}
