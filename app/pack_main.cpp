// Build-time packer: packs the "Bin" tree of the content folder into the game data archive,
// the way the data builder does, so the game always runs on fresh content.
//   drovask-pack <content folder> <output archive> <log file>
#include "engine/log.h"
#include "engine/pak_file.h"
#include "platform/filesystem.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: drovask-pack <content folder> <output archive> <log file>\n";
        return 2;
    }
    const std::string output = std::filesystem::absolute(argv[2]).string();
    const std::string logFile = std::filesystem::absolute(argv[3]).string();
    InitializeLog(logFile);
    // Entry paths are relative to the content folder, as "Bin\Config\...".
    if (!ChangeDir(argv[1])) {
        std::cerr << "drovask-pack: cannot enter the content folder " << argv[1] << "\n";
        return 1;
    }
    auto pak = TPakFile::Create();
    pak->Compressed = 1;
    pak->AddDirectory("Bin\\");
    const int saved = pak->FileCount() > 0 && pak->Save(output);
    const int count = pak->FileCount();
    pak->Dispose();
    DeinitializeLog();
    if (!saved) {
        std::cerr << "drovask-pack: unable to pack " << argv[1] << "/Bin into " << output << "; see " << logFile << "\n";
        return 1;
    }
    std::cout << "drovask-pack: " << count << " files packed into " << output << "\n";
    return 0;
}
