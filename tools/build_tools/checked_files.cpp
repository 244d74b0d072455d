/*
 * Turns the platform's file results into exceptions, so a build mode can list its steps without
 * testing each one. Relative paths depend on the current folder, which ChangeFolder and
 * TWorkingFolderScope change.
 */
#include "tools/build_tools/checked_files.h"

#include "platform/filesystem.h"
#include "platform/stream.h"
#include "tools/build_tools/build_output.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The resolved form of a path, without a trailing separator; empty when it cannot be resolved.
fs::path Resolved(const fs::path& path)
{
    std::error_code error;
    // Resolves links and ".." and accepts a path whose last parts don't exist yet.
    fs::path resolved = fs::weakly_canonical(path, error);
    if (error) return {};
    // "Builds/tmp/" has no file name after its last separator, so its parent path "Builds/tmp" is
    // used.
    return resolved.has_filename() ? resolved : resolved.parent_path();
}

}  // namespace

void RequireFile(const std::string& path)
{
    if (FileType(path) != FILETYPE_FILE) throw TBuildFailure("Missing file " + Quoted(path) + ".");
}

void RequireFolder(const std::string& path)
{
    if (FileType(path) != FILETYPE_DIR) throw TBuildFailure("Missing folder " + Quoted(path) + ".");
}

void CreateFolder(const std::string& path, bool withParents)
{
    if (!CreateDir(path, withParents)) throw TBuildFailure("Unable to create the folder " + Quoted(path) + ".");
}

void RemoveFile(const std::string& path)
{
    if (FileType(path) == FILETYPE_NONE) return;
    // A folder at this path is an error and is not deleted.
    if (FileType(path) != FILETYPE_FILE || !DeleteFile(path))
        throw TBuildFailure("Unable to delete the file " + Quoted(path) + ".");
}

void DeleteBuildFolder(const std::string& path)
{
    const fs::path builds = Resolved(fs::current_path() / "Builds");
    const fs::path target = Resolved(NormalizePath(path));
    // Both sides are resolved before they are compared, so "Builds/../src" counts as "src" and is
    // refused. An empty path means that resolving failed, which also refuses. "Builds" itself
    // isn't strictly inside and stays.
    if (builds.empty() || target.empty() || !IsStrictlyInside(target.string(), builds.string()))
        throw TBuildFailure("Refusing to delete " + Quoted(path) + ": only folders inside \"Builds/\" are deleted.");
    if (!DeleteDir(path, true)) throw TBuildFailure("Unable to delete the folder " + Quoted(path) + ".");
}

void CopyFolderTree(const std::string& source, const std::string& target)
{
    RequireFolder(source);
    std::error_code error;
    // With an error_code, fs::copy reports failure through it rather than throwing a
    // filesystem_error, which RunBuildMode doesn't catch.
    fs::copy(NormalizePath(source), NormalizePath(target), fs::copy_options::recursive | fs::copy_options::overwrite_existing,
             error);
    if (error) throw TBuildFailure("Unable to copy the folder " + Quoted(source) + " to " + Quoted(target) + ".");
}

void ChangeFolder(const std::string& path)
{
    if (!ChangeDir(path)) throw TBuildFailure("Unable to enter the folder " + Quoted(path) + ".");
}

// The old folder is stored before the body changes to the new one.
TWorkingFolderScope::TWorkingFolderScope(const std::string& path) : previous_(CurrentDir()) { ChangeFolder(path); }

// Uses ChangeDir rather than ChangeFolder, because an exception leaving a destructor would end the
// process.
TWorkingFolderScope::~TWorkingFolderScope() { ChangeDir(previous_); }
