/*
 * Loads an archive, maps each entry name to a path in the data folder and saves the entry's bytes
 * there. An entry that is skipped or cannot be saved is logged and the loop goes on, so a result
 * of true means only that the archive could be loaded.
 */
#include "tools/editor/data_archive_unpack.h"

#include "engine/log.h"
#include "engine/pak_file.h"
#include "engine/pak_file_enum.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "tools/build_tools/bin_structure.h"

namespace {

// The entry's path below the working directory, with "Bin" spelled as the folder is; empty
// for an entry that does not belong to the data folder.
std::string DataFolderPath(const std::string& entry)
{
    const std::string path = ReplaceAll(entry, "/", "\\");
    if (!IsConfinedPath(path) || StartsWithIgnoreCase(path, "pak::")) return "";
    const auto separator = path.find('\\');
    // Just the first part is compared, in any case: "bin/maps/a.map" becomes "Bin\maps\a.map".
    if (separator == std::string::npos || !EqualsIgnoreCase(path.substr(0, separator), "Bin")) return "";
    // The bare "Bin\" names the folder itself and leaves no file to write.
    if (separator + 1 == path.size()) return "";
    return "Bin" + path.substr(separator);
}

}  // namespace

bool UnpackDataArchive(const std::string& archive)
{
    auto pak = TPakFile::Create();
    const bool loaded = pak->Load(archive) == 1;
    if (loaded) {
        for (auto entries = pak->ObjectEnumerator(); entries->HasNext();) {
            const std::string entry = entries->NextObject();
            const std::string target = DataFolderPath(entry);
            if (target.empty()) {
                Log("Skipped archive entry outside the 'Bin\\' folder: " + entry, 2);
                continue;
            }
            const auto bank = pak->GetFileBank(entry);
            CreateDir(ExtractDir(target), true);
            if (!bank || !SaveBytes(target, bank->Buf(), bank->Size())) Log("Unable to unpack archive entry: " + entry, 1);
        }
    }
    // Disposed of whether or not the load succeeded.
    pak->Dispose();
    if (loaded) CreateExpectedBinFolders();
    return loaded;
}
