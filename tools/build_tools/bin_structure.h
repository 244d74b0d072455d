#pragma once
// The start-up check of the data layout in the program folder: each missing folder or file
// gets a notice naming it, and the start goes on.
#include <string>
#include <vector>

// The folders of a "Bin" tree that the check expects, in the order it looks for them.
const std::vector<std::string>& ExpectedBinFolders();
// Makes every expected folder that is missing. An archive holds no empty folder, so a tree
// unpacked from one lacks those that hold nothing yet.
void CreateExpectedBinFolders();
void ValidateFolder(const std::string& path);
void ValidateFile(const std::string& path);
// With a "Bin" folder (a developer's copy) its layout first; always the configuration and
// the data archive.
void ValidateBinStructure();
