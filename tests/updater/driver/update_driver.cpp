// Stands in for the game in the self-update's end-to-end test. In the game folder given it
// does what the game's start and title screen do for an update, without GUI: it holds its
// data archive open, asks the master server on 127.0.0.1 for a newer release, and runs the
// self-update, which downloads, checks, saves, starts the embedded updater and ends.
//   drovask-update-driver <game folder> <master port> <public key file>
#include "engine/app_args.h"
#include "engine/core/game_engine.h"
#include "engine/pak_file_api.h"
#include "engine/pak_stream_factory.h"
#include "engine/text_format.h"
#include "net/game_info.h"
#include "net/master_client_services.h"
#include "net/master_messages.h"
#include "net/updater.h"
#include "net/updater_signature.h"
#include "platform/filesystem.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/text.h"

#include <csignal>
#include <ctime>
#include <iostream>
#include <unistd.h>

void RegisterEmbeddedUpdater();

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: drovask-update-driver <game folder> <master port> <public key file>\n";
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    ProgramFolder() = argv[1];
    ProgramFile() = ProgramFolder() + "/Drovask";
    if (!ChangeDir(ProgramFolder())) return 2;
    // Master messages are told apart by random transaction numbers: an unseeded generator
    // would number them as the master numbers its own.
    SeedRnd(static_cast<int32_t>(std::time(nullptr) ^ getpid()));
    RegisterPlatformClasses();
    RegisterMasterClasses();
    InstallPakStreamFactory();
    RegisterEmbeddedUpdater();
    UpdatePublicKey() = ReadUpdateKeyFile(argv[3], UPDATE_PUBLIC_KEY_BYTES);
    LoadPakFile("data\\game.dat", "", 0);

    MasterClientServices().GameName = [] { return std::string("Drovask"); };
    MasterClientServices().Username = [] { return std::string("Updater test"); };
    if (TGameInfo::Connect("127.0.0.1", TextToInt(argv[2])) != 1) {
        std::cerr << "no master server\n";
        return 2;
    }
    TGameInfo::RegisterClient();
    const auto parts = SplitString(TGameInfo::GetUpdateInfo(), ',', true);
    if (parts.size() < 2) {
        std::cerr << "no update offered\n";
        return 2;
    }
    AvailableUpdateVersion = TextToInt(parts[0]);
    AvailableUpdateLocation = parts[1];
    std::cout << "Update " << AvailableUpdateVersion << " offered at " << AvailableUpdateLocation << std::endl;

    auto updater = std::make_shared<TUpdater>();
    updater->Run(1);
    std::cerr << "the self-update returned instead of ending the program\n";
    return 3;
}
