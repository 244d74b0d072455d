#pragma once
// The one process-wide log. Levels: 0 fatal ("[FATAL]": a message box, then the program
// ends with a non-zero status), 1 "[ERROR]", 2 "[WARNING]", 3 and above plain. Lines go to
// standard output and to the log file, both only while a log file is open. A log file stops
// growing at its cap (a last line says so); later lines reach standard output only, so no
// flood of lines can fill the disk of a server that runs for weeks.
#include <cstdint>
#include <string>

inline constexpr int64_t LOG_FILE_CAP = 16 * 1024 * 1024;

int Log(const std::string& text, int level = 3);
// cap: the file's size limit (tests choose a small one).
void InitializeLog(const std::string& path, int64_t cap = LOG_FILE_CAP);
// Like InitializeLog on a file that no other program writes and none wrote before: base +
// extension, or, when that name is taken (another program started in the same second),
// base + " (2)" + extension, " (3)" and so on. Returns the path, "" when none could be made.
std::string InitializeNewLog(const std::string& base, const std::string& extension, int64_t cap = LOG_FILE_CAP);
void DeinitializeLog();
bool LogIsOpen();
