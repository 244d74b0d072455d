// The file system for scripts, confined to the game and profile folders. The natives without
// a result report no success; scripts test the outcome with FileType or FileSize.
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "script/natives/native_arguments.h"
#include "script/natives/native_directory_listings.h"
#include "script/natives/native_library_io.h"
#include "script/natives/native_script_paths.h"
#include "script/script_list.h"
#include "script/script_thread.h"

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Carries out file operations for scripts on paths that PathArgument has resolved first. ChangeDir
// stores a working folder shared by later calls, and CurrentDir reports it. ReadDir, NextFile and
// CloseDir form a sequence tied together by an integer handle, while LoadDir returns all the names
// at once. The Extract and Strip natives take the script's text as it stands, without resolving
// it.
std::string PathArgument(TScriptThread& thread, int32_t index)
{
    return ResolveScriptPath(thread, thread.GetParameterString(index));
}

void sf_ChangeDir(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    const std::string folder = PathArgument(thread, 0);
    // A path that is not an existing folder leaves the working folder as it was. The resolved path
    // is stored, not the script's text.
    if (FileType(folder) == FILETYPE_DIR) ScriptFileFolders().WorkingFolder = folder;
}

void sf_CurrentDir(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    thread.SetReturnValueString(ScriptWorkingFolder());
}

void sf_CreateDir(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    CreateDir(PathArgument(thread, 0), true);
}

void sf_CreateFile(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    // Mode "wb" also empties a file that already exists. If opening fails the pointer is null and
    // nothing more happens.
    if (auto stream = TFileStream::Open(PathArgument(thread, 0), "wb")) stream->Close();
}

void sf_CopyFile(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    // Resolved in its own statement so that an error in the source path comes before one in the
    // destination; C++ does not fix the order within an argument list.
    const std::string from = PathArgument(thread, 0);
    CopyFile(from, PathArgument(thread, 1));
}

void sf_CopyDir(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const std::string from = PathArgument(thread, 0);
    // Both paths must be resolved before they are compared below. The slash added there keeps
    // siblings apart: "data" may be copied to "data2", but not to "data/copy".
    const std::string to = PathArgument(thread, 1);
    // A copy into the tree itself would copy its own copies until the paths grow too long.
    if (FileType(from) != FILETYPE_DIR || to == from || to.rfind(from + "/", 0) == 0) return;
    // Passing an error code selects the overloads that report file system errors through it, where
    // the others would throw out of the native.
    std::error_code ignored;
    // Creates missing parent folders as well, so the destination may lie several levels deep.
    fs::create_directories(to, ignored);
    // Merges into an existing folder: files of the same name are replaced and others stay. A
    // failure partway leaves behind what was already copied.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ignored);
}

void sf_RenameFile(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const std::string from = PathArgument(thread, 0);
    RenameFile(from, PathArgument(thread, 1));
}

void sf_FileType(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(FileType(PathArgument(thread, 0)));
}

void sf_FileSize(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(static_cast<int32_t>(FileSize(PathArgument(thread, 0))));
}

void sf_FileTime(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(static_cast<int32_t>(FileTime(PathArgument(thread, 0))));
}

void sf_FileMode(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    // The word struct is needed because stat also names the function called next.
    struct stat status {};
    if (stat(PathArgument(thread, 0).c_str(), &status) != 0) {
        // Stands apart from every real result, which lies between 0 and 511 after the mask.
        thread.SetReturnValueInteger(-1);
        return;
    }
    // The mask removes the file type bits: a regular file with mode 0100644 gives 0644, which a
    // script sees as 420.
    thread.SetReturnValueInteger(static_cast<int32_t>(status.st_mode & 0777));
}

void sf_SetFileMode(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const std::string path = PathArgument(thread, 0);
    // Only the permission bits: set-user-id and the like are no business of a script.
    chmod(path.c_str(), static_cast<mode_t>(thread.GetParameterInteger(1) & 0777));
}

void sf_ReadDir(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    // The returned handle is what NextFile and CloseDir expect as their argument.
    thread.SetReturnValueInteger(OpenDirectoryListing(PathArgument(thread, 0)));
}

void sf_NextFile(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueString(NextDirectoryEntry(thread.GetParameterInteger(0)));
}

void sf_CloseDir(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    // Ends the sequence that ReadDir began; LoadDir needs no such call.
    CloseDirectoryListing(thread.GetParameterInteger(0));
}

void sf_LoadDir(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    auto list = NewScriptList();
    // Names enter the list in the order ReadDir gives them, with no sorting here. The range
    // returned by ReadDir lives until the loop ends, so the references stay valid.
    for (auto& name : ReadDir(PathArgument(thread, 0))) list->Values.push_back(TRuntimeValue::CreateRealString(name));
    thread.SetReturnValueObject(list);
}

void sf_RealPath(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    // Shows a script the path the other natives would use for the same text; whether anything
    // exists there is not tested here.
    thread.SetReturnValueString(PathArgument(thread, 0));
}

void sf_ExtractDir(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueString(ExtractDir(thread.GetParameterString(0)));
}

void sf_ExtractExt(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueString(ExtractExt(thread.GetParameterString(0)));
}

void sf_StripDir(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueString(StripDir(thread.GetParameterString(0)));
}

void sf_StripExt(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueString(StripExt(thread.GetParameterString(0)));
}

void sf_StripAll(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueString(StripAll(thread.GetParameterString(0)));
}

void sf_StripSlash(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    std::string path = thread.GetParameterString(0);
    // The empty test must come first, since back() on an empty string is undefined. Both kinds of
    // slash count.
    const bool endsWithSlash = !path.empty() && (path.back() == '/' || path.back() == '\\');
    // A lone "/" and a drive root such as "C:/" keep their slash, because without it they would no
    // longer name the root.
    const bool isRoot = path.size() == 1 || (path.size() == 3 && path[1] == ':');
    // Removes one slash at most: "maps/" becomes "maps", and "maps//" becomes "maps/".
    if (endsWithSlash && !isRoot) path.pop_back();
    thread.SetReturnValueString(path);
}

}  // namespace

void RegisterFileSystemNatives()
{
    RegisterNatives({
        {"ChangeDir", sf_ChangeDir},
        {"CurrentDir", sf_CurrentDir},
        {"CreateDir", sf_CreateDir},
        {"CreateFile", sf_CreateFile},
        {"CopyFile", sf_CopyFile},
        {"CopyDir", sf_CopyDir},
        {"RenameFile", sf_RenameFile},
        {"FileType", sf_FileType},
        {"FileSize", sf_FileSize},
        {"FileTime", sf_FileTime},
        {"FileMode", sf_FileMode},
        {"SetFileMode", sf_SetFileMode},
        {"ReadDir", sf_ReadDir},
        {"NextFile", sf_NextFile},
        {"CloseDir", sf_CloseDir},
        {"LoadDir", sf_LoadDir},
        {"RealPath", sf_RealPath},
        {"ExtractDir", sf_ExtractDir},
        {"ExtractExt", sf_ExtractExt},
        {"StripDir", sf_StripDir},
        {"StripExt", sf_StripExt},
        {"StripAll", sf_StripAll},
        {"StripSlash", sf_StripSlash},
    });
}
