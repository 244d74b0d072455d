#pragma once
// File-system helpers. Every path may be written with "\" (as data and settings write them);
// each call turns them into "/" before it touches the disk.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum TFileType { FILETYPE_NONE = 0, FILETYPE_FILE = 1, FILETYPE_DIR = 2 };

int FileType(const std::string& path);
int64_t FileSize(const std::string& path);  // -1 when missing
int64_t FileTime(const std::string& path);  // seconds since the epoch, 0 when missing
bool DeleteFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
bool CopyFile(const std::string& from, const std::string& to);
// Writes the bytes to a temporary file beside path (path + ".XXXXXX.tmp", a name of this
// writer's own, so writers of one file at once never share one), flushes it to the disk and
// renames it over path: a write that fails or is cut short leaves whatever was at path
// untouched. When it fails, failure (if given) is set to why, as the system words it ("Permission
// denied").
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* failure = nullptr);
bool CreateDir(const std::string& path, bool recurse = false);
bool DeleteDir(const std::string& path, bool recurse = false);
// Names in a folder (no "." or ".."), sorted; empty when the folder cannot be read.
std::vector<std::string> ReadDir(const std::string& path);
std::string CurrentDir();
bool ChangeDir(const std::string& path);
// Makes a file readable and writable by its owner only.
bool RestrictToOwner(const std::string& path);

// Path pieces, "\" and "/" both count as separators.
std::string StripDir(const std::string& path);   // "a/b.txt" -> "b.txt"
std::string StripExt(const std::string& path);   // "a/b.txt" -> "a/b"
std::string StripAll(const std::string& path);   // "a/b.txt" -> "b"
std::string ExtractDir(const std::string& path); // "a/b.txt" -> "a"
std::string ExtractExt(const std::string& path); // "a/b.txt" -> "txt"

// True when path lies strictly below folder, part by part; give both already resolved
// (canonical), so links and ".." cannot mislead the comparison.
bool IsStrictlyInside(const std::string& path, const std::string& folder);

// True when a path taken from untrusted data stays inside the folder it is read from:
// relative, no ".." part, no scheme other than "pak::", no drive or root.
bool IsConfinedPath(const std::string& path);

// The running executable's full path and folder.
std::string ExecutablePath();
// The user's application-data folder (XDG data home, else ~/.local/share).
std::string AppDataDir();
