#pragma once
// File operations of the build modes that either do their work or stop the mode with a
// TBuildFailure naming the path.
#include <string>

void RequireFile(const std::string& path);
void RequireFolder(const std::string& path);
void CreateFolder(const std::string& path, bool withParents);
// Done when nothing is left at path; a file that was never there is fine.
void RemoveFile(const std::string& path);
// Deletes a folder with its contents, but only a folder inside "Builds/" of the current
// folder: a build never removes anything else, whatever path it was handed.
void DeleteBuildFolder(const std::string& path);
// Copies the files and folders inside source into target, which must exist.
void CopyFolderTree(const std::string& source, const std::string& target);
void ChangeFolder(const std::string& path);

// Makes a folder the working directory for its lifetime and returns to the previous one
// afterwards, also when the mode stops half-way.
class TWorkingFolderScope {
public:
    explicit TWorkingFolderScope(const std::string& path);
    ~TWorkingFolderScope();
    TWorkingFolderScope(const TWorkingFolderScope&) = delete;
    TWorkingFolderScope& operator=(const TWorkingFolderScope&) = delete;

private:
    std::string previous_;
};
