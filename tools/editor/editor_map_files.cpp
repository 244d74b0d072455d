// The editor's map file commands: open, save with numbered backups, and play-testing.
#include "engine/app_args.h"
#include "engine/graphics/image.h"
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "platform/process.h"
#include "platform/stream.h"
#include "tools/editor/editor_session.h"
#include "tools/editor/map_file_commands.h"
#include "world/entity.h"
#include "world/entity_lists.h"
#include "world/map_functions.h"

#include <algorithm>
#include <filesystem>

namespace {
constexpr const char* MAP_FILTER = "Map Files:map;All Files:*";
}  // namespace

// Returns the first free name: with "a.map.0.bak" and "a.map.1.bak" present it gives
// "a.map.2.bak". An existing backup is not overwritten, but the number of a deleted one is used
// again, so a higher number need not be newer.
std::string NextBackupPath(const std::string& path)
{
    for (int n = 0;; ++n) {
        std::string candidate = path + "." + std::to_string(n) + ".bak";
        if (FileType(candidate) == FILETYPE_NONE) return candidate;
    }
}

// Builds the command line for a play test; an empty list means a path could not be resolved. With
// the program in "/game", the map "/game/Bin/a.map" becomes "pak::Bin\a.map".
std::vector<std::string> PlayMapArguments(const std::string& executable, const std::string& programFolder,
                                          const std::string& mapPath)
{
    std::error_code error;
    const auto folder = std::filesystem::weakly_canonical(NormalizePath(programFolder), error);
    if (error) return {};
    // A relative map path counts from the current folder, not from the program folder.
    const auto map = std::filesystem::weakly_canonical(std::filesystem::absolute(NormalizePath(mapPath)), error);
    if (error) return {};
    // Elsewhere the game takes the file itself: a map author keeps maps where they like.
    if (!IsStrictlyInside(map.string(), folder.string())) return {executable, "-map", map.string()};
    std::string inside = map.lexically_relative(folder).string();
    std::replace(inside.begin(), inside.end(), '/', '\\');
    return {executable, "-map", "pak::" + inside};
}

// Cuts the map into canvas-sized blocks, column by column, rounding the counts up. A 1000 x 700
// map on a 400 x 300 canvas gives 3 x 3 blocks, the last at (800, 600) and just 200 x 100 in size.
std::vector<TRenderBlock> MapRenderBlocks(int mapWidth, int mapHeight, int canvasWidth, int canvasHeight)
{
    std::vector<TRenderBlock> blocks;
    // Also keeps a zero canvas size out of the divisions below.
    if (mapWidth <= 0 || mapHeight <= 0 || canvasWidth <= 0 || canvasHeight <= 0) return blocks;
    const int columns = (mapWidth + canvasWidth - 1) / canvasWidth;
    const int rows = (mapHeight + canvasHeight - 1) / canvasHeight;
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            blocks.push_back({canvasWidth * i, canvasHeight * j, std::min(mapWidth - canvasWidth * i, canvasWidth),
                              std::min(mapHeight - canvasHeight * j, canvasHeight)});
    return blocks;
}

// The old map is given up before the new one is known to be readable, so a failed load ends with
// an empty new map and not with the previous one.
void TEditorSession::OpenMap(const std::string& requested)
{
    if (!CheckSaveRequired()) return;
    std::string path = requested;
    if (path.empty()) path = RequestFile("Open map ...", MAP_FILTER, false, CurrentDir() + "/");
    if (path.empty()) return;

    for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    map_ = CreateMap();
    SetCurrentMap(map_);
    map_->Load(path);
    _mapFullTileset.reset();
    if (map_->Tileset && !map_->Tileset->URL.empty()) _mapFullTileset = TImage::LoadFromINI(map_->Tileset->URL, 1);
    // Having no layers is the sign of a failed load; what Load returns is not looked at.
    if (GetMapLayerCount(*map_) == 0) {
        Notify("Unable to load map, the file was either corrupted or unaccessable.", true);
        // The question was asked once already; the new map must not ask (and save) again.
        ResetToNewMap();
        return;
    }
    // Runs after the whole map is loaded, when its entities all exist.
    EntityList.ForEach([](const std::shared_ptr<TEntity>& entity) { entity->PostLoad(); });
    _mapURL = path;
    MapReplaced();
}

// Asks for a path when saveAs is 1 or the map has none yet. False covers a cancelled dialog as
// well as a failed write, and CheckSaveRequired and PlayMap both stop on it.
bool TEditorSession::SaveMap(int saveAs)
{
    std::string path = saveAs == 1 ? std::string() : _mapURL;
    if (path.empty()) path = RequestFile("Save map ...", MAP_FILTER, true, CurrentDir() + "/");
    if (path.empty()) return false;
    // The file about to be replaced is copied first; if that fails, saving stops while the file is
    // still untouched.
    if (FileType(path) == FILETYPE_FILE) {
        const std::string backup = NextBackupPath(path);
        if (!CopyFile(path, backup)) {
            Notify("Unable to save map, the backup copy '" + backup + "' could not be written.", true);
            return false;
        }
    }
    // On failure the modified mark and the old path stay as they were, so the map still counts as
    // unsaved.
    if (!map_->Save(path)) {
        Notify("Unable to save map to '" + path + "'.", true);
        return false;
    }
    _mapModified = 0;
    _mapURL = path;
    SyncWindow(0);
    return true;
}

// The game reads the map from disk, so it is saved first, even when unchanged; each play test of
// an existing file therefore adds a backup.
void TEditorSession::PlayMap()
{
    if (!SaveMap(0)) return;
    const auto arguments = PlayMapArguments(ProgramFile(), ProgramFolder(), _mapURL);
    if (arguments.empty()) {
        Notify("Unable to find the map file '" + _mapURL + "'.", true);
        return;
    }
    // Detached: the game runs on by itself, and is reaped when it ends.
    if (!TProcess::Create(arguments, true)) Notify("Unable to start the game.", true);
}
