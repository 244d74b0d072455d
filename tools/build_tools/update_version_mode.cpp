// "-updateversion": the data archive of the current "Bin" tree with its scripts compiled,
// and the version file counted up with the archive's MD5.
#include "engine/digest.h"
#include "engine/pak_file.h"
#include "platform/filesystem.h"
#include "tools/build_tools/build_commands.h"
#include "tools/build_tools/build_modes.h"
#include "tools/build_tools/build_output.h"
#include "tools/build_tools/checked_files.h"
#include "tools/build_tools/command_runner.h"
#include "tools/build_tools/script_folder.h"
#include "tools/build_tools/version_file.h"

namespace {

constexpr int HASH_BLOCK_SIZE = 4194304;

void WriteDataArchive()
{
    const std::string folder = ExtractDir(BUILT_DATA_ARCHIVE);
    if (FileType(folder) != FILETYPE_DIR) CreateFolder(folder, true);
    auto pak = TPakFile::Create();
    pak->Compressed = 1;
    pak->AddDirectory(DATA_FOLDER);
    const int saved = pak->Save(BUILT_DATA_ARCHIVE);
    pak->Dispose();
    if (!saved) throw TBuildFailure(std::string("Unable to write the data archive \"") + BUILT_DATA_ARCHIVE + "\".");
}

// The compiled scripts only belong in the archive: whatever stops the build, none is left
// in the data folder, where the game would run them instead of their sources.
void CompileScriptsIntoArchive()
{
    RequireFolder(DATA_FOLDER);
    try {
        const int failed = CompileScriptsInFolder(DATA_FOLDER);
        if (failed > 0)
            throw TBuildFailure(std::to_string(failed) + " script(s) failed to compile; no data archive was written.");
        PrintLine("Compiling game pak file...");
        WriteDataArchive();
    } catch (const TBuildFailure&) {
        try {
            DeleteScriptsInFolder(DATA_FOLDER);
        } catch (const TBuildFailure& cleanup) {
            PrintLine(cleanup.what());
        }
        throw;
    }
}

void RunSymbolGenerator()
{
    const auto& command = BuildCommands().SymbolGenerator;
    if (command.empty()) return;
    const int status = RunEchoingOutput(command);
    if (status != 0) throw TBuildFailure("The symbol generator ended with status " + std::to_string(status) + ".");
}

}  // namespace

int RunUpdateVersion()
{
    return RunBuildMode([] {
        PrintLine("");
        PrintLine("---- Compiling Data Files ----");
        PrintLine("Compiling scripts...");
        CompileScriptsIntoArchive();
        PrintLine("Deleting compiled scripts in dev folder...");
        DeleteScriptsInFolder(DATA_FOLDER);

        PrintLine("");
        PrintLine("---- Storing Version Info ----");
        const int32_t version = ReadVersionNumber(VERSION_SOURCE_FILE);
        const std::string hash = FileMD5(BUILT_DATA_ARCHIVE, HASH_BLOCK_SIZE);
        if (hash.empty()) throw TBuildFailure(std::string("Unable to read the data archive \"") + BUILT_DATA_ARCHIVE + "\".");
        WriteVersionFile(VERSION_SOURCE_FILE, version + 1, hash);
        RunSymbolGenerator();
    });
}
