// The master server program: reads its settings file and switches, opens (or creates) its
// database, and serves game connections until it is told to stop.
#include "engine/app_args.h"
#include "engine/log.h"
#include "net/master/master_server.h"
#include "net/master_messages.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/random.h"
#include "platform/reflection.h"

#include <csignal>
#include <iostream>

namespace {

volatile std::sig_atomic_t StopRequested = 0;

void RequestStop(int)
{
    StopRequested = 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    ProgramFile() = ExecutablePath();
    ProgramFolder() = ExtractDir(ProgramFile());
    AppArgs().assign(argv, argv + argc);

    // Transaction ids are drawn from the generator: a fixed sequence would repeat the game's.
    SeedRnd(static_cast<int32_t>(MilliSecs()));
    RegisterPlatformClasses();
    RegisterMasterClasses();
    RegisterMasterServerClasses();

    TMasterServerConfig settings;
    std::string error;
    if (!LoadMasterSettings(ProgramFolder() + "/" + MASTER_SETTINGS_FILE, settings, error)) {
        std::cerr << error << "\n";
        return 2;
    }

    const std::string databaseFolder = ExtractDir(settings.Database);
    if (!databaseFolder.empty()) CreateDir(databaseFolder, true);
    InitializeLog(StripExt(settings.Database) + ".log");
    // Uploads go into the mods folder from the first one on.
    if (!settings.Mods_Internal.empty() && FileType(settings.Mods_Internal) != FILETYPE_DIR &&
        !CreateDir(settings.Mods_Internal, true))
        Log("Unable to create the mods folder '" + settings.Mods_Internal + "'; mod uploads will be refused.", 1);
    std::shared_ptr<TMasterDatabase> database;
    try {
        database = std::make_shared<TMasterDatabase>(settings.Database);
    } catch (const std::exception& failure) {
        Log(failure.what(), 1);
        std::cerr << failure.what() << "\n";
        return 1;
    }

    TMasterServer server(settings, database);
    if (!server.Listen()) {
        const std::string text = "Unable to listen on " + settings.Address + ":" + std::to_string(settings.Port) + ".";
        Log(text, 1);
        std::cerr << text << "\n";
        return 1;
    }
    Log("Master server listening on " + settings.Address + ":" + std::to_string(server.ListeningPort()) + ".", 3);
    std::cout << "listening " << server.ListeningPort() << std::endl;

    while (!StopRequested) server.Step(250);

    Log("Master server stopping.", 3);
    for (const auto& connection : server.MasterServerConnections) connection->Dispose();
    DeinitializeLog();
    return 0;
}
