/*
 * Copies single files or the files of one folder, with each copy going through CopyFileEx, where a
 * failure throws TBuildFailure.
 */
#include "tools/build_tools/file_copies.h"

#include "platform/filesystem.h"
#include "tools/build_tools/build_output.h"
#include "tools/build_tools/checked_files.h"

void CopyFileEx(const std::string& source, const std::string& target)
{
    PrintLine("FROM:" + source + " TO:" + target);
    // A missing source and a folder fail with the same message as a failed copy.
    if (FileType(source) != FILETYPE_FILE || !CopyFile(source, target))
        throw TBuildFailure("Unable to copy \"" + source + "\" to \"" + target + "\".");
}

void CopyFilesInDir(const std::string& source, const std::string& target)
{
    RequireFolder(source);
    if (FileType(target) != FILETYPE_DIR) CreateFolder(target, true);
    PrintLine("COPYING:" + source);
    for (const std::string& name : ReadDir(source)) {
        const std::string from = source + "/" + name;
        const std::string to = target + "/" + name;
        PrintLine("SRC:" + from + " DST:" + to);
        // Subfolders are printed in the line above but not copied.
        if (FileType(from) == FILETYPE_FILE) CopyFileEx(from, to);
    }
}
